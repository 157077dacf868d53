// The backend server's calls through the real executable on a loopback port with a temporary SQLite file:
// logins and tickets, one player never reaching another, bad requests refused without changing anything,
// saves that never go backwards, link codes, limits, CORS and a clean stop.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "platform/backend/backend_wire.h"
#include "platform/backend/player_database.h"
#include "server_process.h"

namespace plumbelle::testing_server {
namespace {

using nlohmann::json;
using Headers = std::vector<std::pair<std::string, std::string>>;

struct Account {
  std::string PlayerId;
  std::string Ticket;
  bool Created = false;
};

class ServerApi : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = UniqueTempDir("api");
    server = std::make_unique<ServerProcess>(dir, "sqlite:" + (dir / "server.db").string(), ExtraArgs());
    client = std::make_unique<HttpClient>(server->ParsedUrl());
  }
  virtual std::vector<std::string> ExtraArgs() { return {"--cors-origin", "http://127.0.0.1:8080"}; }

  Account Login(const std::string& customId) {
    auto reply = client->Send("POST", "/v1/login", json{{"custom_id", customId}}.dump());
    EXPECT_EQ(reply.Status, 200) << reply.Body;
    auto login = wire::ReadLogin(reply.Body);
    if (!login.Ok()) return {};
    return {login.Value->PlayerId, login.Value->Ticket, login.Value->NewlyCreated};
  }
  static Headers Bearer(const Account& a) { return {{"Authorization", "Bearer " + a.Ticket}}; }
  HttpReply Save(const Account& a, const UserData& entries) {
    return client->Send("POST", "/v1/player/data", wire::WriteEntries(entries), Bearer(a));
  }
  UserData Read(const Account& a) {
    auto reply = client->Send("GET", "/v1/player/data", "", Bearer(a));
    EXPECT_EQ(reply.Status, 200) << reply.Body;
    auto entries = wire::ReadEntries(reply.Body);
    return entries.Ok() ? *entries.Value : UserData{};
  }
  static std::string ErrorCode(const HttpReply& reply) {
    return BackendErrorCodeName(wire::ReadError(reply.Body, {BackendErrorCode::ServiceUnavailable, "none"}).Code);
  }

  fs::path dir;
  std::unique_ptr<ServerProcess> server;
  std::unique_ptr<HttpClient> client;
};

const UserData kSave = {{"level", "4"},
                        {"gems", "12"},
                        {"gold", "30"},
                        {"energy", "88"},
                        {"exp", "7"},
                        {"file_update_time", "1767225700"},
                        {"gameboardKey", R"({"elements":[{"key":3,"level":2}]})"},
                        {"taskGameStateKey", R"({"currentCompleted":1})"},
                        {"playerExtraDataKey", R"({"availableElementsPool":[]})"}};

TEST_F(ServerApi, LoginKeepsTheAccountGivesFreshTicketsAndStoresOnlyAHashOfTheId) {
  const std::string id = "0123456789abcdef0123456789abcdefLinux";
  const Account first = Login(id);
  const Account again = Login(id);
  EXPECT_TRUE(first.Created);
  EXPECT_FALSE(again.Created);
  EXPECT_EQ(first.PlayerId, again.PlayerId);
  EXPECT_NE(first.Ticket, again.Ticket);
  EXPECT_EQ(first.Ticket.size(), 64u) << "256 random bits";
  ASSERT_EQ(Save(first, kSave).Status, 200);
  EXPECT_EQ(Read(again), kSave) << "both tickets are sessions of the same player";

  // Neither the id nor a ticket appears anywhere in the database files or the server's output.
  server->Stop();
  for (const auto& file : fs::directory_iterator(dir)) {
    const std::string bytes = ReadAll(file.path());
    EXPECT_EQ(bytes.find(id), std::string::npos) << file.path();
    EXPECT_EQ(bytes.find(first.Ticket), std::string::npos) << file.path();
  }
}

