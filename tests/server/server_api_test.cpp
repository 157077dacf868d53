// The backend server's calls through the real executable on a loopback port with a temporary SQLite file:
// logins and tickets, one player never reaching another, bad requests refused without changing anything,
// saves by revision, link codes, limits, CORS and a clean stop.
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

// Talks to a running server over HTTP as a game would and reads the replies with the game's own
// wire readers. A test on the fixture starts from a new server and client, logs in to get an
// Account, and sends that account's ticket as a bearer header on later calls. Saves name the
// revision they were made from, and after a refusal the tests mostly read the save back to show
// that it did not change. The plain tests at the end run the executable themselves, because they
// need restarts, exit codes or the import command.
struct Account {
  std::string PlayerId;
  std::string Ticket;
  bool Created = false;
};

// gtest builds a new fixture object for each test, so revisions, accounts and rate allowances
// never carry over from one test to the next.
class ServerApi : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = UniqueTempDir("api");
    // Started here and not in a constructor, because ExtraArgs is virtual: during the base
    // constructor a derived class's override would not be reached yet. The client comes second,
    // since it needs the address of the started server.
    server = std::make_unique<ServerProcess>(dir, "sqlite:" + (dir / "server.db").string(), ExtraArgs());
    client = std::make_unique<HttpClient>(server->ParsedUrl());
  }
  // The origin has to match the page in the CORS test. An override replaces the whole list, so a
  // derived fixture runs without this origin unless it names it again.
  virtual std::vector<std::string> ExtraArgs() { return {"--cors-origin", "http://127.0.0.1:8080"}; }

  // Uses EXPECT because gtest's ASSERT macros work only in functions that return void. After an
  // unreadable reply the test therefore goes on with an empty Account, whose ticket is empty too.
  Account Login(const std::string& customId) {
    auto reply = client->Send("POST", "/v1/login", json{{"custom_id", customId}}.dump());
    EXPECT_EQ(reply.Status, 200) << reply.Body;
    auto login = wire::ReadLogin(reply.Body);
    if (!login.Ok()) return {};
    return {login.Value->PlayerId, login.Value->Ticket, login.Value->NewlyCreated};
  }
  static Headers Bearer(const Account& a) { return {{"Authorization", "Bearer " + a.Ticket}}; }
  // A save made from `base`, or from the stored revision (as by a device that has just read the save).
  HttpReply Save(const Account& a, const UserData& entries, std::optional<std::int64_t> base = std::nullopt) {
    // A base of 0 is not the same as no base: the optional is tested for holding a value, so 0 is
    // sent as it is, while nullopt first asks the server for the stored revision. Tests about
    // stale revisions must pass the base themselves, or the save would always be made from the
    // current one.
    return client->Send("POST", "/v1/player/data", wire::WriteSave(entries, base ? *base : StoredRevision(*client, Bearer(a))),
                        Bearer(a));
  }
  // Gives the entries without their revision. An unreadable reply becomes an empty UserData, so a
  // comparison with kSave then fails instead of dereferencing an empty optional.
  UserData Read(const Account& a) {
    auto reply = client->Send("GET", "/v1/player/data", "", Bearer(a));
    EXPECT_EQ(reply.Status, 200) << reply.Body;
    auto entries = wire::ReadEntries(reply.Body);
    return entries.Ok() ? *entries.Value : UserData{};
  }
  // The second argument to ReadError is what a body without a readable error is reported as. The
  // bad request test relies on this: ServiceUnavailable on a reply that is not a 503 means the
  // server sent no proper error.
  static std::string ErrorCode(const HttpReply& reply) {
    return BackendErrorCodeName(wire::ReadError(reply.Body, {BackendErrorCode::ServiceUnavailable, "none"}).Code);
  }

  // Members are destroyed in reverse order, so the client goes before the server it talks to. Keep
  // the server declared first.
  fs::path dir;
  std::unique_ptr<ServerProcess> server;
  std::unique_ptr<HttpClient> client;
};

