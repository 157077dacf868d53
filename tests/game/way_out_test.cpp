// Every way out of the game saves first: the script's quit, the script's end, SIGTERM and SIGINT (which also
// stop a headless run in the middle of a long wait). Stale temporary files of killed writes are cleaned up.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/preference_helper.h"
#include "engine/time/clock.h"
#include "game_process.h"
#include "platform/platform_test_support.h"
#include "platform/prefs/file_preference_store.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;
using namespace plumbelle::testing;


class WayOut : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(GameProcess::Executable())) GTEST_SKIP() << "the game executable is not built";
    fs::create_directories(Data());
    FakeClock clock(kGameStart);
    FilePreferenceStore prefs(Data() / FilePreferenceStore::kFileName, clock);
    prefs.SetInt(TutorialPreferences::kTutorFinished, 1);
    ASSERT_TRUE(prefs.Save());
  }
  fs::path Data() const { return dir / "data"; }
  // Plays `script` to its end; the exit code (-1 for a hang of 60 s or a crash).
  int Play(const std::string& name, const std::string& script, std::int64_t startTime) {
    std::ofstream(dir / name) << script;
    GameProcess game(Data(), dir / name, startTime, dir / (name + ".log"));
    return game.ExitCode(60);
  }
  std::string Log(const std::string& name) { return ReadWholeFile(dir / (name + ".log")); }

  TempDir dir;
};

// Merges two whisks into a bowl at about 2.3 s, before the 3-second save ticker comes round.
constexpr const char* kMerge = "wait 2\ndragcell 2 1 3 1\nwait 0.3\n";
constexpr const char* kCheck = "wait 2\nexpect /board/grid/2/1 -1\nexpect /board/grid/3/1 43\nquit\n";

// Paused, no timer runs (so no ticker saves), and a week of frames is far more than the test waits for.
constexpr const char* kLongPause = "pause\nwait 604800\n";

struct WayOutCase {
  const char* name;
  const char* ending;  // what the script does after the merge
  int signal;          // sent once the script got past the merge; 0 for none
};

void PrintTo(const WayOutCase& c, std::ostream* os) { *os << c.name; }

class EveryWayOut : public WayOut, public ::testing::WithParamInterface<WayOutCase> {};

TEST_P(EveryWayOut, KeepsTheLastMove) {
  const WayOutCase& c = GetParam();
  ASSERT_EQ(Play("first.txt", kFirstStartScript, kGameStart), 0) << Log("first.txt");

  const fs::path merged = dir / "merged.json";
  std::ofstream(dir / "leave.txt") << kMerge << "dump " << merged.string() << "\n" << c.ending;
  GameProcess game(Data(), dir / "leave.txt", kGameStart + 60, dir / "leave.log");
  if (c.signal) {
    ASSERT_TRUE(WaitForFile(merged, 60)) << ReadWholeFile(dir / "leave.log");
    game.Signal(c.signal);
  }
  // A signalled run stops within moments, not at the end of its week-long wait.
  EXPECT_EQ(game.ExitCode(30), 0) << ReadWholeFile(dir / "leave.log");

  EXPECT_EQ(Play("check.txt", kCheck, kGameStart + 120), 0) << Log("check.txt");
}

INSTANTIATE_TEST_SUITE_P(Ways, EveryWayOut,
                         ::testing::Values(WayOutCase{"ScriptQuit", "quit\n", 0},
                                           WayOutCase{"ScriptEnd", "", 0},
                                           WayOutCase{"Sigterm", kLongPause, SIGTERM},
                                           WayOutCase{"Sigint", kLongPause, SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WayOut, TemporaryFilesOfKilledWritesAreRemovedAtStart) {
  ASSERT_EQ(Play("first.txt", kFirstStartScript, kGameStart), 0) << Log("first.txt");
  // What a write killed between creating its temporary file and renaming it leaves behind.
  for (const char* stale : {"prefs.json.tmp-4242-0", "device_id.tmp-4242-1", "notifications.json.tmp-77-3"}) {
    std::ofstream(Data() / stale) << "half";
  }
  std::ofstream(Data() / "my-notes.tmp") << "not ours";
  ASSERT_EQ(Play("again.txt", "wait 2\nquit\n", kGameStart + 60), 0) << Log("again.txt");
  for (const auto& entry : fs::directory_iterator(Data())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
  EXPECT_TRUE(fs::exists(Data() / "my-notes.tmp"));
}

}  // namespace
}  // namespace plumbelle