TEST_F(ServerApi, ATicketReachesOnlyItsOwnPlayer) {
  const Account a = Login("playerAaaaaaaaaaaaaaaaaaaaaaaaaaLinux");
  const Account b = Login("playerBbbbbbbbbbbbbbbbbbbbbbbbbbLinux");
  ASSERT_NE(a.PlayerId, b.PlayerId);
  ASSERT_EQ(Save(a, kSave).Status, 200);
  EXPECT_EQ(Read(b), UserData{}) << "B sees nothing of A";
  UserData mine = kSave;
  mine["level"] = "9";
  ASSERT_EQ(Save(b, mine).Status, 200);
  EXPECT_EQ(Read(a), kSave) << "B's save never lands on A";

  // No ticket, a made-up ticket, or a ticket in the wrong form: refused as not logged in.
  for (const Headers& headers : {Headers{}, Headers{{"Authorization", "Bearer " + std::string(64, 'f')}},
                                 Headers{{"Authorization", a.Ticket}}}) {
    auto reply = client->Send("POST", "/v1/player/data", wire::WriteEntries({{"level", "1"}}), headers);
    EXPECT_EQ(reply.Status, 401) << reply.Body;
    EXPECT_EQ(ErrorCode(reply), "NotLoggedIn");
  }
  EXPECT_EQ(Read(a), kSave);
}

TEST_F(ServerApi, BadRequestsGetTheirErrorsAndChangeNothing) {
  const Account a = Login("badrequests000000000000000000000Linux");
  ASSERT_EQ(Save(a, kSave).Status, 200);
  struct Case {
    const char* name;
    std::string method, path, body;
    int status;
  };
  const std::vector<Case> cases = {
      {"oversized body", "POST", "/v1/player/data", std::string(300 * 1024, ' '), 413},
      {"not JSON", "POST", "/v1/player/data", "{\"entries\": {", 400},
      {"not an object", "POST", "/v1/player/data", "[1, 2]", 400},
      {"entries not texts", "POST", "/v1/player/data", R"({"entries": {"level": 5}})", 400},
      {"unknown key", "POST", "/v1/player/data", R"({"entries": {"level": "5", "cheat": "1"}})", 400},
      {"board not JSON", "POST", "/v1/player/data", R"({"entries": {"gameboardKey": "{oops"}})", 400},
      {"counter not a number", "POST", "/v1/player/data", R"({"entries": {"gems": "lots"}})", 400},
      {"no entries", "POST", "/v1/player/data", R"({"entries": {}})", 400},
      {"NUL in a record", "POST", "/v1/player/data", R"({"entries": {"taskGameStateKey": "\"a\u0000b\""}})", 400},
      {"unknown call", "GET", "/v1/player/everything", "", 404},
      {"unknown path", "GET", "/admin", "", 404},
      {"wrong method", "GET", "/v1/login", "", 405},
      {"catalogue outside the content", "GET", "/v1/catalog/..%2F..%2Fetc", "", 400},
      {"too many table ids", "POST", "/v1/random-tables", json{{"ids", std::vector<std::string>(500, "t")}}.dump(),
       400},
      {"damaged entry of an unknown key", "POST", "/v1/player/damaged", R"({"key": "x", "value": "y"})", 400},
  };
  for (const auto& c : cases) {
    auto reply = client->Send(c.method, c.path, c.body, Bearer(a));
    EXPECT_EQ(reply.Status, c.status) << c.name << ": " << reply.Body;
    EXPECT_FALSE(ErrorCode(reply) == "ServiceUnavailable" && c.status != 503) << c.name << ": " << reply.Body;
  }
  // A login id that is not a plain id, or none at all.
  for (const std::string& body : {std::string(R"({"custom_id": ""})"), std::string(R"({"custom_id": "a b"})"),
                                  json{{"custom_id", std::string(200, 'a')}}.dump(), std::string("{}")}) {
    EXPECT_EQ(client->Send("POST", "/v1/login", body).Status, 400) << body;
  }
  EXPECT_EQ(Read(a), kSave) << "nothing bad reached the stored save";
  EXPECT_EQ(client->Send("GET", "/v1/health", "").Status, 200) << "and the server is still there";
}

TEST_F(ServerApi, AnOlderSaveIsRefusedAndTheStoredOneKept) {
  const Account a = Login("savesneverback000000000000000000Linux");
  ASSERT_EQ(Save(a, kSave).Status, 200);
  UserData older = kSave;
  older["file_update_time"] = "1767225699";
  older["level"] = "1";
  auto refused = Save(a, older);
  EXPECT_EQ(refused.Status, 409);
  EXPECT_EQ(ErrorCode(refused), "SaveConflict");
  EXPECT_EQ(Read(a), kSave);

  UserData same = kSave;  // sent again after a lost answer: accepted, nothing changes
  EXPECT_EQ(Save(a, same).Status, 200);
  UserData newer = kSave;
  newer["file_update_time"] = "1767225760";
  newer["gems"] = "13";
  EXPECT_EQ(Save(a, newer).Status, 200);
  EXPECT_EQ(Read(a), newer);
}

