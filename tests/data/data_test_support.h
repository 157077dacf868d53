// A whole start-up for the player-state tests: a real SQLite file in a temporary data directory under the
// local backend (optionally behind the failing/holding fake), the settings record, the save manager, the story
// store, the preferences and the player data service. Restart() builds everything again over the same files,
// as a new launch of the game would.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../platform/platform_test_support.h"
#include "core/game_settings.h"
#include "data/player_data.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "data/save_manager.h"
#include "data/shared_values.h"
#include "engine/rx/scheduler.h"
#include "engine/time/clock.h"
#include "platform/backend/fake_backend.h"
#include "platform/backend/local_backend.h"
#include "tasks/player_task_data.h"

namespace plumbelle::testing {

inline constexpr std::int64_t kTestNow = 1'773'144'000;  // 2026-03-10 12:00:00 UTC

// Built from the source directory given by the build, so the tests find the content whatever
// directory they are run from.
inline std::filesystem::path DataFixtureContentDir() {
  return std::filesystem::path(PLUMBELLE_SOURCE_DIR) / "tests" / "data" / "fixtures" / "content";
}

// Passes everything on and remembers the table ids of every random-table request.
class RecordingBackend final : public IBackend {
 public:
  // Keeps only a reference: the wrapped backend has to outlive this one.
  explicit RecordingBackend(IBackend& inner) : _inner(inner) {}
  std::vector<std::vector<std::string>> randomTableRequests;
  // One entry for each write that was asked for, including writes the inner backend goes on to
  // refuse.
  std::vector<UserData> updates;

  void LoginWithCustomId(const std::string& customId, std::function<void(const LoginResult&)> onSuccess,
                         BackendErrorCallback onError) override {
    _inner.LoginWithCustomId(customId, std::move(onSuccess), std::move(onError));
  }
  void GetCatalogItems(const std::string& version, std::function<void(const std::vector<CatalogItem>&)> onSuccess,
                       BackendErrorCallback onError) override {
    _inner.GetCatalogItems(version, std::move(onSuccess), std::move(onError));
  }
  void GetRandomResultTables(const std::vector<std::string>& tableIds,
                             std::function<void(const RandomResultTables&)> onSuccess,
                             BackendErrorCallback onError) override {
    // Recorded before the call is passed on, so a request that fails is counted as well. The retry
    // tests depend on this.
    randomTableRequests.push_back(tableIds);
    _inner.GetRandomResultTables(tableIds, std::move(onSuccess), std::move(onError));
  }
  void GetTitleData(std::function<void(const TitleData&)> onSuccess, BackendErrorCallback onError) override {
    _inner.GetTitleData(std::move(onSuccess), std::move(onError));
  }
  void GetUserData(const std::string& playerId, std::function<void(const UserData&)> onSuccess,
                   BackendErrorCallback onError) override {
    _inner.GetUserData(playerId, std::move(onSuccess), std::move(onError));
  }
  void UpdateUserData(const std::string& playerId, const UserData& entries, std::function<void()> onSuccess,
                      BackendErrorCallback onError) override {
    updates.push_back(entries);
    _inner.UpdateUserData(playerId, entries, std::move(onSuccess), std::move(onError));
  }
  void KeepDamagedEntry(const std::string& playerId, const std::string& key, const std::string& value,
                        const std::string& reason, std::function<void()> onSuccess,
                        BackendErrorCallback onError) override {
    _inner.KeepDamagedEntry(playerId, key, value, reason, std::move(onSuccess), std::move(onError));
  }

