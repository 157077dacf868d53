// The server on a real PostgreSQL cluster that this test starts on a private port in its own folder: two
// server processes on one database play through both, a database restart is ridden out, an import lands.
// Without PostgreSQL the tests are skipped, loudly.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <cstdio>
#include <future>
#include <nlohmann/json.hpp>

#include "platform/backend/backend_wire.h"
#include "platform/backend/player_database.h"
#include "postgres_store.h"
#include "server_process.h"

namespace plumbelle::testing_server {
namespace {

using nlohmann::json;

const std::string kScript = PLUMBELLE_SOURCE_DIR "/server/pg_cluster.sh";

class PostgresServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    clusterDir = fs::temp_directory_path() / ("plumbelle_pg_" + std::to_string(::getpid()));
    fs::remove_all(clusterDir);
    fs::create_directories(clusterDir);
    fs::permissions(clusterDir, fs::perms::all, fs::perm_options::add);  // the postgres user works in it
    for (int attempt = 0; attempt < 3 && url.empty(); ++attempt) {
      const int port = 20000 + (::getpid() * 7 + attempt * 997) % 30000;
      const fs::path out = clusterDir / "url";
      const int code = RunProgram({kScript, "start", (clusterDir / "pg").string(), std::to_string(port)}, out);
      if (code == 0) {
        url = ReadAll(out);
        while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
        url = url.substr(url.rfind('\n') + 1);
      } else {
        problem = ReadAll(out);
      }
    }
    if (url.empty()) {
      std::fprintf(stderr,
                   "\n*** PostgreSQL could not be started: THE POSTGRESQL SERVER TESTS ARE SKIPPED ***\n%s\n",
                   problem.c_str());
    }
  }
  static void TearDownTestSuite() {
    if (!url.empty()) RunProgram({kScript, "stop", (clusterDir / "pg").string()}, clusterDir / "stop.log");
    fs::remove_all(clusterDir);
    url.clear();
  }
  void SetUp() override {
    if (url.empty()) GTEST_SKIP() << "PostgreSQL could not be started: " << problem;
    dir = UniqueTempDir("pg");
  }

  static std::string Id(const std::string& name) {
    return name + std::to_string(::getpid()) + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  static wire::LoginAnswer Login(HttpClient& client, const std::string& id) {
    auto reply = client.Send("POST", "/v1/login", json{{"custom_id", id.substr(0, 120)}}.dump());
    auto login = wire::ReadLogin(reply.Body);
    EXPECT_TRUE(login.Ok()) << reply.Status << " " << reply.Body;
    return login.Ok() ? *login.Value : wire::LoginAnswer{};
  }
  static std::vector<std::pair<std::string, std::string>> Bearer(const wire::LoginAnswer& a) {
    return {{"Authorization", "Bearer " + a.Ticket}};
  }

  static inline fs::path clusterDir;
  static inline std::string url;
  static inline std::string problem;
  fs::path dir;
};

// Quotes, backslashes and non-ASCII in a record: what the text arrays sent to PostgreSQL must escape.
const UserData kPgSave = {{"level", "6"},
                          {"file_update_time", "1767225800"},
                          {"gameboardKey", R"({"elements":[{"id":"a\"b\\c","note":"café ☕ {x,y}"}]})"}};

TEST_F(PostgresServer, TwoServersOnOneDatabaseServeTheSamePlayers) {
  // No per-ticket limit: the test itself saves one player from two threads as fast as it can.
  ServerProcess first(dir, url, {"--call-rate", "0"});
  ServerProcess second(dir, url, {"--call-rate", "0"});
  HttpClient one(first.ParsedUrl()), two(second.ParsedUrl());

  const auto a = Login(one, Id("a"));
  EXPECT_EQ(Login(two, Id("a")).PlayerId, a.PlayerId) << "one account, whichever server is asked";
  // A ticket from one server works on the other: sessions live in the database.
  ASSERT_EQ(two.Send("POST", "/v1/player/data", wire::WriteEntries(kPgSave), Bearer(a)).Status, 200);
  EXPECT_EQ(*wire::ReadEntries(one.Send("GET", "/v1/player/data", "", Bearer(a)).Body).Value, kPgSave);

  UserData older = kPgSave;
  older["file_update_time"] = "1767225000";
  EXPECT_EQ(one.Send("POST", "/v1/player/data", wire::WriteEntries(older), Bearer(a)).Status, 409);

  const auto b = Login(two, Id("b"));
  EXPECT_EQ(*wire::ReadEntries(one.Send("GET", "/v1/player/data", "", Bearer(b)).Body).Value, UserData{})
      << "B reaches nothing of A";
  EXPECT_EQ(one.Send("POST", "/v1/player/data", R"({"entries": {"gameboardKey": "{nope"}})", Bearer(b)).Status, 400);

  auto code = json::parse(one.Send("POST", "/v1/player/link-code", "{}", Bearer(a)).Body)["code"].get<std::string>();
  auto linked = wire::ReadLogin(two.Send("POST", "/v1/link", json{{"code", code}, {"custom_id", Id("c")}}.dump()).Body);
  ASSERT_TRUE(linked.Ok());
  EXPECT_EQ(linked.Value->PlayerId, a.PlayerId);

  // Concurrent saves of one player through both servers: the stored save is whole and the newest.
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; ++w) {
    writers.emplace_back([&, w] {
      HttpClient client(w ? second.ParsedUrl() : first.ParsedUrl());
      for (int i = 1; i <= 40; ++i) {
        const std::string time = std::to_string(1767226000 + i * 2 + w);
        client.Send("POST", "/v1/player/data",
                    wire::WriteEntries({{"level", time.substr(7)}, {"file_update_time", time}}), Bearer(a));
      }
    });
  }
  for (auto& t : writers) t.join();
  const UserData last = *wire::ReadEntries(one.Send("GET", "/v1/player/data", "", Bearer(a)).Body).Value;
  EXPECT_EQ(last.at("file_update_time"), "1767226081");
  EXPECT_EQ(last.at("level"), std::string("1767226081").substr(7)) << "entries of one save, never mixed";
}

