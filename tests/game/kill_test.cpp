// The real game killed with SIGKILL at random moments of a session that saves every few seconds, again and
// again on one data directory: after every kill the database passes SQLite's integrity check, holds all
// nine entries with nothing damaged, and the next start plays on exactly what was committed.
// PLUMBELLE_KILL_RUNS sets the number of kills (30 by default; the long run takes 1000).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/game_settings.h"
#include "data/preference_helper.h"
#include "data/save_manager.h"
#include "engine/time/clock.h"
#include "game_process.h"
#include "platform/backend/local_backend.h"
#include "platform/backend/player_database.h"
#include "platform/platform_test_support.h"
#include "platform/prefs/file_preference_store.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;
using namespace plumbelle::testing;

int KillRuns() {
  const char* runs = std::getenv("PLUMBELLE_KILL_RUNS");
  return runs ? std::max(1, std::atoi(runs)) : 30;
}

// Every entry of the one player, read with the plain SQLite API; the integrity check's answer in `check`.
UserData ReadEntries(const fs::path& database, std::string& check) {
  UserData entries;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    check = "cannot open";
    sqlite3_close(db);
    return entries;
  }
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
  check = sqlite3_step(statement) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                                                 : sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  sqlite3_prepare_v2(db, "SELECT key, value FROM player_data", -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    entries[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
        reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return entries;
}

TEST(KillTest, KilledAtAnyMomentTheSaveIsWholeAndNothingCommittedIsLost) {
  if (!fs::exists(GameProcess::Executable())) GTEST_SKIP() << "the game executable is not built";
  TempDir dir;
  const fs::path data = dir / "data";
  fs::create_directories(data);
  {
    FakeClock clock(kGameStart);
    FilePreferenceStore prefs(data / FilePreferenceStore::kFileName, clock);
    prefs.SetInt(PreferenceHelper::kTutorFinished, 1);
    ASSERT_TRUE(prefs.Save());
  }
  std::ofstream(dir / "first.txt") << kFirstStartScript;
  ASSERT_EQ(GameProcess(data, dir / "first.txt", kGameStart, dir / "first.log").ExitCode(60), 0)
      << ReadWholeFile(dir / "first.log");

  // Two different items swap places back and forth; each swap is saved within 3 seconds of game time.
  std::string session = "wait 2\n";
  for (int i = 0; i < 400; ++i) session += "dragcell 4 1 2 0\nwait 3.1\n";
  std::ofstream(dir / "session.txt") << session;

  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> killAfterMs(20, 1500);
  const fs::path database = data / PlayerDatabase::kFileName;
  GameSettings settings;
  FakeClock clock(kGameStart);
  rx::Scheduler scheduler;
  TempDir readerData;
  LocalBackend readerBackend(scheduler, clock, {fs::path(PLUMBELLE_SOURCE_DIR) / "content", readerData.Path()});
  SaveManager reader(readerBackend, clock);  // only its entry reader is used
  int runs = 0, hangs = 0, damaged = 0;
  for (int run = 0; run < KillRuns(); ++run) {
    {
      GameProcess game(data, dir / "session.txt", kGameStart + 60 + run, dir / "session.log");
      ASSERT_TRUE(game.Started());
      std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
      game.Signal(SIGKILL);
      if (!game.WaitForExit(30)) ++hangs;
    }
    ++runs;
    std::string check;
    const UserData entries = ReadEntries(database, check);
    ASSERT_EQ(check, "ok") << "after kill " << run;
    for (const char* key : {"level", "gems", "gold", "energy", "exp", "file_update_time", "gameboardKey",
                            "taskGameStateKey", "playerExtraDataKey"}) {
      ASSERT_TRUE(entries.contains(key)) << key << " after kill " << run;
    }
    std::vector<DamagedEntry> problems;
    const auto state = reader.ParseRemoteGameState(entries, &problems);
    damaged += static_cast<int>(problems.size());
    ASSERT_TRUE(problems.empty()) << problems.front().key << ": " << problems.front().reason;
    ASSERT_TRUE(state->gameBoard);

    // Every tenth kill: the next start plays on exactly what was committed.
    if (run % 10 == 9) {
      const fs::path dump = dir / "back.json";
      std::ofstream(dir / "back.txt") << "wait 2\ndump " << dump.string() << "\nquit\n";
      GameProcess back(data, dir / "back.txt", kGameStart + 60 + run, dir / "back.log");
      ASSERT_EQ(back.ExitCode(60), 0) << ReadWholeFile(dir / "back.log");
      std::ifstream in(dump);
      const auto shown = nlohmann::json::parse(in);
      ASSERT_EQ(shown["board"]["elements"], nlohmann::json::parse(entries.at("gameboardKey"))["elements"])
          << "after kill " << run;
    }
  }
  RecordProperty("kills", runs);
  RecordProperty("hangs", hangs);
  std::printf("kill test: %d kills, %d hangs, %d damaged entries, 0 lost\n", runs, hangs, damaged);
  EXPECT_EQ(hangs, 0);
}

}  // namespace
}  // namespace plumbelle
