// Play sessions through the real executable, headless: a script a person would recognise as play, run on a
// fresh data folder, checked by the script's own expectations and by the state it dumps at the end.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"
#include "core/element_key.h"
#include "data/preference_helper.h"
#include "engine/time/clock.h"
#include "platform/backend/player_database.h"
#include "platform/prefs/file_preference_store.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;
constexpr std::int64_t kStart = 1'767'225'600;  // 2026-01-01 00:00 UTC

class PlaySession : public ::testing::Test {
 protected:
  // Prepares a data folder as a previous run would have left it, so the game under test starts
  // with the tutorial done. Without a built executable the tests are skipped instead of failing.
  void SetUp() override {
    executable = fs::path(PLUMBELLE_BINARY_DIR) / "plumbelle";
    if (!fs::exists(executable)) GTEST_SKIP() << "the game executable is not built";
    dir = temp.Path();
    fs::create_directories(dir / "data");
    // The tutorial is behind this player and the energy bar has had time to fill.
    FakeClock clock(kStart);
    FilePreferenceStore prefs(dir / "data" / FilePreferenceStore::kFileName, clock);
    prefs.SetInt(TutorialPreferences::kTutorFinished, 1);
    // 100 times 120 is 12,000 s, so the last energy time lies 3 hours and 20 minutes before the
    // session starts.
    prefs.SetInt(PreferenceHelper::kLastEnergyTime, kStart - 100 * 120);
    // The game runs in its own process and reads the file, so the preferences must be on disk
    // before it is launched.
    ASSERT_TRUE(prefs.Save());
  }

  // Runs one script to its end and returns the status of the shell command, where 0 means success.
  // The command changes into the temporary folder first, so the relative data folder and the files
  // a script writes end up there. The script itself is given by its full path. SDL gets drivers
  // that need neither a screen nor a sound card, and both output streams go to a log named after
  // the script.
  int Play(const std::string& script, std::int64_t startTime) {
    const fs::path source = fs::path(PLUMBELLE_SOURCE_DIR) / "tests/board/scripts" / script;
    const std::string command = "cd '" + dir.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                                executable.string() + "' --headless --data-dir data --start-time " +
                                std::to_string(startTime) + " --script '" + source.string() + "' > '" +
                                (dir / (script + ".log")).string() + "' 2>&1";
    return std::system(command.c_str());
  }
  // Returns what the run printed, used to explain a failure; a missing log gives an empty text.
  std::string Log(const std::string& script) {
    std::ifstream in(dir / (script + ".log"));
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Changes one saved entry of the (only) player, as a save from an earlier session would have it.
  void SetSavedEntry(const std::string& key, const std::string& value) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "data" / PlayerDatabase::kFileName).string().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE player_data SET value = ?1 WHERE key = ?2", -1, &statement, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(statement, 1, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    // An UPDATE that matches no row also finishes with SQLITE_DONE, so the number of changed rows
    // is what shows that the key existed.
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }

  fs::path executable;
  test::TempDir temp{"plumbelle_board"};
  fs::path dir;
};

TEST_F(PlaySession, BakeryChainBecomesAnOvenThatBakesAndTheLevelRewardsAreCollected) {
  ASSERT_EQ(Play("first_launch.txt", kStart), 0) << Log("first_launch.txt");
  // The entry can be changed only after the first launch has created the save, and before the next
  // process loads it.
  SetSavedEntry("exp", "15");
  ASSERT_EQ(Play("bakery_session.txt", kStart + 600), 0) << Log("bakery_session.txt");

  std::ifstream in(dir / "session.json");
  ASSERT_TRUE(in);
  const auto dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["counters"]["gold"], 12);
  EXPECT_EQ(dump["counters"]["level"], 2);
  // These start as false and are set only by an element in the expected cell, so an empty cell
  // fails just as a wrong item does.
  bool oven = false, croissant = false, bolt = false;
  for (const auto& item : dump["board"]["elements"]) {
    const int key = item["key"], x = item["xIndex"], y = item["yIndex"], level = item["level"];
    // Position alone is not enough: the item must be of the bakery family, at level 4, and already
    // marked as a source.
    if (x == 3 && y == 0) oven = key == static_cast<int>(ElementKey::Bakery) && level == 4 && item["isSource"];
    if (x == 3 && y == 1) croissant = key == static_cast<int>(ElementKey::Cafe) && level == 1;
    if (x == 1 && y == 3) bolt = key == static_cast<int>(ElementKey::Energy);
  }
  EXPECT_TRUE(oven) << "the merged bakery chain is an oven in the bottom row";
  EXPECT_TRUE(croissant) << "the oven baked into the free cell above it";
  EXPECT_TRUE(bolt) << "the first reward came up into the top-left free cell";
  EXPECT_TRUE(fs::exists(dir / "end.png"));
}

// Three separate processes share nothing but the data folder, so the merged item can reach the
// last one only through the save. The start times lie a minute apart, so the clock moves forward
// from one session to the next.
TEST_F(PlaySession, BoardIsRestoredAfterARestart) {
  ASSERT_EQ(Play("first_launch.txt", kStart), 0) << Log("first_launch.txt");
  ASSERT_EQ(Play("merge_and_leave.txt", kStart + 60), 0) << Log("merge_and_leave.txt");
  ASSERT_EQ(Play("come_back.txt", kStart + 120), 0) << Log("come_back.txt");
  std::ifstream in(dir / "back.json");
  ASSERT_TRUE(in);
  const auto dump = nlohmann::json::parse(in);
  // Stays false unless the cell at column 3, row 1 holds a bakery item of level 2. An item
  // restored with its old level, or in another cell, would therefore fail.
  bool bowl = false;
  for (const auto& item : dump["board"]["elements"])
    if (item["xIndex"] == 3 && item["yIndex"] == 1)
      bowl = item["key"] == static_cast<int>(ElementKey::Bakery) && item["level"] == 2;
  EXPECT_TRUE(bowl) << "the merged item came back with its new level";
}

}  // namespace
}  // namespace plumbelle