// One connection of its own, as another server holds one.
class Connection {
 public:
  explicit Connection(const std::string& url) : _db(PQconnectdb(url.c_str())) {}
  ~Connection() { PQfinish(_db); }
  bool Ok() const { return PQstatus(_db) == CONNECTION_OK; }
  // The first value of the answer, or "" (also for SQL NULL); `problem` is set when the statement failed.
  std::string Run(const std::string& sql, const std::vector<std::string>& values = {}, std::string* problem = nullptr) {
    std::vector<const char*> params;
    for (const auto& v : values) params.push_back(v.c_str());
    PGresult* r = PQexecParams(_db, sql.c_str(), static_cast<int>(params.size()), nullptr, params.data(), nullptr,
                               nullptr, 0);
    const auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && problem) *problem = PQerrorMessage(_db);
    std::string first = status == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return first;
  }

 private:
  PGconn* _db;
};

TEST_F(PostgresServer, AnOlderSaveWaitingForANewerOneStillOpenIsRefusedOnceItCommits) {
  std::string error;
  auto store = server::OpenPostgresStore(url, error);  // also brings the schema up to date
  ASSERT_TRUE(store) << error;
  Connection otherServer(url), watcher(url);
  ASSERT_TRUE(otherServer.Ok() && watcher.Ok());
  const std::string player = Id("race");

  // Another server is in the middle of saving the newer game: its save is written, not yet committed.
  std::string problem;
  otherServer.Run("BEGIN", {}, &problem);
  otherServer.Run("SELECT plumbelle_save($1, $2::text[], $3::text[], $4::bigint, $5::bigint)",
                  {player, R"({"level","file_update_time"})", R"({"7","1767226000"})", "1767226000", "1767226000"},
                  &problem);
  ASSERT_EQ(problem, "");

  // This server saves an older game meanwhile; it must wait for the other, then find the newer save.
  auto older = std::async(std::launch::async, [&] {
    return store->UpdateEntries(player, {{"level", "6"}, {"file_update_time", "1767225000"}}, 1767226001);
  });
  bool waiting = false;
  for (int i = 0; i < 1000 && !waiting; ++i) {
    waiting = watcher.Run("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                          "wait_event_type = 'Lock' AND query LIKE '%plumbelle_save%'") == "1";
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  otherServer.Run("COMMIT", {}, &problem);
  const auto answer = older.get();
  ASSERT_TRUE(waiting) << "the older save never waited for the newer one";
  ASSERT_EQ(problem, "");

  EXPECT_FALSE(answer.Ok());
  EXPECT_EQ(answer.Error.Code, BackendErrorCode::SaveConflict) << answer.Error.Message;
  const auto stored = store->ReadEntries(player);
  ASSERT_TRUE(stored.Value);
  EXPECT_EQ(*stored.Value, (UserData{{"level", "7"}, {"file_update_time", "1767226000"}}));
}

TEST_F(PostgresServer, ADatabaseRestartFailsCallsBrieflyAndLosesNothing) {
  ServerProcess server(dir, url);
  HttpClient client(server.ParsedUrl());
  const auto a = Login(client, Id("restart"));
  ASSERT_EQ(client.Send("POST", "/v1/player/data", wire::WriteEntries(kPgSave), Bearer(a)).Status, 200);
  ASSERT_EQ(RunProgram({kScript, "restart", (clusterDir / "pg").string()}, dir / "restart.log"), 0)
      << ReadAll(dir / "restart.log");
  UserData newer = kPgSave;
  newer["file_update_time"] = "1767225900";
  int status = 0;
  for (int attempt = 0; attempt < 20 && status != 200; ++attempt) {
    status = client.Send("POST", "/v1/player/data", wire::WriteEntries(newer), Bearer(a)).Status;
    EXPECT_TRUE(status == 200 || status == 503) << status;
    if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(status, 200);
  EXPECT_EQ(*wire::ReadEntries(client.Send("GET", "/v1/player/data", "", Bearer(a)).Body).Value, newer);
}

TEST_F(PostgresServer, ALocalGameImportsIntoPostgres) {
  const std::string customId = Id("local").substr(0, 100);
  {
    PlayerDatabase local(dir / "game" / PlayerDatabase::kFileName);
    auto login = local.LoginWithCustomId(customId);
    ASSERT_TRUE(login.Ok());
    ASSERT_TRUE(local.UpdateEntries(login.Value->PlayerId, kPgSave, 1767225700).Ok());
  }
  ASSERT_EQ(RunProgram({PLUMBELLE_BINARY_DIR "/server/plumbelle_server", "import", "--data-dir",
                        (dir / "game").string(), "--database", url},
                       dir / "import.log"),
            0)
      << ReadAll(dir / "import.log");
  ServerProcess server(dir, url);
  HttpClient client(server.ParsedUrl());
  const auto a = Login(client, customId);
  EXPECT_EQ(*wire::ReadEntries(client.Send("GET", "/v1/player/data", "", Bearer(a)).Body).Value, kPgSave);
}

}  // namespace
}  // namespace plumbelle::testing_server