// A complete save that the server accepts; tests copy it and change or drop an entry. Values are
// texts even where they hold numbers, and the last three hold JSON as text. The import test passes
// the same file_update_time as a number, so the two must be changed together.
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
  // 64 characters at four bits each make the 256 bits.
  EXPECT_EQ(first.Ticket.size(), 64u) << "256 random bits";
  ASSERT_EQ(Save(first, kSave).Status, 200);
  EXPECT_EQ(Read(again), kSave) << "both tickets are sessions of the same player";

  // Neither the id nor a ticket appears anywhere in the database files or the server's output.
  server->Stop();
  // The server is stopped first so that nothing is written while the files are read. The search
  // goes over raw bytes, so a copy left in a database page or a side file would be found as well.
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
  // Read also expects a 200 here: a player who has never saved gets an empty set of entries, not
  // an error.
  EXPECT_EQ(Read(b), UserData{}) << "B sees nothing of A";
  UserData mine = kSave;
  mine["level"] = "9";
  ASSERT_EQ(Save(b, mine).Status, 200);
  EXPECT_EQ(Read(a), kSave) << "B's save never lands on A";

  // No ticket, a made-up ticket, or a ticket in the wrong form: refused as not logged in.
  for (const Headers& headers : {Headers{}, Headers{{"Authorization", "Bearer " + std::string(64, 'f')}},
                                 Headers{{"Authorization", a.Ticket}}}) {
    // Base 1 is A's stored revision, but the save has no file_update_time, which earns a logged-in
    // player a 400. A 401 therefore shows that the ticket is judged before the save.
    auto reply = client->Send("POST", "/v1/player/data", wire::WriteSave({{"level", "1"}}, 1), headers);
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
  // The oversized body is blanks, which is not JSON either, so the 413 shows that size is judged
  // before content. In the NUL case the outer JSON decodes to a quoted text with a real zero byte
  // inside. The catalogue path decodes to ../../etc, which must be refused as a bad name and not
  // looked up.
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
    // Fails when a refusal carries no readable error, since ErrorCode then falls back to
    // ServiceUnavailable. The status condition leaves room for a case that expects a 503; none
    // does at present.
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

// Two devices of one player, each saving from the revision it last saw. The device clock does not order
// saves: a save from a stale revision is refused whatever its time, with the stored save and its revision, and
// the device that then goes over it on purpose names the revision it was shown.
TEST_F(ServerApi, ASaveFromAStaleRevisionIsRefusedWithTheStoredSaveWhateverTheClocksSay) {
  const Account a = Login("twodevices0000000000000000000000Linux");
  // An account without a save stands at revision 0, so the first save names base 0 and becomes
  // revision 1.
  auto first = Save(a, kSave, 0);
  ASSERT_EQ(first.Status, 200) << first.Body;
  EXPECT_EQ(wire::ReadSavedRevision(first.Body), 1);

  UserData phone = kSave, tablet = kSave;
  phone["level"] = "7";
  phone["file_update_time"] = "4102444800";  // a clock set to 2100
  tablet["level"] = "9";
  tablet["file_update_time"] = "1767225800";
  // The save is held by reference, so phone and tablet must stay alive and unchanged while the
  // steps run.
  struct Step {
    const char* what;
    const UserData& save;
    std::int64_t base;
    int status;
    std::int64_t revisionAfter;
  };
  // The steps build on one another and cannot be reordered. The stored revision goes 1, 2 (phone),
  // 2, 2 (both refused), 3, 4 (tablet twice), 4 (phone refused). Base 9 against revision 2 shows
  // that the base must be equal to the stored revision, not merely at least as high.
  const Step steps[] = {
      {"the phone saves from revision 1", phone, 1, 200, 2},
      {"the tablet, still at revision 1, is refused although its clock is right", tablet, 1, 409, 2},
      {"a base from the future (a server restored from a backup) is refused too", tablet, 9, 409, 2},
      {"the tablet goes over the phone's save from the revision it was shown", tablet, 2, 200, 3},
      {"the phone's clock set to 2100 does not block the tablet", tablet, 3, 200, 4},
      {"the phone, at revision 2, is refused", phone, 2, 409, 4},
  };
  for (const Step& step : steps) {
    auto reply = Save(a, step.save, step.base);
    EXPECT_EQ(reply.Status, step.status) << step.what << ": " << reply.Body;
    // Read afresh after each step, so that the reply to the save is checked against what the
    // server really holds.
    const auto stored = wire::ReadRevisedSave(client->Send("GET", "/v1/player/data", "", Bearer(a)).Body);
    ASSERT_TRUE(stored.Ok());
    EXPECT_EQ(stored.Value->Revision, step.revisionAfter) << step.what;
    if (step.status == 200) {
      EXPECT_EQ(wire::ReadSavedRevision(reply.Body), step.revisionAfter) << step.what;
      EXPECT_EQ(stored.Value->Entries, step.save) << step.what;
      continue;
    }
    const BackendError refused = wire::ReadError(reply.Body, {});
    EXPECT_EQ(refused.Code, BackendErrorCode::SaveConflict) << step.what;
    ASSERT_TRUE(refused.NewestSave) << step.what << ": the refusal carries the stored save";
    EXPECT_EQ(*refused.NewestSave, *stored.Value) << step.what << ": whole, with its revision";
    // This can be told apart because each refused save differs from the stored one: the tablet's
    // level 9 against the phone's 7 in the second and third steps, and the reverse in the last.
    EXPECT_NE(stored.Value->Entries, step.save) << step.what << ": nothing of the refused save was written";
  }
}

// What is refused as unusable, with a clear 400, and leaves the stored save as it was.
TEST_F(ServerApi, SavesWithoutABaseRevisionOrAUsableTimeAreRefusedClearly) {
  const Account a = Login("unusablesaves0000000000000000000Linux");
  ASSERT_EQ(Save(a, kSave, 0).Status, 200);
  UserData noTime = kSave, emptyTime = kSave, zeroTime = kSave, negativeTime = kSave;
  noTime.erase("file_update_time");
  emptyTime["file_update_time"] = "";
  zeroTime["file_update_time"] = "0";
  negativeTime["file_update_time"] = "-5";
  // The text ends in the object's closing brace. Cases below cut that one character off and add a
  // field and a new brace, so {"entries":{...}} becomes {"entries":{...},"base_revision":-1}.
  const std::string entries = json{{"entries", kSave}}.dump();
  struct Case {
    const char* name;
    std::string body;
    const char* says;
  };
  // Each body has one fault. The time cases name base 1, the stored revision, so that only the
  // time can be the reason. 18446744073709551615 still fits an unsigned 64-bit number but not the
  // signed one revisions are kept in; a plain conversion would turn it into -1.
  const Case cases[] = {
      {"no base revision (a game from before revisions)", entries, "base_revision"},
      {"a base revision that is text", entries.substr(0, entries.size() - 1) + R"(,"base_revision":"1"})", "base_revision"},
      {"a negative base revision", entries.substr(0, entries.size() - 1) + R"(,"base_revision":-1})", "base_revision"},
      {"a base revision with a fraction", entries.substr(0, entries.size() - 1) + R"(,"base_revision":1.5})", "base_revision"},
      {"a base revision beyond 64 bits", entries.substr(0, entries.size() - 1) + R"(,"base_revision":18446744073709551615})",
       "base_revision"},
      {"no time", wire::WriteSave(noTime, 1), "file_update_time"},
      {"an empty time", wire::WriteSave(emptyTime, 1), "file_update_time"},
      {"a time of 0", wire::WriteSave(zeroTime, 1), "file_update_time"},
      {"a time before 1970", wire::WriteSave(negativeTime, 1), "file_update_time"},
  };
  for (const Case& c : cases) {
    auto reply = client->Send("POST", "/v1/player/data", c.body, Bearer(a));
    EXPECT_EQ(reply.Status, 400) << c.name << ": " << reply.Body;
    const BackendError error = wire::ReadError(reply.Body, {});
    EXPECT_EQ(error.Code, BackendErrorCode::InvalidRequest) << c.name;
    // A 400 alone could come from some other check; the field's name in the message shows that the
    // intended one refused the save.
    EXPECT_NE(error.Message.find(c.says), std::string::npos) << c.name << ": " << error.Message;
  }
  EXPECT_EQ(Read(a), kSave) << "nothing refused reached the stored save";
  // A refused save must not count the revision up either, or the next honest save from revision 1
  // would be turned away.
  EXPECT_EQ(StoredRevision(*client, Bearer(a)), 1);
}

// A game from before revisions reads its save as it always did, and its saves are refused with a 400 that
// says why (it would otherwise overwrite another device's save unseen); what it expects of a refusal holds.
TEST_F(ServerApi, AGameFromBeforeRevisionsStillReadsItsSaveAndIsToldWhyItsSavesAreRefused) {
  const Account a = Login("oldclient00000000000000000000000Linux");
  ASSERT_EQ(Save(a, kSave, 0).Status, 200);
  auto read = client->Send("GET", "/v1/player/data", "", Bearer(a));
  // The same reply also carries the revision that ReadRevisedSave takes from it in other tests. It
  // must stay an addition that this reader can pass over.
  auto entries = wire::ReadEntries(read.Body);  // the reader such a game has
  ASSERT_TRUE(entries.Ok()) << read.Body;
  EXPECT_EQ(*entries.Value, kSave) << "the nine entries, as they were stored";

  UserData newer = kSave;
  newer["file_update_time"] = "1767229999";
  // WriteEntries names no base revision. The save is given a later time than the stored one, so
  // the refusal cannot be put down to an old clock.
  auto refused = client->Send("POST", "/v1/player/data", wire::WriteEntries(newer), Bearer(a));
  EXPECT_EQ(refused.Status, 400);
  const BackendError error = wire::ReadError(refused.Body, {});
  EXPECT_EQ(error.Code, BackendErrorCode::InvalidRequest);
  EXPECT_NE(error.Message.find("too old"), std::string::npos) << error.Message;
  EXPECT_EQ(Read(a), kSave);
}

TEST_F(ServerApi, ALinkCodeMovesASecondDeviceToTheAccountOnce) {
  const Account a = Login("firstdevice000000000000000000000Linux");
  ASSERT_EQ(Save(a, kSave).Status, 200);
  auto made = client->Send("POST", "/v1/player/link-code", "{}", Bearer(a));
  ASSERT_EQ(made.Status, 200) << made.Body;
  const auto answer = json::parse(made.Body);
  const std::string code = answer["code"];
  EXPECT_EQ(answer["expires_in"], 600);
  // Eight characters and a dash. The dash is there for reading and is not needed when the code is
  // typed in.
  EXPECT_EQ(code.size(), 9u);

  // Typed in lower case without the dash: the same code.
  std::string typed;
  for (char c : code)
    if (c != '-') typed += static_cast<char>(std::tolower(c));
  // Sent without a ticket: the code alone says which account the new device joins.
  auto linked = client->Send("POST", "/v1/link", json{{"code", typed}, {"custom_id", "seconddevice0000Web"}}.dump());
  ASSERT_EQ(linked.Status, 200) << linked.Body;
  const auto second = wire::ReadLogin(linked.Body);
  ASSERT_TRUE(second.Ok());
  EXPECT_EQ(second.Value->PlayerId, a.PlayerId);
  EXPECT_EQ(Read({second.Value->PlayerId, second.Value->Ticket}), kSave);
  EXPECT_EQ(Login("seconddevice0000Web").PlayerId, a.PlayerId) << "the device stays linked";

  // Sent in its original spelling, so the refusal comes from the code having been used and not
  // from how it is written.
  auto reused = client->Send("POST", "/v1/link", json{{"code", code}, {"custom_id", "thirddevice00000Web"}}.dump());
  EXPECT_EQ(reused.Status, 400) << "a code is used once";
  // The refused link must leave no trace: the third device's login leads to an account other than
  // A's.
  EXPECT_NE(Login("thirddevice00000Web").PlayerId, a.PlayerId);
}

// None of these calls sends a ticket, so content has to be readable before a login.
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
  // A browser sends this preflight by itself and without the ticket, so it must be answered
  // without a login. Unless Authorization is among the allowed headers, the browser will not send
  // the real call.
  auto preflight = client->Send("OPTIONS", "/v1/player/data", "", {{"Origin", page}});
  EXPECT_EQ(preflight.Status, 204);
  EXPECT_EQ(preflight.Header("Access-Control-Allow-Origin"), page);
  EXPECT_NE(preflight.Header("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
  // The actual reply needs the header as well; after a good preflight alone the browser would
  // still keep the reply from the page.
  EXPECT_EQ(client->Send("GET", "/v1/health", "", {{"Origin", page}}).Header("Access-Control-Allow-Origin"), page);
  EXPECT_EQ(client->Send("GET", "/v1/health", "", {{"Origin", "http://evil.example"}})
                .Header("Access-Control-Allow-Origin"),
            "");
}

// The override is private here, yet SetUp still reaches it, because access is checked against the
// base class's declaration.
class ServerApiLimits : public ServerApi {
  std::vector<std::string> ExtraArgs() override { return {"--login-rate", "1", "--call-rate", "1"}; }
};

TEST_F(ServerApiLimits, LoginsAndCallsBeyondTheRateAreToldToWait) {
  int refused = 0;
  // Ends up with the ticket of the last login that was let through. No call has used that ticket
  // yet, so the second loop starts with its full burst.
  Account a;
  for (int i = 0; i < 10; ++i) {
    auto reply = client->Send("POST", "/v1/login", json{{"custom_id", "ratelimited00000Linux"}}.dump());
    if (reply.Status == 429) ++refused;
    else if (auto login = wire::ReadLogin(reply.Body); login.Ok()) a = {login.Value->PlayerId, login.Value->Ticket};
  }
  // Ten tries less a burst of 5 leave 5 refusals; the bound of 4 allows for one more try let
  // through as time passes. The calls below work the same way: 10 less 3 is 7, with a bound of 6.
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
    // The block ends the first server and its client before a second server opens the same
    // database.
    ServerProcess server(dir, database);
    HttpClient client(server.ParsedUrl());
    auto login = wire::ReadLogin(client.Send("POST", "/v1/login", R"({"custom_id": "stopper0000Linux"})").Body);
    ASSERT_TRUE(login.Ok());
    ASSERT_EQ(client.Send("POST", "/v1/player/data", wire::WriteSave(kSave, 0),
                          {{"Authorization", "Bearer " + login.Value->Ticket}})
                  .Status,
              200);
    EXPECT_EQ(server.Stop(SIGTERM), 0) << server.Log();
    EXPECT_NE(server.Log().find("stopped"), std::string::npos);
  }
  ServerProcess again(dir, database);
  HttpClient client(again.ParsedUrl());
  // Logs in anew with the same id, which must lead back to the same player; the save read below
  // proves it.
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
  // Goes through a shell so that env can take the pepper out of the environment the test itself
  // was given. Port 0 lets the system choose a free port, so a port in use cannot be what stops
  // the server.
  const int noPepper = std::system(("env -u PLUMBELLE_SERVER_PEPPER '" + server + "' --listen 127.0.0.1:0 > '" +
                                    (dir / "out").string() + "' 2>&1")
                                       .c_str());
  // std::system gives a wait status, from which the exit code has to be taken. Both refusals in
  // this test end with 2, so the message is what tells a missing pepper apart.
  EXPECT_EQ(WEXITSTATUS(noPepper), 2);
  EXPECT_NE(ReadAll(dir / "out").find("No pepper"), std::string::npos);
  EXPECT_EQ(RunProgram({server, "--database", "mysql://x"}, dir / "out"), 2);
}

TEST(ServerImportTest, ALocalGamesSaveMovesToTheServerAndANewerServerSaveStays) {
  const fs::path dir = UniqueTempDir("import");
  const std::string customId = "localplayer00000000000000000000Linux";
  {
    // The block closes the local game's database before the import opens the file.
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
  // The import keeps the link between device id and player, so the same id finds the imported
  // account instead of making a new one.
  EXPECT_FALSE(login.Value->NewlyCreated);
  const Headers bearer = {{"Authorization", "Bearer " + login.Value->Ticket}};
  EXPECT_EQ(*wire::ReadEntries(client.Send("GET", "/v1/player/data", "", bearer).Body).Value, kSave);

  UserData newer = kSave;
  // 4299 seconds after the local save (1767229999 - 1767225700), which makes the server's save the
  // newer one when the same import is run again.
  newer["file_update_time"] = "1767229999";
  ASSERT_EQ(SaveOverStored(client, newer, bearer).Status, 200);
  // This second import works on the database while the server is running on it, and the server
  // must still answer with its own save afterwards.
  ASSERT_EQ(RunProgram({server, "import", "--data-dir", (dir / "game").string(), "--database", database},
                       dir / "import.log"),
            0);
  EXPECT_NE(ReadAll(dir / "import.log").find("1 already had a newer save"), std::string::npos);
  EXPECT_EQ(*wire::ReadEntries(client.Send("GET", "/v1/player/data", "", bearer).Body).Value, newer);
}

}  // namespace
}  // namespace plumbelle::testing_server
