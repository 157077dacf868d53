// The server against a PostgreSQL that is not there yet: it starts anyway, says it is alive but not ready,
// answers calls 503 without the database's words (those go to its log), and serves once the database comes.
// Then the PostgreSQL side of the bounded damaged entries and of deleting an account. The cluster is this
// test's own, on a private port in its own folder; without PostgreSQL the test is skipped, loudly.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/backend/backend_wire.h"
#include "server_process.h"

namespace plumbelle::testing_server {
namespace {

using nlohmann::json;

const std::string kClusterScript = PLUMBELLE_SOURCE_DIR "/server/pg_cluster.sh";

// The cluster's database answering `sql` (one value per line).
std::string Psql(const fs::path& dir, const std::string& url, const std::string& sql) {
  const fs::path out = dir / "psql.out";
  const std::string command = "psql '" + url + "' -tAc \"" + sql + "\" > '" + out.string() + "' 2>&1";
  std::system(command.c_str());
  return ReadAll(out);
}

// A cluster of the test's own, started; its URL, or empty (then the test is skipped) with the reason in `why`.
std::string StartCluster(const fs::path& dir, fs::path& cluster, int& port, std::string& why) {
  fs::permissions(dir, fs::perms::all, fs::perm_options::add);  // the postgres user works in it
  // A short path of its own: the cluster's socket path must fit in 107 bytes.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  cluster = fs::temp_directory_path() / ("plumbelle_pgo_" + std::to_string(::getpid()) + "_" + std::to_string(test->line()));
  fs::remove_all(cluster);
  test::TempFolderSweeper::RemoveWhenTestPasses(cluster);
  for (int attempt = 0;; ++attempt) {  // another cluster may hold the port
    port = 20000 + (::getpid() * 13 + test->line() * 7 + attempt * 997) % 30000;
    if (RunProgram({kClusterScript, "start", cluster.string(), std::to_string(port)}, dir / "url") == 0) break;
    why = ReadAll(dir / "url");
    if (attempt == 2) return {};
  }
  std::string url = ReadAll(dir / "url");
  url = url.substr(0, url.find_last_not_of("\r\n") + 1);
  return url.substr(url.rfind('\n') + 1);
}

TEST(PostgresOutage, TheServerStartsWithoutItsDatabaseSaysSoAndServesWhenItComes) {
  const fs::path dir = UniqueTempDir("pgdown");
  fs::path cluster;
  int port = 0;
  std::string why;
  // Made once to learn its URL (with its password), then stopped before the server starts.
  const std::string url = StartCluster(dir, cluster, port, why);
  if (url.empty()) GTEST_SKIP() << "PostgreSQL could not be started: THE POSTGRESQL OUTAGE TEST IS SKIPPED\n" << why;
  ASSERT_EQ(RunProgram({kClusterScript, "stop", cluster.string()}, dir / "stop.log"), 0) << ReadAll(dir / "stop.log");

  ServerProcess server(dir, url, {"--workers", "2", "--login-rate", "0", "--damaged-max-entries", "3"});
  HttpClient client(server.ParsedUrl());
  EXPECT_EQ(client.Send("GET", "/v1/health", "").Status, 200) << "alive";
  EXPECT_EQ(client.Send("GET", "/v1/ready", "").Status, 503) << "but not ready";
  auto refused = client.Send("POST", "/v1/login", R"({"custom_id": "outageplayer000Linux"})");
  EXPECT_EQ(refused.Status, 503);
  EXPECT_EQ(std::string(BackendErrorCodeName(wire::ReadError(refused.Body, {}).Code)), "StorageFailure");
  for (const std::string& inside : std::vector<std::string>{"127.0.0.1", std::to_string(port), "connect", "plumbelle:"}) {
    EXPECT_EQ(refused.Body.find(inside), std::string::npos) << inside << " in " << refused.Body;
  }
  EXPECT_NE(server.Log().find("connect"), std::string::npos) << "the reason is in the log:\n" << server.Log();

  const fs::path restart = dir / "restart.log";
  ASSERT_EQ(RunProgram({kClusterScript, "start", cluster.string(), std::to_string(port)}, restart), 0) << ReadAll(restart);
  // Ready once a worker's next try gets through (its back-off is a few seconds at most); a minute of
  // deadline for a loaded machine, where the cluster's start and each try take their time.
  int ready = 0;
  for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       ready != 200 && std::chrono::steady_clock::now() < deadline;) {
    ready = client.Send("GET", "/v1/ready", "").Status;
    if (ready != 200) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(ready, 200) << server.Log();
  auto login = wire::ReadLogin(client.Send("POST", "/v1/login", R"({"custom_id": "outageplayer000Linux"})").Body);
  ASSERT_TRUE(login.Ok()) << server.Log();
  const std::vector<std::pair<std::string, std::string>> bearer = {{"Authorization", "Bearer " + login.Value->Ticket}};
  const UserData save = {{"level", "3"}, {"file_update_time", "1767225800"}};
  EXPECT_EQ(client.Send("POST", "/v1/player/data", wire::WriteSave(save, 0), bearer).Status, 200);

  for (int i = 0; i < 5; ++i) {
    const std::string body = json{{"key", "gameboardKey"}, {"value", "v"}, {"reason", "r" + std::to_string(i)}}.dump();
    EXPECT_EQ(client.Send("POST", "/v1/player/damaged", body, bearer).Status, 200);
  }
  const std::string player = "'" + login.Value->PlayerId + "'";
  EXPECT_EQ(Psql(dir, url, "SELECT string_agg(reason, ',' ORDER BY id) FROM damaged_entries WHERE player_id = " + player),
            "r2,r3,r4\n") << "the newest three";
  EXPECT_EQ(client.Send("POST", "/v1/player/delete", "{}", bearer).Status, 200);
  EXPECT_EQ(Psql(dir, url,
                 "SELECT (SELECT count(*) FROM players WHERE player_id = " + player +
                     ") + (SELECT count(*) FROM player_data WHERE player_id = " + player +
                     ") + (SELECT count(*) FROM damaged_entries WHERE player_id = " + player +
                     ") + (SELECT count(*) FROM sessions WHERE player_id = " + player +
                     ") + (SELECT count(*) FROM save_revisions WHERE player_id = " + player + ")"),
            "0\n");
  server.Stop();
  RunProgram({kClusterScript, "stop", cluster.string()}, dir / "stop.log");
}

// One worker for many players: their saves queue behind it and commit in groups. A database restart in the
// middle rolls groups back; the players send again what was not acknowledged, and every one of them reads
// back exactly its last acknowledged save.
TEST(PostgresOutage, SavesQueuedTogetherCommitTogetherAndARestartLosesNoneOfThem) {
  const fs::path dir = UniqueTempDir("pggroup");
  fs::path cluster;
  int port = 0;
  std::string why;
  const std::string url = StartCluster(dir, cluster, port, why);
  if (url.empty()) GTEST_SKIP() << "PostgreSQL could not be started: THE POSTGRESQL GROUP TEST IS SKIPPED\n" << why;
  ServerProcess server(dir, url, {"--workers", "1", "--login-rate", "0", "--call-rate", "0"});
  constexpr int kPlayers = 24, kSaves = 12;
  std::vector<UserData> acknowledged(kPlayers);
  std::vector<std::string> tickets(kPlayers);
  std::atomic<int> done{0};
  std::atomic<bool> restarted{false};
  std::vector<std::thread> players;
  for (int p = 0; p < kPlayers; ++p) {
    players.emplace_back([&, p] {
      HttpClient client(server.ParsedUrl());
      const std::string customId = "groupplayer" + std::to_string(p) + "x" + std::to_string(::getpid()) + "Linux";
      for (int attempt = 0; attempt < 100 && tickets[p].empty(); ++attempt) {
        auto login = wire::ReadLogin(client.Send("POST", "/v1/login", json{{"custom_id", customId}}.dump()).Body);
        if (login.Ok()) tickets[p] = login.Value->Ticket;
        else std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      const std::vector<std::pair<std::string, std::string>> bearer = {{"Authorization", "Bearer " + tickets[p]}};
      // Saving goes on until the restart is over, so that it lands in the middle of groups.
      std::int64_t revision = 0;
      for (int i = 1; (i <= kSaves || !restarted) && i < 5000; ++i) {
        const std::string time = std::to_string(1767225600 + i);
        const UserData save = {{"level", std::to_string(i)}, {"gems", std::to_string(p * 1000 + i)},
                               {"file_update_time", time}, {"gameboardKey", json{{"elements", {p, i}}}.dump()}};
        for (int attempt = 0; attempt < 200; ++attempt) {
          auto reply = client.Send("POST", "/v1/player/data", wire::WriteSave(save, revision), bearer);
          const int status = reply.Status;
          // A save whose answer was lost with the connection meets itself when sent again.
          const BackendError refused = wire::ReadError(reply.Body, {});
          const bool storedBefore = status == 409 && refused.NewestSave && refused.NewestSave->Entries == save;
          if (status == 200 || storedBefore) {
            revision = storedBefore ? refused.NewestSave->Revision : wire::ReadSavedRevision(reply.Body).value_or(-1);
            acknowledged[p] = save;
            break;
          }
          EXPECT_TRUE(status == 503 || status == 0) << status;
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
      }
      ++done;
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(RunProgram({kClusterScript, "restart", cluster.string()}, dir / "restart.log"), 0)
      << ReadAll(dir / "restart.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  restarted = true;
  for (auto& t : players) t.join();
  ASSERT_EQ(done, kPlayers);

  HttpClient client(server.ParsedUrl());
  for (int p = 0; p < kPlayers; ++p) {
    auto back = wire::ReadEntries(
        client.Send("GET", "/v1/player/data", "", {{"Authorization", "Bearer " + tickets[p]}}).Body);
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(*back.Value, acknowledged[p]) << "player " << p;
  }
  const std::string metrics = client.Send("GET", "/metrics", "").Body;
  const std::string counter = "\nplumbelle_grouped_saves_total ";
  const auto at = metrics.find(counter);
  ASSERT_NE(at, std::string::npos) << metrics;
  EXPECT_GT(std::atol(metrics.c_str() + at + counter.size()), 0) << "saves did share commits:\n" << metrics;
  EXPECT_EQ(server.Stop(SIGTERM), 0) << "and it still stops when asked:\n" << server.Log().substr(0, 2000);
  RunProgram({kClusterScript, "stop", cluster.string()}, dir / "stop.log");
}

}  // namespace
}  // namespace plumbelle::testing_server
