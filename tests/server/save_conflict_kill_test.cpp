// A tablet whose undelivered save met another device's, killed with SIGKILL right after each file replace
// and each sync it makes while it asks which game to keep and settles the answer (the preloaded counter of
// tests/game/kill_after_sync.cpp), then started again against the same real server. Wherever it died, the
// tablet's game is never lost unasked: either it is asked again (its save still kept whole on the device),
// or the game the player chose is the one the server holds, whole, and nothing waits any more.
// PLUMBELLE_CONFLICT_KILL_ROUNDS repeats the walk over every kill point (1 by default; scripts/kill_loops
// runs many).
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "data/preference_helper.h"
#include "engine/time/clock.h"
#include "game/game_process.h"
#include "platform/backend/backend_wire.h"
#include "platform/backend/remote_backend.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/system/device.h"
#include "server_process.h"

namespace plumbelle::testing_server {
namespace {

using plumbelle::testing::GameProcess;
using plumbelle::testing::kGameStart;
using plumbelle::testing::ReadWholeFile;
using Headers = std::vector<std::pair<std::string, std::string>>;
using nlohmann::json;

int Rounds() {
  const char* rounds = std::getenv("PLUMBELLE_CONFLICT_KILL_ROUNDS");
  return rounds ? std::max(1, std::atoi(rounds)) : 1;
}

class SaveConflictKill : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(GameProcess::Executable())) GTEST_SKIP() << "the game executable is not built";
    dir = UniqueTempDir("conflictkill");
    // The test and the tablet's many starts call often: no rate limits.
    server = std::make_unique<ServerProcess>(dir, "sqlite:" + (dir / "server.db").string(),
                                             std::vector<std::string>{"--call-rate", "0", "--login-rate", "0"});
    tablet = dir / "tablet";
    FakeClock clock(kGameStart);
    FilePreferenceStore prefs(tablet / FilePreferenceStore::kFileName, clock);
    prefs.SetInt(TutorialPreferences::kTutorFinished, 1);
    prefs.SetInt(PreferenceHelper::kLastEnergyTime, kGameStart - 100 * 120);
    ASSERT_TRUE(prefs.Save());
    ASSERT_EQ(Run("first", "wait 2\npress Screens/ConsentDialog/Panel/Accept\nwait 4\nquit\n", 0), 0)
        << ReadWholeFile(dir / "first.log");
    client = std::make_unique<HttpClient>(server->ParsedUrl());
    const std::string customId = CustomIdFor(ReadWholeFile(tablet / kDeviceIdFileName).substr(0, 32));
    auto login = wire::ReadLogin(client->Send("POST", "/v1/login", json{{"custom_id", customId}}.dump()).Body);
    ASSERT_TRUE(login.Ok());
    playerId = login.Value->PlayerId;
    bearer = {{"Authorization", "Bearer " + login.Value->Ticket}};
    auto saved = wire::ReadRevisedSave(client->Send("GET", "/v1/player/data", "", bearer).Body);
    ASSERT_TRUE(saved.Ok() && saved.Value->Entries.contains("gameboardKey"));
    tabletGame = otherGame = saved.Value->Entries;
    tabletGame["gems"] = "77";  // each game marked in two entries, so a mixed save would show
    tabletGame["exp"] = "7";
    otherGame["gems"] = "5";
    otherGame["level"] = "9";
    otherGame["file_update_time"] = std::to_string(kGameStart - 3600);
  }

  // The tablet on `script` (dir/NAME.txt, its log dir/NAME.log), killed after event `killAfter` (0: never).
  int Run(const std::string& name, const std::string& script, long killAfter, bool count = false) {
    std::ofstream(dir / (name + ".txt")) << script;
    fs::remove(dir / (name + ".log"));
    if (killAfter > 0 || count) {
      ::setenv("LD_PRELOAD", (fs::path(PLUMBELLE_BINARY_DIR) / "tests" / "libplumbelle_kill_after_sync.so").c_str(), 1);
      ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
      ::setenv("PLUMBELLE_KILL_AFTER", std::to_string(killAfter).c_str(), 1);
      ::setenv("PLUMBELLE_SYNC_COUNT_FILE", (dir / "count.txt").c_str(), 1);
    }
    GameProcess game(tablet, dir / (name + ".txt"), kGameStart + 600, dir / (name + ".log"),
                     {"--backend", server->Url()});
    ::unsetenv("LD_PRELOAD");
    ::unsetenv("PLUMBELLE_KILL_AFTER");
    ::unsetenv("PLUMBELLE_SYNC_COUNT_FILE");
    const auto status = game.WaitForExit(60);
    if (!status) return -2;
    return WIFSIGNALED(*status) ? -1 : WEXITSTATUS(*status);
  }

  // The other device saves over what the tablet last saw, and the tablet holds its own game undelivered, as
  // an earlier run that quit before it could send it leaves it.
  void SetTheConflictUp() {
    const std::int64_t revision = StoredRevision(*client, bearer);
    ASSERT_EQ(client->Send("POST", "/v1/player/data", wire::WriteSave(otherGame, revision), bearer).Status, 200);
    std::ofstream(tablet / RemoteBackend::kPendingFileName)
        << json{{"player_id", playerId}, {"entries", tabletGame}, {"base_revision", revision}}.dump();
  }

  std::string Answer(bool keepTablet) const {
    return "wait 2\nwait 4\npress Screens/SaveConflictPopup/Panel/" + std::string(keepTablet ? "ThisDevice" : "OtherDevice") +
           "/Keep\nwait 4\nquit\n";
  }

  fs::path dir, tablet;
  std::unique_ptr<ServerProcess> server;
  std::unique_ptr<HttpClient> client;
  std::string playerId;
  Headers bearer;
  UserData tabletGame, otherGame;
};

