// The server on a real PostgreSQL cluster that this test starts on a private port in its own folder: two
// server processes on one database play through both, a database restart is ridden out, an import lands.
// Without PostgreSQL the tests are skipped, loudly.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <nlohmann/json.hpp>

#include "platform/backend/backend_wire.h"
#include "engine/rx/scheduler.h"
#include "platform/backend/player_database.h"
#include "platform/backend/remote_backend.h"
#include "postgres_store.h"
#include "server_process.h"

namespace plumbelle::testing_server {
namespace {

using nlohmann::json;

const std::string kScript = PLUMBELLE_SOURCE_DIR "/server/pg_cluster.sh";

// One PostgreSQL cluster is started for the whole suite and shared by its tests, while each test
// has its own working directory. If no cluster comes up, url stays empty and each test skips
// itself.
class PostgresServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    clusterDir = fs::temp_directory_path() / ("plumbelle_pg_" + std::to_string(::getpid()));
    fs::remove_all(clusterDir);
    fs::create_directories(clusterDir);
    fs::permissions(clusterDir, fs::perms::all, fs::perm_options::add);  // the postgres user works in it
    // Tries up to three ports between 20000 and 49999, in case one is taken. With process id 1000
    // they are 27000, 27997 and 28994.
    for (int attempt = 0; attempt < 3 && url.empty(); ++attempt) {
      const int port = 20000 + (::getpid() * 7 + attempt * 997) % 30000;
      const fs::path out = clusterDir / "url";
      const int code = RunProgram({kScript, "start", (clusterDir / "pg").string(), std::to_string(port)}, out);
      if (code == 0) {
        url = ReadAll(out);
        while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
        // Keeps only the last line of the script's output. The trailing line breaks have to go
        // first, or the last line would be empty. With a single line rfind gives npos, and npos +
        // 1 wraps to 0, which keeps it whole.
        url = url.substr(url.rfind('\n') + 1);
      } else {
        // Holds the output of the latest failed attempt, which the skip message repeats.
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
    // The cluster has to stop before its folder is removed, as its data files lie in there.
    if (!url.empty()) RunProgram({kScript, "stop", (clusterDir / "pg").string()}, clusterDir / "stop.log");
    fs::remove_all(clusterDir);
    // Emptied so that a repeated run in the same process starts a new cluster: the start loop runs
    // only while url is empty.
    url.clear();
  }
  void SetUp() override {
    if (url.empty()) GTEST_SKIP() << "PostgreSQL could not be started: " << problem;
    dir = UniqueTempDir("pg");
  }

  // The tests share one database, so the process id and the test's name keep their accounts apart.
  static std::string Id(const std::string& name) {
    return name + std::to_string(::getpid()) + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  // Logs in, creating the account on first use. The id is cut to 120 characters; since Id puts the
  // distinguishing name first, the cut cannot make "a" and "b" equal. A failed login is reported
  // and yields an empty answer, so the test goes on.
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
  ASSERT_EQ(two.Send("POST", "/v1/player/data", wire::WriteSave(kPgSave, 0), Bearer(a)).Status, 200);
  EXPECT_EQ(*wire::ReadRevisedSave(one.Send("GET", "/v1/player/data", "", Bearer(a)).Body).Value,
            (RevisedSave{kPgSave, 1}));

  UserData stale = kPgSave;  // made from the save before the stored one
  stale["level"] = "1";
  EXPECT_EQ(one.Send("POST", "/v1/player/data", wire::WriteSave(stale, 0), Bearer(a)).Status, 409);

  const auto b = Login(two, Id("b"));
  EXPECT_EQ(*wire::ReadEntries(one.Send("GET", "/v1/player/data", "", Bearer(b)).Body).Value, UserData{})
      << "B reaches nothing of A";
  EXPECT_EQ(one.Send("POST", "/v1/player/data", R"({"entries": {"gameboardKey": "{nope"}, "base_revision": 0})",
                     Bearer(b)).Status,
            400);

  auto code = json::parse(one.Send("POST", "/v1/player/link-code", "{}", Bearer(a)).Body)["code"].get<std::string>();
  auto linked = wire::ReadLogin(two.Send("POST", "/v1/link", json{{"code", code}, {"custom_id", Id("c")}}.dump()).Body);
  ASSERT_TRUE(linked.Ok());
  EXPECT_EQ(linked.Value->PlayerId, a.PlayerId);

}

// Two devices of one player save as fast as they can, each through its own server: every save is made from
// the revision its device last saw. A save made from a revision the other device has moved past is refused
// with the other's save, whole; its device then goes over it on purpose (as its player would, choosing this
// device) from the revision it was shown. Every accepted save gets a revision of its own, one after the
// other: no save ever replaced another unseen.
TEST_F(PostgresServer, TwoDevicesRacingThroughTwoServersNeverOverwriteEachOtherUnseen) {
  ServerProcess first(dir, url, {"--call-rate", "0"});
  ServerProcess second(dir, url, {"--call-rate", "0"});
  HttpClient setup(first.ParsedUrl());
  const auto a = Login(setup, Id("racer"));
  constexpr int kSavesEach = 40;
  struct Device {
    std::vector<std::int64_t> accepted;  // the revisions its saves were given
    int refused = 0;
    std::string problem;
  };
  Device devices[2];
  std::vector<std::thread> threads;
  for (int d = 0; d < 2; ++d) {
    threads.emplace_back([&, d] {
      HttpClient client(d ? second.ParsedUrl() : first.ParsedUrl());
      Device& device = devices[d];
      std::int64_t seen = StoredRevision(client, Bearer(a));
      for (int i = 1; i <= kSavesEach;) {
        // Each save names its device and number in two entries, so a mixed save would show.
        const UserData save = {{"level", std::to_string(d * 1000 + i)},
                               {"gameboardKey", json{{"mark", std::to_string(d) + "." + std::to_string(i)}}.dump()},
                               {"file_update_time", std::to_string(1767226000 + i)}};
        auto reply = client.Send("POST", "/v1/player/data", wire::WriteSave(save, seen), Bearer(a));
        if (reply.Status == 200) {
          seen = wire::ReadSavedRevision(reply.Body).value_or(-1);
          device.accepted.push_back(seen);
          ++i;
          continue;
        }
        const BackendError error = wire::ReadError(reply.Body, {BackendErrorCode::ServiceUnavailable, reply.Body});
        if (reply.Status != 409 || !error.NewestSave) {
          device.problem = std::to_string(reply.Status) + " " + reply.Body;
          return;
        }
        ++device.refused;
        const UserData& theirs = error.NewestSave->Entries;
        const int level = std::stoi(theirs.at("level"));
        if (json::parse(theirs.at("gameboardKey"))["mark"] != std::to_string(level / 1000) + "." + std::to_string(level % 1000)) {
          device.problem = "the save answered with a refusal is mixed: " + wire::WriteEntries(theirs);
          return;
        }
        seen = error.NewestSave->Revision;
      }
    });
  }
  for (auto& t : threads) t.join();
  ASSERT_EQ(devices[0].problem, "");
  ASSERT_EQ(devices[1].problem, "");
  std::vector<std::int64_t> all = devices[0].accepted;
  all.insert(all.end(), devices[1].accepted.begin(), devices[1].accepted.end());
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), 2u * kSavesEach);
  for (std::size_t n = 0; n < all.size(); ++n) {
    ASSERT_EQ(all[n], static_cast<std::int64_t>(n + 1)) << "each accepted save has a revision of its own";
  }
  const auto last = wire::ReadRevisedSave(setup.Send("GET", "/v1/player/data", "", Bearer(a)).Body);
  ASSERT_TRUE(last.Ok());
  EXPECT_EQ(last.Value->Revision, 2 * kSavesEach);
  const int level = std::stoi(last.Value->Entries.at("level"));
  const int device = level / 1000;
  EXPECT_EQ(devices[device].accepted.back(), last.Value->Revision) << "the stored save is the one given the last revision";
  EXPECT_EQ(json::parse(last.Value->Entries.at("gameboardKey"))["mark"],
            std::to_string(device) + "." + std::to_string(level % 1000))
      << "entries of one save, never mixed";
  std::printf("two racing devices: %d saves accepted, %d refused and sent again over the other's\n", 2 * kSavesEach,
              devices[0].refused + devices[1].refused);
}

// The game's own cloud-save client on two devices of one account, each through its own server on one
// PostgreSQL, saving at the same moments: each round both send a change made from the game they last saw (a
// delta, as the game sends). One lands; the other is held as a conflict with both games whole, and its player
// settles it, keeping its own game in even rounds (the other device then reads it, as it would after its own
// next save's question) and the other's in odd ones (read again, as the game reloads). After every round the
// server holds one device's game whole, and the revision moved by exactly the saves that landed.
TEST_F(PostgresServer, TheGamesClientOnTwoDevicesSavingAtOnceNeverMixesNorDropsAGameUnasked) {
  ServerProcess first(dir, url, {"--call-rate", "0"});
  ServerProcess second(dir, url, {"--call-rate", "0"});
  rx::Scheduler scheduler;
  auto frame = [&] { scheduler.Advance(0.02); };
  auto device = [&](const ServerProcess& server, const std::string& folder) {
    RemoteBackendOptions options;
    options.Url = server.Url();
    options.DataDirectory = dir / folder;
    options.WaitForAnswers = true;
    options.TimeoutSeconds = 5;
    return std::make_unique<RemoteBackend>(scheduler, options);
  };
  const auto fail = [](const BackendError& e) { ADD_FAILURE() << e.Report(); };
  struct Device {
    std::unique_ptr<RemoteBackend> backend;
    std::string name;
    UserData game;  // what this device plays
  };
  Device devices[2] = {{device(first, "phone"), "phone", {}}, {device(second, "tablet"), "tablet", {}}};
  const std::string id = "clientracer" + std::to_string(::getpid()) + "Linux";
  std::string player;
  for (Device& d : devices) d.backend->LoginWithCustomId(id, [&](const LoginResult& r) { player = r.PlayerId; }, fail);
  frame();
  ASSERT_FALSE(player.empty());
  auto read = [&](Device& d) {
    d.backend->GetUserData(player, [&](const UserData& entries) { d.game = entries; }, fail);
    frame();
  };
  HttpClient watcher(first.ParsedUrl());
  const auto watch = Login(watcher, id);

  devices[0].game = {{"level", "1"}, {"gems", "0"}, {"gold", "0"}, {"file_update_time", "1767225600"},
                     {"gameboardKey", json{{"by", "phone"}, {"round", -1}}.dump()}};
  devices[0].backend->UpdateUserData(player, devices[0].game, {}, fail);
  frame();
  read(devices[1]);
  ASSERT_EQ(devices[1].game, devices[0].game);
  std::int64_t landed = 1;
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    bool ok[2] = {false, false}, refused[2] = {false, false};
    for (int d = 0; d < 2; ++d) {
      const UserData delta = {{d ? "gold" : "gems", std::to_string(round * 10 + d)},
                              {"gameboardKey", json{{"by", devices[d].name}, {"round", round}}.dump()},
                              {"file_update_time", std::to_string(1767225700 + round * 10 + d)}};
      for (const auto& [key, value] : delta) devices[d].game[key] = value;
      devices[d].backend->UpdateUserData(player, delta, [&ok, d] { ok[d] = true; },
                                         [&refused, d](const BackendError& e) { refused[d] = e.Code == BackendErrorCode::SaveConflict; });
    }
    frame();  // both are sent at once, each on its device's worker, to its own server
    ASSERT_NE(ok[0], ok[1]) << "exactly one of two saves made from the same revision lands";
    ++landed;
    const int winner = ok[0] ? 0 : 1, loser = 1 - winner;
    ASSERT_TRUE(refused[loser]);
    const auto sides = devices[loser].backend->StandingSaveConflict();
    ASSERT_TRUE(sides);
    EXPECT_EQ(sides->ThisDevice, devices[loser].game) << "the refused device's game, whole";
    EXPECT_EQ(sides->OtherDevice.Entries, devices[winner].game) << "the game that landed, whole";

    const bool keepOwn = round % 2 == 0;
    devices[loser].backend->SettleSaveConflict(keepOwn, {}, fail);
    frame();
    EXPECT_FALSE(devices[loser].backend->StandingSaveConflict());
    const UserData expected = keepOwn ? devices[loser].game : devices[winner].game;
    if (keepOwn) ++landed;
    read(devices[0]);
    read(devices[1]);
    EXPECT_EQ(devices[0].game, expected);
    EXPECT_EQ(devices[1].game, expected);
    const auto stored = wire::ReadRevisedSave(watcher.Send("GET", "/v1/player/data", "", Bearer(watch)).Body);
    ASSERT_TRUE(stored.Ok());
    EXPECT_EQ(stored.Value->Entries, expected) << "one device's game, whole";
    EXPECT_EQ(stored.Value->Revision, landed) << "every landed save moved the revision, none other";
  }
  for (const Device& d : devices) EXPECT_FALSE(d.backend->HasPendingSave());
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

TEST_F(PostgresServer, ASaveWaitingForAnotherOfTheSameRevisionStillOpenIsRefusedOnceItCommits) {
  std::string error;
  auto store = server::OpenPostgresStore(url, error);  // also brings the schema up to date
  ASSERT_TRUE(store) << error;
  Connection otherServer(url), watcher(url);
  ASSERT_TRUE(otherServer.Ok() && watcher.Ok());
  const std::string player = Id("race");

  // Another server is in the middle of saving one device's game over revision 0 (the player's first save):
  // written, not yet committed.
  std::string problem;
  otherServer.Run("BEGIN", {}, &problem);
  otherServer.Run("SELECT plumbelle_save($1, $2::text[], $3::text[], $4::bigint, $5::bigint)",
                  {player, R"({"level","file_update_time"})", R"({"7","1767226000"})", "0", "1767226000"}, &problem);
  ASSERT_EQ(problem, "");

  // This server saves the other device's game, also made from revision 0, meanwhile; it must wait for the
  // first, then find revision 1 stored.
  auto older = std::async(std::launch::async, [&] {
    return store->UpdateEntries(player, {{"level", "6"}, {"file_update_time", "1767226500"}}, 0, 1767226001);
  });
  bool waiting = false;
  for (int i = 0; i < 1000 && !waiting; ++i) {
    waiting = watcher.Run("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                          "wait_event_type = 'Lock' AND query LIKE '%plumbelle_save%'") == "1";
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  otherServer.Run("COMMIT", {}, &problem);
  const auto answer = older.get();
  ASSERT_TRUE(waiting) << "the second save never waited for the first";
  ASSERT_EQ(problem, "");

  EXPECT_FALSE(answer.Ok());
  EXPECT_EQ(answer.Error.Code, BackendErrorCode::SaveConflict) << answer.Error.Message;
  const auto stored = store->ReadSave(player);
  ASSERT_TRUE(stored.Value);
  EXPECT_EQ(*stored.Value, (RevisedSave{{{"level", "7"}, {"file_update_time", "1767226000"}}, 1}));
}

TEST_F(PostgresServer, ADatabaseRestartFailsCallsBrieflyAndLosesNothing) {
  ServerProcess server(dir, url);
  HttpClient client(server.ParsedUrl());
  const auto a = Login(client, Id("restart"));
  ASSERT_EQ(client.Send("POST", "/v1/player/data", wire::WriteSave(kPgSave, 0), Bearer(a)).Status, 200);
  ASSERT_EQ(RunProgram({kScript, "restart", (clusterDir / "pg").string()}, dir / "restart.log"), 0)
      << ReadAll(dir / "restart.log");
  UserData newer = kPgSave;
  newer["file_update_time"] = "1767225900";
  int status = 0;
  for (int attempt = 0; attempt < 20 && status != 200; ++attempt) {
    auto reply = client.Send("POST", "/v1/player/data", wire::WriteSave(newer, 1), Bearer(a));
    status = reply.Status;
    // Committed just as the connection went: sent again, it meets itself.
    const auto error = wire::ReadError(reply.Body, {});
    if (status == 409 && error.NewestSave && error.NewestSave->Entries == newer) status = 200;
    EXPECT_TRUE(status == 200 || status == 503) << status;
    if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(status, 200);
  EXPECT_EQ(*wire::ReadEntries(client.Send("GET", "/v1/player/data", "", Bearer(a)).Body).Value, newer);
}

TEST_F(PostgresServer, ALocalGameImportsIntoPostgres) {
  // Cut to 100 characters, below the 120 that Login keeps, so the local database and the server
  // see the same id.
  const std::string customId = Id("local").substr(0, 100);
  {
    // The block closes the local database before the import, a separate process, opens the same
    // file.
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
  // The id used locally must lead to the imported account; an account newly made by this login
  // would have no entries.
  const auto a = Login(client, customId);
  EXPECT_EQ(*wire::ReadEntries(client.Send("GET", "/v1/player/data", "", Bearer(a)).Body).Value, kPgSave);
}

}  // namespace
}  // namespace plumbelle::testing_server