 private:
  IBackend& _inner;
};

struct DamagedRow {
  std::string playerId, key, value, reason;
  std::int64_t time = 0;
};

// Reads a table of the player database with the plain SQLite API, as someone inspecting the file would.
inline std::vector<DamagedRow> ReadDamagedRows(const std::filesystem::path& database) {
  std::vector<DamagedRow> rows;
  sqlite3* db = nullptr;
  // Read-only, so a missing database is an error and not a new empty file. SQLite can hand back a
  // handle even when opening fails, so it is closed on that path too.
  if (sqlite3_open_v2(database.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT player_id, key, value, reason, time FROM damaged_entries ORDER BY id", -1,
                         &stmt, nullptr) == SQLITE_OK) {
    auto text = [stmt](int column) {
      const unsigned char* t = sqlite3_column_text(stmt, column);
      // SQLite gives a null pointer for a NULL column, which must not reach the string
      // constructor.
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      rows.push_back({text(0), text(1), text(2), text(3), sqlite3_column_int64(stmt, 4)});
    }
  }
  // Does nothing for a statement that was never prepared. It has to come before the close, which
  // is refused while a statement is open.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

// Puts entries into the file behind the backend's back. The player_data table must already exist,
// and an entry with the same player and key is replaced.
inline void WriteEntriesDirectly(const std::filesystem::path& database, const std::string& playerId,
                                 const UserData& entries) {
  sqlite3* db = nullptr;
  sqlite3_open(database.string().c_str(), &db);
  for (const auto& [key, value] : entries) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO player_data(player_id, key, value, updated) VALUES(?, ?, ?, 0)",
                       -1, &stmt, nullptr);
    // SQLITE_TRANSIENT makes SQLite take its own copy. The length -1 reads up to the terminating
    // zero, so a value with a zero byte inside would be cut there.
    sqlite3_bind_text(stmt, 1, playerId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
}

class StartupRig {
 public:
  // Builds the backends but starts nothing. That leaves a test room to set failures, hooks,
  // pictures or a story request before it calls Start().
  explicit StartupRig(std::filesystem::path content = DataFixtureContentDir()) : _content(std::move(content)) {
    clock.Set(kTestNow);
    BuildBackend();
  }

  // Everything but the files and the preference store is built anew; PlayerData starts logging in.
  void Start(std::string deviceId = "device-1") {
    // The player service goes first because it refers to the others; the objects it was given must
    // still exist while it is destroyed.
    player.reset();
    taskData.reset();
    saveManager.reset();
    settings.reset();
    preferences.reset();
    settings = std::make_unique<GameSettings>();
    saveManager = std::make_unique<SaveManager>(Backend(), clock);
    taskData = std::make_unique<PlayerTaskData>(storyRequest ? storyRequest : DefaultStoryRequest());
    // Built over prefStore, which Start() leaves alone, so saved preferences are still there for
    // the new helper.
    preferences = std::make_unique<PreferenceHelper>(prefStore, clock, scheduler, shared);
    player = std::make_unique<PlayerData>(PlayerDataContext{
        .backend = Backend(),
        .gameSettings = *settings,
        .saveManager = *saveManager,
        .playerTaskData = *taskData,
        .preferences = *preferences,
        .clock = clock,
        .scheduler = scheduler,
        .deviceId = std::move(deviceId),
        .platformName = "Linux",
        .pictures = pictures,
        .hooks = hooks,
    });
  }

  // A new launch over the same database and preference file.
  void Restart() {
    // From the outside in: the player, then the recorder, the fake and the local backend, each of
    // which refers to the next. Failures set on the old fake and the recorded calls are gone
    // afterwards. Start() runs with its default device id, so the same player logs in again.
    player.reset();
    recording.reset();
    fake.reset();
    local.reset();
    BuildBackend();
    Start();
  }

  // Moves only the scheduler. The wall clock stays put, so times saved during start-up are still
  // exactly kTestNow.
  void Frames(int count = 10) {
    for (int i = 0; i < count; ++i) Frame(scheduler);
  }
  // Moves wall clock and game time together.
  void RunSeconds(double seconds) {
    // Tenths of a second, with any smaller part dropped: 3.05 gives 30 steps. The clock moves
    // before the scheduler in each step, so whatever the scheduler runs sees the new time.
    const int steps = static_cast<int>(seconds * 10);
    for (int i = 0; i < steps; ++i) {
      clock.AdvanceFractional(0.1);
      scheduler.Advance(0.1);
    }
  }
  bool StartAndWaitReady() {
    Start();
    // Gives up after 60 frames, so a start-up that hangs makes the test fail and not run for ever.
    for (int i = 0; i < 60 && !player->IsDataReady(); ++i) Frame(scheduler);
    return player->IsDataReady();
  }

  IBackend& Backend() { return *recording; }
  std::filesystem::path DatabasePath() const { return dir / PlayerDatabase::kFileName; }
  // Only valid while the service holds a state: after Start(), and not after ClearState().
  GameState& State() { return *player->GetCurrentState(); }
  // What is saved now, read through a fresh backend session (another launch looking at the same file).
  UserData SavedEntries() {
    FakeClock otherClock(kTestNow);
    rx::Scheduler otherScheduler;
    LocalBackend other(otherScheduler, otherClock, {_content, dir.Path()});
    std::optional<UserData> result;
    other.LoginWithCustomId(player->CustomId(), [&](const LoginResult& login) {
      other.GetUserData(login.PlayerId, [&](const UserData& d) { result = d; }, [](const BackendError&) {});
    }, [](const BackendError&) {});
    // Answers arrive through the scheduler, so a few steps are needed. This session has a
    // scheduler of its own, and reading the file does not move the rig on.
    for (int i = 0; i < 5; ++i) otherScheduler.Advance(0.02);
    // An empty map when the login or the read failed; a test that then asks for an entry with at()
    // fails there.
    return result.value_or(UserData{});
  }

  // The order of these members matters. They are destroyed from the bottom up, so the services go
  // before the backends, the backends before the scheduler and clock, and the directory last.
  TempDir dir;
  FakeClock clock;
  rx::Scheduler scheduler;
  MemoryPreferenceStore prefStore;
  SharedValues shared;
  std::unique_ptr<LocalBackend> local;
  std::unique_ptr<FakeBackend> fake;
  std::unique_ptr<RecordingBackend> recording;
  std::unique_ptr<GameSettings> settings;
  std::unique_ptr<SaveManager> saveManager;
  std::unique_ptr<PlayerTaskData> taskData;
  std::unique_ptr<PreferenceHelper> preferences;
  std::unique_ptr<PlayerData> player;
  PlayerTaskData::CatalogRequest storyRequest;  // empty: the story comes from the backend
  IPictureLibrary* pictures = nullptr;
  PlayerDataHooks hooks;

 private:
  // Calls run from the recorder through the fake to the local backend. With the recorder
  // outermost, calls the fake fails are seen too.
  void BuildBackend() {
    local = std::make_unique<LocalBackend>(scheduler, clock, LocalBackendOptions{_content, dir.Path()});
    fake = std::make_unique<FakeBackend>(*local, scheduler);
    recording = std::make_unique<RecordingBackend>(*fake);
  }
  PlayerTaskData::CatalogRequest DefaultStoryRequest() {
    // Looks the backend up when the story is requested, not when this function is made, and turns
    // the backend's error into the plain text the story store expects.
    return [this](const std::string& version, PlayerTaskData::CatalogItemsHandler onItems,
                  PlayerTaskData::CatalogErrorHandler onError) {
      Backend().GetCatalogItems(version, std::move(onItems), [onError](const BackendError& error) {
        onError(error.Report());
      });
    };
  }

  std::filesystem::path _content;
};

}  // namespace plumbelle::testing