TEST_F(ServerApi, ALinkCodeMovesASecondDeviceToTheAccountOnce) {
  const Account a = Login("firstdevice000000000000000000000Linux");
  ASSERT_EQ(Save(a, kSave).Status, 200);
  auto made = client->Send("POST", "/v1/player/link-code", "{}", Bearer(a));
  ASSERT_EQ(made.Status, 200) << made.Body;
  const auto answer = json::parse(made.Body);
  const std::string code = answer["code"];
  EXPECT_EQ(answer["expires_in"], 600);
  EXPECT_EQ(code.size(), 9u);

  // Typed in lower case without the dash: the same code.
  std::string typed;
  for (char c : code)
    if (c != '-') typed += static_cast<char>(std::tolower(c));
  auto linked = client->Send("POST", "/v1/link", json{{"code", typed}, {"custom_id", "seconddevice0000Web"}}.dump());
  ASSERT_EQ(linked.Status, 200) << linked.Body;
  const auto second = wire::ReadLogin(linked.Body);
  ASSERT_TRUE(second.Ok());
  EXPECT_EQ(second.Value->PlayerId, a.PlayerId);
  EXPECT_EQ(Read({second.Value->PlayerId, second.Value->Ticket}), kSave);
  EXPECT_EQ(Login("seconddevice0000Web").PlayerId, a.PlayerId) << "the device stays linked";

  auto reused = client->Send("POST", "/v1/link", json{{"code", code}, {"custom_id", "thirddevice00000Web"}}.dump());
  EXPECT_EQ(reused.Status, 400) << "a code is used once";
  EXPECT_NE(Login("thirddevice00000Web").PlayerId, a.PlayerId);
}

TEST_F(ServerApi, ContentIsServedAsTheLocalBackendReadsIt) {
  auto catalog = client->Send("GET", "/v1/catalog/1", "");
  ASSERT_EQ(catalog.Status, 200);
  auto items = wire::ReadCatalog(catalog.Body);
  ASSERT_TRUE(items.Ok());
  EXPECT_GT(items.Value->size(), 100u);
  auto tasks = wire::ReadCatalog(client->Send("GET", "/v1/catalog/1_tasks", "").Body);
  ASSERT_TRUE(tasks.Ok());
  EXPECT_FALSE(tasks.Value->empty());
  auto missing = client->Send("GET", "/v1/catalog/no_such_version", "");
  EXPECT_EQ(missing.Status, 404);
  EXPECT_EQ(ErrorCode(missing), "ContentUnavailable");
  EXPECT_EQ(missing.Body.find(PLUMBELLE_SOURCE_DIR), std::string::npos) << "no path of the server's: " << missing.Body;
  auto title = wire::ReadTitleData(client->Send("GET", "/v1/title-data", "").Body);
  ASSERT_TRUE(title.Ok());
  EXPECT_TRUE(title.Value->count("init_table"));
}

