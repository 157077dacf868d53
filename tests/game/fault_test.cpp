// The real executable against the faults a player's machine has: a database another program holds locked at
// start, a read-only data directory, a full disk, a database replaced by something else, no content, and a
// second instance on the same data directory. None may crash or hang; each says what is wrong and where.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <functional>
#include <limits>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "data/preference_helper.h"
#include "engine/time/clock.h"
#include "game_process.h"
#include "platform/backend/player_database.h"
#include "platform/platform_test_support.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/system/instance_lock.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;
using namespace plumbelle::testing;


class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(GameProcess::Executable())) GTEST_SKIP() << "the game executable is not built";
    fs::create_directories(Data());
  }
  void TearDown() override {
    if (_mounted) ::umount2(Data().c_str(), MNT_DETACH);
  }
  fs::path Data() const { return dir / "data"; }
  fs::path Db() const { return Data() / PlayerDatabase::kFileName; }

  // A small tmpfs as the data directory, where the machine lets the test mount one.
  bool MountSmallDisk(const char* size) {
    _mounted = ::mount("tmpfs", Data().c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    return _mounted;
  }
  bool RemountReadOnly() {
    return _mounted && ::mount("tmpfs", Data().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  void FillDisk() {
    std::ofstream filler(Data() / "filler", std::ios::binary);
    const std::string block(64 * 1024, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  void FirstStart() {
    FakeClock clock(kGameStart);
    FilePreferenceStore prefs(Data() / FilePreferenceStore::kFileName, clock);
    prefs.SetInt(TutorialPreferences::kTutorFinished, 1);
    ASSERT_TRUE(prefs.Save());
    ASSERT_EQ(Run("first", kFirstStartScript), 0) << Log("first");
  }
  // Plays `script`; its exit code, -1 for a crash or a run longer than 60 s.
  int Run(const std::string& name, const std::string& script, std::vector<std::string> extra = {}) {
    std::ofstream(dir / (name + ".txt")) << script;
    GameProcess game(Data(), dir / (name + ".txt"), kGameStart + 600, dir / (name + ".log"), std::move(extra));
    return game.ExitCode(60);
  }
  std::string Log(const std::string& name) { return ReadWholeFile(dir / (name + ".log")); }
  // Runs a while headless and returns the state dump it wrote (null when it wrote none).
  nlohmann::json RunAndDump(const std::string& name, double seconds, std::vector<std::string> extra = {}) {
    const fs::path dump = dir / (name + ".json");
    const int code = Run(name, "wait " + std::to_string(seconds) + "\ndump " + dump.string() + "\nquit\n",
                         std::move(extra));
    EXPECT_EQ(code, 0) << Log(name);
    std::ifstream in(dump);
    return in ? nlohmann::json::parse(in) : nlohmann::json();
  }
  // Writes one saved entry straight into the database file, as a damaged or hostile save would hold it.
  void SetSavedEntry(const std::string& key, const std::string& value) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE player_data SET value = ?2 WHERE key = ?1", -1, &update, nullptr);
    sqlite3_bind_text(update, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(update, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(update);
    EXPECT_EQ(sqlite3_changes(db), 1) << key;
    sqlite3_close(db);
  }
  void SetPreference(const std::string& key, std::int64_t value) {
    FakeClock clock(kGameStart);
    FilePreferenceStore prefs(Data() / FilePreferenceStore::kFileName, clock);
    prefs.SetInt(key, value);
    ASSERT_TRUE(prefs.Save());
  }
  // A game that stays on the data directory (paused) and holds its lock; null when it never took it.
  std::unique_ptr<GameProcess> StartFirstInstance() {
    FirstStart();
    std::ofstream(dir / "stay.txt") << "pause\nwait 604800\n";
    auto first = std::make_unique<GameProcess>(Data(), dir / "stay.txt", kGameStart + 600, dir / "stay.log");
    const auto lock = Data() / InstanceLock::kFileName;
    const std::string holder = std::to_string(first->Pid()) + "\n";
    for (int i = 0; i < 1000 && ReadWholeFile(lock) != holder; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ReadWholeFile(lock), holder);
    return ReadWholeFile(lock) == holder ? std::move(first) : nullptr;
  }
  void ExpectSecondInstanceRefused(const GameProcess& first) {
    EXPECT_EQ(Run("second", "wait 3\nquit\n"), 1) << Log("second");
    EXPECT_NE(Log("second").find("Another Plumbelle (process " + std::to_string(first.Pid()) + ") is using"),
              std::string::npos)
        << Log("second");
  }
  static std::string ProblemShown(const nlohmann::json& dump) {
    const auto& texts = dump["texts"];
    return texts.contains("Problem/Text") ? texts["Problem/Text"].get<std::string>() : "";
  }

  TempDir dir;
  bool _mounted = false;
};

TEST_F(Faults, ADatabaseLockedForAWhileAtStartIsWaitedForAndTheGameStarts) {
  FirstStart();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Db().c_str(), &other), SQLITE_OK);
  // As a backup tool would: nobody else may read or write until it is done.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                                "UPDATE players SET custom_id = custom_id;", nullptr, nullptr, nullptr), SQLITE_OK);
  // Held for 2.3 s, and at least until the game has run into it once (a slow machine may start it late).
  std::thread release([this, other] {
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 3000 && Log("locked").find("locked") == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_until(started + std::chrono::milliseconds(2300));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  });
  const auto dump = RunAndDump("locked", 40);
  release.join();
  EXPECT_EQ(dump["scene"], "GameScene") << Log("locked");
  EXPECT_NE(Log("locked").find("locked"), std::string::npos) << "the log has the details";
}

TEST_F(Faults, AReadOnlyDataDirectoryIsNamedOnTheLoadingScreen) {
  if (!MountSmallDisk("4m")) GTEST_SKIP() << "SKIPPED LOUDLY: this machine does not let the test mount a tmpfs";
  FirstStart();
  for (const char* journal : {"-wal", "-shm"}) fs::remove(Db().string() + journal);
  ASSERT_TRUE(RemountReadOnly());
  const auto dump = RunAndDump("readonly", 10);
  const std::string shown = ProblemShown(dump);
  EXPECT_NE(shown.find("cannot be opened"), std::string::npos) << shown << Log("readonly");
  EXPECT_NE(shown.find(Db().string()), std::string::npos) << shown;
}

TEST_F(Faults, AFullDiskIsNamedOnTheLoadingScreenAndNothingSavedIsLost) {
  if (!MountSmallDisk("2m")) GTEST_SKIP() << "SKIPPED LOUDLY: this machine does not let the test mount a tmpfs";
  FirstStart();
  const auto before = RunAndDump("before", 3);
  ASSERT_EQ(before["scene"], "GameScene") << Log("before");
  FillDisk();
  // The database cannot even be opened for reading (its shared-memory file needs room): the game waits on
  // the loading screen, says what is wrong and where, and quits cleanly.
  const std::string shown = ProblemShown(RunAndDump("full", 10));
  EXPECT_NE(shown.find(Db().string()), std::string::npos) << shown << Log("full");
  fs::remove(Data() / "filler");
  const auto after = RunAndDump("after", 3);
  EXPECT_EQ(after["scene"], "GameScene") << Log("after");
  EXPECT_EQ(after["board"]["elements"], before["board"]["elements"]) << "the last save is whole";
  EXPECT_EQ(after["counters"], before["counters"]);
}

TEST_F(Faults, MissingContentIsNamedOnTheLoadingScreen) {
  const fs::path nowhere = dir / "no-content";
  const auto dump = RunAndDump("nocontent", 10, {"--content", nowhere.string()});
  const std::string shown = ProblemShown(dump);
  EXPECT_NE(shown.find("content"), std::string::npos) << shown;
  EXPECT_NE(shown.find(nowhere.string()), std::string::npos) << shown;
  EXPECT_EQ(dump["scene"], "LoadingScene");
}

TEST_F(Faults, ADatabaseReplacedByGarbageIsKeptAsideAndANewGameStartsFull) {
  FirstStart();
  for (const char* journal : {"-wal", "-shm"}) fs::remove(Db().string() + journal);
  const std::string garbage = std::string(8192, '\x7f') + "holiday photos\n";
  std::ofstream(Db(), std::ios::binary | std::ios::trunc) << garbage;
  const auto dump = RunAndDump("garbage", 8);
  EXPECT_EQ(dump["scene"], "GameScene") << Log("garbage");
  EXPECT_EQ(dump["counters"]["energy"], 100);
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(Data())) {
    if (entry.path().filename().string().starts_with("plumbelle.db.damaged-")) {
      ++kept;
      EXPECT_EQ(ReadWholeFile(entry.path()), garbage);
    }
  }
  EXPECT_EQ(kept, 1);
  // Said once, with where the old file is.
  const std::string notice = dump["texts"].value("SaveNotice/Text", "");
  EXPECT_NE(notice.find("could not be read, so a new game has started"), std::string::npos) << notice;
  EXPECT_NE(notice.find((Data() / "plumbelle.db.damaged-").string()), std::string::npos) << notice;
  EXPECT_FALSE(RunAndDump("garbage-again", 8)["texts"].contains("SaveNotice/Text"));
}

// The disk fills up during play: a small notice says that progress is not being saved and why, play goes
// on, and the notice goes once a save passes again. PLUMBELLE_SAVE_NOTICE_SHOTS=FOLDER:WIDTHxHEIGHT takes a
// screenshot of the notice.
TEST_F(Faults, WhileSavesFailASmallNoticeSaysWhyAndGoesOnceASavePasses) {
  if (!MountSmallDisk("8m")) GTEST_SKIP() << "SKIPPED LOUDLY: this machine does not let the test mount a tmpfs";
  FirstStart();
  const fs::path full = dir / "full", freed = dir / "freed";
  const fs::path before = dir / "before.json", failing = dir / "failing.json", after = dir / "after.json";
  std::string shots;
  std::vector<std::string> extra;
  if (const char* folder = std::getenv("PLUMBELLE_SAVE_NOTICE_SHOTS")) {  // FOLDER:WIDTHxHEIGHT
    const std::string spec = folder;
    const std::string size = spec.substr(spec.rfind(':') + 1);
    shots = "screenshot " + (fs::path(spec.substr(0, spec.rfind(':'))) / ("save_notice_disk_full_" + size + ".png")).string() + "\n";
    extra = {"--screenshot-size", size};
  }
  std::ofstream(dir / "play.txt") << "wait 3\ndump " << before.string() << "\nawait-file " << full.string()
                                   << "\ngive Cafe 1\nwait 4\ndump " << failing.string() << "\n" << shots
                                   << "await-file " << freed.string() << "\nwait 4\ndump " << after.string()
                                   << "\nquit\n";
  GameProcess game(Data(), dir / "play.txt", kGameStart + 600, dir / "play.log", extra);
  ASSERT_TRUE(WaitForFile(before, 60)) << ReadWholeFile(dir / "play.log");
  FillDisk();
  std::ofstream(full) << "\n";
  ASSERT_TRUE(WaitForFile(failing, 60)) << ReadWholeFile(dir / "play.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the dump is written whole
  fs::remove(Data() / "filler");
  std::ofstream(freed) << "\n";
  ASSERT_EQ(game.ExitCode(60), 0) << ReadWholeFile(dir / "play.log");

  const auto shown = nlohmann::json::parse(ReadWholeFile(failing));
  EXPECT_EQ(shown["texts"].value("SaveNotice/Text", ""), "Progress isn't being saved: the disk is full")
      << ReadWholeFile(dir / "play.log");
  EXPECT_EQ(shown["scene"], "GameScene");
  EXPECT_EQ(shown["screens"], nlohmann::json::array()) << "nothing stops play";
  EXPECT_NE(ReadWholeFile(dir / "play.log").find("the disk is full"), std::string::npos);
  const auto passed = nlohmann::json::parse(ReadWholeFile(after));
  EXPECT_FALSE(passed["texts"].contains("SaveNotice/Text")) << passed["texts"].dump();
  EXPECT_EQ(passed["saveDue"], false);
}

TEST_F(Faults, ASecondInstanceOnTheSameDataSaysSoAndStops) {
  const auto first = StartFirstInstance();
  ASSERT_TRUE(first);
  ExpectSecondInstanceRefused(*first);
  first->Signal(SIGTERM);
  EXPECT_EQ(first->ExitCode(30), 0) << ReadWholeFile(dir / "stay.log");
  // Once the first is gone the data directory is free again.
  EXPECT_EQ(Run("third", "wait 3\nquit\n"), 0) << Log("third");
}

// A lock file the second instance may not write (here: bind-mounted read-only over itself, which refuses even
// root) is still the first instance's lock.
TEST_F(Faults, ASecondInstanceIsRefusedAlsoWhenTheLockFileIsNotWritable) {
  const auto first = StartFirstInstance();
  ASSERT_TRUE(first);
  const auto lock = Data() / InstanceLock::kFileName;
  if (::mount(lock.c_str(), lock.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "SKIPPED LOUDLY: this machine does not let the test bind-mount a file";
  }
  const bool readOnly = ::mount(nullptr, lock.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  if (readOnly) ExpectSecondInstanceRefused(*first);
  ::umount2(lock.c_str(), MNT_DETACH);
  ASSERT_TRUE(readOnly);
  first->Signal(SIGTERM);
  EXPECT_EQ(first->ExitCode(30), 0) << ReadWholeFile(dir / "stay.log");
}

// The preferences lost or damaged under a player who is past the tutorial (level 2, still on the first
// orders): the saved game says so, and the tutorial does not start again.
TEST_F(Faults, LostOrDamagedPreferencesNeverSendAPlayedGameBackIntoTheTutorial) {
  FirstStart();
  SetSavedEntry("level", "2");
  const fs::path prefs = Data() / FilePreferenceStore::kFileName;
  for (const char* damage : {"lost", "damaged"}) {
    if (std::string(damage) == "lost") {
      fs::remove(prefs);
    } else {
      std::ofstream(prefs, std::ios::trunc) << "{\"key_tutor_finished\": ";
    }
    // The terms were agreed to on this device as a preference too: they are asked for again.
    const fs::path dumpFile = dir / (std::string(damage) + ".json");
    ASSERT_EQ(Run(damage, "wait 2\npress Screens/ConsentDialog/Panel/Accept\nwait 4\ndump " + dumpFile.string() +
                              "\nquit\n"),
              0)
        << Log(damage);
    const auto dump = nlohmann::json::parse(ReadWholeFile(dumpFile));
    EXPECT_EQ(dump["scene"], "GameScene") << damage << "\n" << Log(damage);
    EXPECT_NE(dump["tutorialStep"], 1) << damage << "\n" << Log(damage);
    EXPECT_EQ(dump["counters"]["level"], 2) << damage;
    FakeClock clock(kGameStart);
    EXPECT_EQ(FilePreferenceStore(prefs, clock).GetInt(TutorialPreferences::kTutorFinished, 0), 1) << damage;
  }
}

// Content the content checker refuses is refused by the game at start too, with the file and what in it is
// wrong (one validation for both).
TEST_F(Faults, ContentTheCheckerRefusesIsRefusedAtStartNamingTheFileAndField) {
  struct Case {
    const char* what;
    const char* file;
    std::function<void(nlohmann::json&)> damage;
    const char* named;  // what the message must say
  };
  const Case cases[] = {
      {"a gem pack without its gems", "title_data/shop_items.json",
       [](nlohmann::json& j) { j["shop_items"][0]["gem_income"] = -30; },
       "title_data/shop_items.json [com.android.gems.small]: must be an \"iap\" row with key 0 and a gem income"},
  };
  for (const Case& c : cases) {
    const fs::path content = dir / "content";
    fs::remove_all(content);
    fs::copy(fs::path(PLUMBELLE_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    auto document = nlohmann::json::parse(ReadWholeFile(content / c.file));
    c.damage(document);
    std::ofstream(content / c.file, std::ios::trunc) << document.dump(2);
    EXPECT_EQ(Run("content", "wait 3\nquit\n", {"--content", content.string()}), 1) << c.what << "\n" << Log("content");
    EXPECT_NE(Log("content").find(c.named), std::string::npos) << c.what << "\n" << Log("content");
    fs::remove(dir / "content.log");
  }
}

// Values play never makes, in a save or the preferences: each is logged as damaged and clamped, and the
// energy counts on from a sound value (the game starts 600 s after the energy time of the first case).
TEST_F(Faults, OutOfRangeEnergyAndEnergyTimeAreLoggedAndClamped) {
  struct Case {
    const char* what;
    const char* energy;
    std::int64_t energyTime;
    int energyAfter;  // 10 s into the game
  };
  const Case cases[] = {
      {"the lowest energy, ten minutes of refill", "-2147483648", kGameStart, 5},
      {"an energy time at the end of time", "40", std::numeric_limits<std::int64_t>::max(), 40},
      {"an energy time before the beginning of time", "40", std::numeric_limits<std::int64_t>::min(), 40},
  };
  FirstStart();
  const fs::path firstData = dir / "first-data";
  fs::copy(Data(), firstData, fs::copy_options::recursive);
  for (const Case& c : cases) {
    fs::remove_all(Data());
    fs::copy(firstData, Data(), fs::copy_options::recursive);
    SetSavedEntry("energy", c.energy);
    SetPreference(PreferenceHelper::kLastEnergyTime, c.energyTime);
    const auto dump = RunAndDump("damaged", 10);
    EXPECT_EQ(dump["counters"]["energy"], c.energyAfter) << c.what << "\n" << Log("damaged");
    EXPECT_NE(Log("damaged").find("out of range"), std::string::npos) << c.what << "\n" << Log("damaged");
    fs::remove(dir / "damaged.log");
  }
}

}  // namespace
}  // namespace plumbelle
