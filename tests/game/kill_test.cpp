// The real game killed with SIGKILL at random moments of a session that saves every few seconds, again and
// again on one data directory: after every kill the database passes SQLite's integrity check, holds all
// nine entries with nothing damaged, the nine together are one state the game held and no older than its
// last committed save, and the next start plays on exactly what was committed.
// PLUMBELLE_KILL_RUNS sets the number of kills (30 by default; the long run takes 1000).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/game_settings.h"
#include "data/save_manager.h"
#include "engine/time/clock.h"
#include "first_start.h"
#include "game_process.h"
#include "platform/backend/local_backend.h"
#include "platform/backend/player_database.h"
#include "platform/platform_test_support.h"
#include "save_history.h"
#include "support/saved_entries.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;
using namespace plumbelle::testing;

int KillRuns() {
  const char* runs = std::getenv("PLUMBELLE_KILL_RUNS");
  return runs ? std::max(1, std::atoi(runs)) : 30;
}

// Every entry of the one player; the integrity check's answer in `check`.
UserData ReadEntries(const fs::path& database, std::string& check) { return test::ReadSavedEntries(database, check); }

// The session a killed game plays: every change of the state is followed by a dump of what a save would write
// then ("held/N.json"), so the test knows every state the game held. Each step is given an item (the board
// changes) and sells it (board and gold change at once), alternating between two kinds so that no two states
// look alike. The first dump comes once the loaded state had its first save tick; then the items an earlier
// killed run was given and did not sell are sold, so the board never fills up.
struct SessionScript {
  std::string text;
  std::vector<bool> waitsAfter;  // whether dump N is followed by a wait long enough for a save tick
};

using Cell = std::pair<int, int>;

std::set<Cell> OccupiedCells(const UserData& entries) {
  std::set<Cell> cells;
  const auto board = nlohmann::json::parse(entries.at("gameboardKey"));
  for (const auto& element : board["elements"])
    cells.insert({element["xIndex"].get<int>(), element["yIndex"].get<int>()});
  return cells;
}

SessionScript MakeSession(const fs::path& history, const std::set<Cell>& leftovers) {
  SessionScript session;
  auto dump = [&](bool waitFollows) {
    session.text += "dump " + (history / (std::to_string(session.waitsAfter.size()) + ".json")).string() + "\n";
    session.waitsAfter.push_back(waitFollows);
  };
  const std::string sell = "press Game/ItemInfo/Item/Action\n";
  session.text += "wait 4\n";
  dump(true);
  session.text += "wait 3.1\n";
  for (const auto& [x, y] : leftovers) {
    session.text += "tapcell " + std::to_string(x) + " " + std::to_string(y) + "\n" + sell;
    dump(false);
  }
  for (int i = 0; i < 1000; ++i) {  // more than a run gets through before its kill
    session.text += i % 2 ? "give Fruits 1\n" : "give Cafe 1\n";
    dump(false);
    session.text += "wait 0.5\ntapcell 1 3\n" + sell;
    dump(true);
    session.text += "wait 3.1\n";
  }
  return session;
}

// The states the killed run held, from a few before the last one it is known to have committed (a state is,
// once the run went past the save tick after it) to the last it finished dumping; what the database held
// before the run comes first when the window reaches back to it.
std::vector<HeldState> HeldStates(const UserData& before, const fs::path& history,
                                  const std::vector<bool>& waitsAfter) {
  auto dumpFile = [&](std::size_t i) { return history / (std::to_string(i) + ".json"); };
  std::size_t started = 0;  // dumps begun: the last may be cut short by the kill
  while (started < waitsAfter.size() && fs::exists(dumpFile(started))) ++started;
  std::optional<std::size_t> lastCommitted;
  for (std::size_t i = 0; i + 1 < started; ++i)
    if (waitsAfter[i]) lastCommitted = i;
  constexpr std::size_t kOlderKept = 4;  // enough to tell a lost save from a mixed one
  const std::size_t first = lastCommitted && *lastCommitted > kOlderKept ? *lastCommitted - kOlderKept : 0;
  std::vector<HeldState> held;
  if (first == 0) held.push_back({"the state before the run", before, true});
  for (std::size_t i = first; i < started; ++i) {
    std::ifstream in(dumpFile(i));
    const auto dump = nlohmann::json::parse(in, nullptr, false);
    if (dump.is_discarded() || !dump.contains("saveEntries")) break;  // killed while writing it
    held.push_back({"dump " + std::to_string(i), dump["saveEntries"].get<UserData>(), lastCommitted >= i});
  }
  return held;
}

