/*
 * Sets values in one FilePreferenceStore and looks for them in a second store on the same path, or
 * in the raw JSON. Changes stay in memory until Save, auto-save or the closing of the store writes
 * them. Text that is not a JSON object is kept under a name ending in the clock's seconds, and the
 * store then starts empty.
 */
#include "platform/prefs/file_preference_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../platform_test_support.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"

namespace plumbelle {
namespace {

using ::testing::HasSubstr;
using namespace plumbelle::testing;

// Sorted because directory_iterator promises no order, and callers compare the result with a fixed
// list.
std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class FilePreferenceStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  FakeClock clock;
  // Must stay below dir: members are initialised in the order of declaration, and this path is
  // built from that folder.
  std::filesystem::path file = dir / "prefs.json";
};

TEST_F(FilePreferenceStoreTest, SavedValuesComeBackInANewStoreWithTheirKinds) {
  {
    FilePreferenceStore store(file, clock);
    store.SetInt("key_tutor_finished", 1);
    store.SetInt("last_energy_time_key", 1'767'225'600);
    store.SetString("date", "1/1/2026");
    store.SetInt("changes_kind", 5);
    // A key holds one value of one kind. The text replaces the number 5, so GetInt on this key
    // later falls back to its default of -1.
    store.SetString("changes_kind", "now a text");
    store.SetInt("deleted", 3);
    store.DeleteKey("deleted");
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.IsDirty());
  }
  FilePreferenceStore reopened(file, clock);
  EXPECT_EQ(reopened.GetInt("key_tutor_finished"), 1);
  EXPECT_EQ(reopened.GetInt("last_energy_time_key"), 1'767'225'600);
  EXPECT_EQ(reopened.GetString("date"), "1/1/2026");
  EXPECT_EQ(reopened.GetString("changes_kind"), "now a text");
  EXPECT_EQ(reopened.GetInt("changes_kind", -1), -1);
  EXPECT_FALSE(reopened.HasKey("deleted"));
  EXPECT_EQ(reopened.GetInt("show_ad", 1), 1);
  // Comparing parsed values ignores layout and key order, yet still shows that the deleted key is
  // gone and that reading show_ad with a default did not store it.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file)),
            nlohmann::json::parse(R"({"changes_kind": "now a text", "date": "1/1/2026",
                                      "key_tutor_finished": 1, "last_energy_time_key": 1767225600})"));
}

TEST_F(FilePreferenceStoreTest, ChangesReachTheFileOnSaveOrAtOnceWithAutoSave) {
  FilePreferenceStore store(file, clock);
  store.SetInt("daily_gem_buys", 1);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(store.IsDirty());
  ASSERT_TRUE(store.Save());
  EXPECT_THAT(ReadFile(file), HasSubstr("\"daily_gem_buys\": 1"));

  store.SetAutoSave(true);
  store.SetInt("daily_gem_buys", 2);
  EXPECT_THAT(ReadFile(file), HasSubstr("\"daily_gem_buys\": 2"));
  store.DeleteAll();
  // With auto-save on, DeleteAll writes an empty object at once; the file itself stays.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file)), nlohmann::json::object());
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"prefs.json"}) << "no temporary file left behind";
}

TEST_F(FilePreferenceStoreTest, UnsavedChangesAreWrittenWhenTheStoreCloses) {
  { FilePreferenceStore(file, clock).SetInt("sound_enabled_key", 0); }
  // The store above is a temporary that dies at the end of its statement without a Save, so its
  // closing must have written the 0. A lost value would show as the default 1.
  EXPECT_EQ(FilePreferenceStore(file, clock).GetInt("sound_enabled_key", 1), 0);
}

TEST_F(FilePreferenceStoreTest, FailedWriteKeepsThePreviousFileAndReportsIt) {
  FilePreferenceStore store(file, clock);
  store.SetInt("a", 1);
  ASSERT_TRUE(store.Save());
  LogCapture capture;
  {
    // A store whose folder is a file cannot write; it says so and keeps its changes pending.
    FilePreferenceStore blocked(file / "prefs.json", clock);
    blocked.SetInt("b", 2);
    EXPECT_FALSE(blocked.Save());
    EXPECT_TRUE(blocked.IsDirty());
  }
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Cannot save the preferences"));
  EXPECT_EQ(FilePreferenceStore(file, clock).GetInt("a"), 1);
}

TEST_F(FilePreferenceStoreTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  // Covers JSON cut short, valid JSON with an array at the top, and an empty file. Each round
  // needs its own folder because the clock is not advanced here, so the kept copies would
  // otherwise share one name.
  for (const std::string damaged : {"{\"key_tutor_finished\": 1,", "[1, 2, 3]", ""}) {
    TempDir here;
    const auto path = here / "prefs.json";
    WriteFile(path, damaged);
    LogCapture capture;
    FilePreferenceStore store(path, clock);
    EXPECT_FALSE(store.HasKey("key_tutor_finished"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, path.string()));
    const auto aside = here / ("prefs.json.damaged-" + std::to_string(clock.NowUtcSeconds()));
    ASSERT_TRUE(std::filesystem::exists(aside)) << damaged;
    EXPECT_EQ(ReadFile(aside), damaged);
    store.SetInt("key_tutor_finished", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(aside), damaged) << "the kept copy is never written over";
  }
}

TEST_F(FilePreferenceStoreTest, ValuesOfOtherKindsAreSkippedNotFatal) {
  // One unusable entry must not cost the others: the fraction 1.5 is dropped with a warning naming
  // its key, while the integer and the text still load.
  WriteFile(file, R"({"ok": 3, "real": 1.5, "list": [1], "text": "t"})");
  LogCapture capture;
  FilePreferenceStore store(file, clock);
  EXPECT_EQ(store.GetInt("ok"), 3);
  EXPECT_EQ(store.GetString("text"), "t");
  EXPECT_FALSE(store.HasKey("real"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"real\""));
}

}  // namespace
}  // namespace plumbelle