TEST_F(SaveConflictKill, WhereverTheTabletDiesItsGameIsAskedAboutAgainOrTheChosenOneIsStoredWhole) {
  int kills = 0, askedAgain = 0, settled = 0;
  for (const bool keepTablet : {true, false}) {
    SCOPED_TRACE(keepTablet ? "keeping the tablet's game" : "keeping the other device's game");
    SetTheConflictUp();
    ASSERT_EQ(Run("whole", Answer(keepTablet), 0, true), 0) << ReadWholeFile(dir / "whole.log");
    const long events = std::stol(ReadWholeFile(dir / "count.txt"));
    ASSERT_GT(events, 2);
    for (int round = 0; round < Rounds(); ++round) {
      for (long killAfter = 1; killAfter <= events; ++killAfter) {
        SetTheConflictUp();
        const int killed = Run("killed", Answer(keepTablet), killAfter);
        ASSERT_NE(killed, -2) << "the session hung";
        if (killed != -1) continue;  // fewer events this time
        ++kills;
        const bool answered = ReadWholeFile(dir / "killed.log").find("The player keeps") != std::string::npos;

        ASSERT_EQ(Run("back", "wait 2\nwait 4\ndump " + (dir / "back.json").string() + "\nquit\n", 0), 0)
            << ReadWholeFile(dir / "back.log");
        const auto back = json::parse(ReadWholeFile(dir / "back.json"));
        const auto& screens = back["screens"];
        const bool asked = std::find(screens.begin(), screens.end(), "SaveConflictPopup") != screens.end();
        const auto stored = wire::ReadRevisedSave(client->Send("GET", "/v1/player/data", "", bearer).Body);
        ASSERT_TRUE(stored.Ok());
        const std::string where = "killed after event " + std::to_string(killAfter) + " of " + std::to_string(events) +
                                  "\n" + ReadWholeFile(dir / "killed.log");
        const UserData& held = stored.Value->Entries;
        EXPECT_TRUE(held == otherGame || (held.at("gems") == "77" && held.at("exp") == "7" && held.at("level") == "1"))
            << "the server holds one whole game; " << where;
        if (asked) {
          ++askedAgain;
          const auto pending = json::parse(ReadWholeFile(tablet / RemoteBackend::kPendingFileName), nullptr, false);
          ASSERT_TRUE(pending.is_object()) << where;
          EXPECT_EQ(pending["entries"].value("gems", ""), "77") << "the tablet's game, kept whole; " << where;
          EXPECT_EQ(back["counters"]["gems"], 77) << where;
          continue;
        }
        ++settled;
        EXPECT_TRUE(answered) << "the question went without an answer; " << where;
        EXPECT_FALSE(fs::exists(tablet / RemoteBackend::kPendingFileName)) << where;
        if (keepTablet) {
          EXPECT_EQ(held.at("gems"), "77") << "the tablet's game, chosen, is stored; " << where;
          EXPECT_EQ(back["counters"]["gems"], 77) << where;
        } else {
          EXPECT_EQ(held, otherGame) << "the other game, chosen, stays; " << where;
          EXPECT_EQ(back["counters"]["level"], 9) << where;
        }
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
  std::printf("save conflict kill test: %d kills, %d asked again, %d settled as chosen, 0 games lost unasked\n", kills,
              askedAgain, settled);
  EXPECT_GT(kills, 0);
}

}  // namespace
}  // namespace plumbelle::testing_server