TEST_F(ServerApi, CorsIsAnsweredForConfiguredOriginsOnly) {
  const std::string page = "http://127.0.0.1:8080";
  auto preflight = client->Send("OPTIONS", "/v1/player/data", "", {{"Origin", page}});
  EXPECT_EQ(preflight.Status, 204);
  EXPECT_EQ(preflight.Header("Access-Control-Allow-Origin"), page);
  EXPECT_NE(preflight.Header("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
  EXPECT_EQ(client->Send("GET", "/v1/health", "", {{"Origin", page}}).Header("Access-Control-Allow-Origin"), page);
  EXPECT_EQ(client->Send("GET", "/v1/health", "", {{"Origin", "http://evil.example"}})
                .Header("Access-Control-Allow-Origin"),
            "");
}

class ServerApiLimits : public ServerApi {
  std::vector<std::string> ExtraArgs() override { return {"--login-rate", "1", "--call-rate", "1"}; }
};

TEST_F(ServerApiLimits, LoginsAndCallsBeyondTheRateAreToldToWait) {
  int refused = 0;
  Account a;
  for (int i = 0; i < 10; ++i) {
    auto reply = client->Send("POST", "/v1/login", json{{"custom_id", "ratelimited00000Linux"}}.dump());
    if (reply.Status == 429) ++refused;
    else if (auto login = wire::ReadLogin(reply.Body); login.Ok()) a = {login.Value->PlayerId, login.Value->Ticket};
  }
  EXPECT_GE(refused, 4) << "a burst of 5 logins, then about one a second";
  int calls = 0;
  for (int i = 0; i < 10; ++i)
    if (client->Send("GET", "/v1/player/data", "", Bearer(a)).Status == 429) ++calls;
  EXPECT_GE(calls, 6) << "a burst of 3 calls per ticket";
}

TEST(ServerProcessTest, SigtermStopsCleanlyAndTheDataStays) {
  const fs::path dir = UniqueTempDir("stop");
  const std::string database = "sqlite:" + (dir / "server.db").string();
  UserData saved;
  {
    ServerProcess server(dir, database);
    HttpClient client(server.ParsedUrl());
    auto login = wire::ReadLogin(client.Send("POST", "/v1/login", R"({"custom_id": "stopper0000Linux"})").Body);
    ASSERT_TRUE(login.Ok());
    ASSERT_EQ(client.Send("POST", "/v1/player/data", wire::WriteEntries(kSave),
                          {{"Authorization", "Bearer " + login.Value->Ticket}})
                  .Status,
              200);
    EXPECT_EQ(server.Stop(SIGTERM), 0) << server.Log();
    EXPECT_NE(server.Log().find("stopped"), std::string::npos);
  }
  ServerProcess again(dir, database);
  HttpClient client(again.ParsedUrl());
  auto login = wire::ReadLogin(client.Send("POST", "/v1/login", R"({"custom_id": "stopper0000Linux"})").Body);
  ASSERT_TRUE(login.Ok());
  auto entries = wire::ReadEntries(
      client.Send("GET", "/v1/player/data", "", {{"Authorization", "Bearer " + login.Value->Ticket}}).Body);
  ASSERT_TRUE(entries.Ok());
  EXPECT_EQ(*entries.Value, kSave);
}

TEST(ServerProcessTest, StartsOnlyWithAPepperAndASoundDatabaseUrl) {
  const fs::path dir = UniqueTempDir("refuse");
  const std::string server = PLUMBELLE_BINARY_DIR "/server/plumbelle_server";
  const int noPepper = std::system(("env -u PLUMBELLE_SERVER_PEPPER '" + server + "' --listen 127.0.0.1:0 > '" +
                                    (dir / "out").string() + "' 2>&1")
                                       .c_str());
  EXPECT_EQ(WEXITSTATUS(noPepper), 2);
  EXPECT_NE(ReadAll(dir / "out").find("No pepper"), std::string::npos);
  EXPECT_EQ(RunProgram({server, "--database", "mysql://x"}, dir / "out"), 2);
}

TEST(ServerImportTest, ALocalGamesSaveMovesToTheServerAndANewerServerSaveStays) {
  const fs::path dir = UniqueTempDir("import");
  const std::string customId = "localplayer00000000000000000000Linux";
  {
    PlayerDatabase local(dir / "game" / PlayerDatabase::kFileName);
    auto login = local.LoginWithCustomId(customId);
    ASSERT_TRUE(login.Ok());
    ASSERT_TRUE(local.UpdateEntries(login.Value->PlayerId, kSave, 1767225700).Ok());
  }
  const std::string database = "sqlite:" + (dir / "server.db").string();
  const std::string server = PLUMBELLE_BINARY_DIR "/server/plumbelle_server";
  ASSERT_EQ(RunProgram({server, "import", "--data-dir", (dir / "game").string(), "--database", database},
                       dir / "import.log"),
            0)
      << ReadAll(dir / "import.log");
  EXPECT_NE(ReadAll(dir / "import.log").find("Imported 1 player"), std::string::npos);

  ServerProcess running(dir, database);
  HttpClient client(running.ParsedUrl());
  auto login = wire::ReadLogin(client.Send("POST", "/v1/login", json{{"custom_id", customId}}.dump()).Body);
  ASSERT_TRUE(login.Ok());
  EXPECT_FALSE(login.Value->NewlyCreated);
  const Headers bearer = {{"Authorization", "Bearer " + login.Value->Ticket}};
  EXPECT_EQ(*wire::ReadEntries(client.Send("GET", "/v1/player/data", "", bearer).Body).Value, kSave);

  UserData newer = kSave;
  newer["file_update_time"] = "1767229999";
  ASSERT_EQ(client.Send("POST", "/v1/player/data", wire::WriteEntries(newer), bearer).Status, 200);
  ASSERT_EQ(RunProgram({server, "import", "--data-dir", (dir / "game").string(), "--database", database},
                       dir / "import.log"),
            0);
  EXPECT_NE(ReadAll(dir / "import.log").find("1 already had a newer save"), std::string::npos);
  EXPECT_EQ(*wire::ReadEntries(client.Send("GET", "/v1/player/data", "", bearer).Body).Value, newer);
}

}  // namespace
}  // namespace plumbelle::testing_server