// The check itself, on saves written to a real database: all of a save's entries, or (as a faulty save would)
// only some of them.
TEST(OneSaveCheck, TellsOneWholeSaveFromAMixedOrALostOne) {
  auto state = [](const std::string& gold, const std::string& board, const std::string& time) {
    return UserData{{"level", "1"}, {"gems", "0"}, {"gold", gold}, {"energy", "100"}, {"exp", "0"},
                    {"file_update_time", time}, {"gameboardKey", board}, {"taskGameStateKey", "{}"},
                    {"playerExtraDataKey", "{}"}};
  };
  const UserData before = state("0", R"({"elements":[]})", "100");
  const UserData given = state("0", R"({"elements":[{"key":11}]})", "103");
  const UserData sold = state("2", R"({"elements":[]})", "106");
  const std::vector<HeldState> held = {{"state 0", before, true}, {"state 1", given, true}, {"state 2", sold, false}};
  struct Case {
    const char* what;
    std::vector<UserData> writes;
    std::string problem;  // part of the check's answer; empty when the stored entries must pass
  };
  const UserData soldChanges = {{"gold", "2"}, {"gameboardKey", sold.at("gameboardKey")}, {"file_update_time", "106"}};
  const Case cases[] = {
      {"the newest state, saved whole", {before, given, sold}, ""},
      {"the newest state, saved as its changed entries", {before, given, soldChanges}, ""},
      {"the last committed state; the newest not saved yet", {before, given}, ""},
      {"an older state than one committed", {before}, "are state 0, but state 1 was committed after it"},
      {"a save that wrote only part of its changes", {before, given, {{"gold", "2"}}},
       "mix; as in state 2: energy, exp, gems, gold, level, playerExtraDataKey, taskGameStateKey; "
       "as in state 1: gameboardKey"},
      {"an entry no save wrote", {before, given, sold, {{"gems", "7"}}}, "; in none: gems"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    PlayerDatabase database(dir / PlayerDatabase::kFileName);
    const auto login = database.LoginWithCustomId("checker");
    ASSERT_TRUE(login.Ok());
    for (const UserData& write : c.writes) ASSERT_TRUE(database.UpdateEntries(login.Value->PlayerId, write, 0).Ok());
    std::string integrity;
    const std::string problem = CheckOneSave(ReadEntries(database.Path(), integrity), held);
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "") << c.what;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
    }
  }
}

TEST(KillTest, KilledAtAnyMomentTheSaveIsWholeAndNothingCommittedIsLost) {
  if (!fs::exists(GameProcess::Executable())) GTEST_SKIP() << "the game executable is not built";
  TempDir dir;
  const fs::path data = dir / "data";
  fs::create_directories(data);
  ASSERT_EQ(FirstStartPastTheTutorial(data, dir.Path()), 0) << ReadWholeFile(dir / "first.log");

  const fs::path history = dir / "held";

  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> killAfterMs(20, 1500);
  const fs::path database = data / PlayerDatabase::kFileName;
  GameSettings settings;
  FakeClock clock(kGameStart);
  rx::Scheduler scheduler;
  TempDir readerData;
  LocalBackend readerBackend(scheduler, clock, {fs::path(PLUMBELLE_SOURCE_DIR) / "content", readerData.Path()});
  SaveManager reader(readerBackend, clock);  // only its entry reader is used
  std::string check;
  UserData stored = ReadEntries(database, check);
  const std::set<Cell> startingCells = OccupiedCells(stored);
  int runs = 0, hangs = 0, damaged = 0, heldStates = 0;
  for (int run = 0; run < KillRuns(); ++run) {
    fs::remove_all(history);
    fs::create_directories(history);
    fs::remove(dir / "session.log");
    std::set<Cell> leftovers;
    std::ranges::set_difference(OccupiedCells(stored), startingCells, std::inserter(leftovers, leftovers.end()));
    const SessionScript session = MakeSession(history, leftovers);
    std::ofstream(dir / "session.txt") << session.text;
    {
      GameProcess game(data, dir / "session.txt", kGameStart + 60 + run, dir / "session.log");
      ASSERT_TRUE(game.Started());
      std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
      game.Signal(SIGKILL);
      const auto status = game.WaitForExit(30);
      if (!status) ++hangs;
      ASSERT_TRUE(!status || WIFSIGNALED(*status)) << "the session ended before the kill:\n"
                                                   << ReadWholeFile(dir / "session.log");
    }
    ++runs;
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
    ASSERT_EQ(CheckOneSave(entries, HeldStates(stored, history, session.waitsAfter)), "") << "after kill " << run;
    stored = entries;
    heldStates += static_cast<int>(std::distance(fs::directory_iterator(history), fs::directory_iterator()));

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
      stored = ReadEntries(database, check);  // leaving saved again
    }
  }
  RecordProperty("kills", runs);
  RecordProperty("hangs", hangs);
  std::printf("kill test: %d kills, %d hangs, %d damaged entries, 0 mixed, 0 lost (%d held states dumped)\n", runs,
              hangs, damaged, heldStates);
  EXPECT_EQ(hangs, 0);
}

}  // namespace
}  // namespace plumbelle
