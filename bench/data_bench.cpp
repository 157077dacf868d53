// Player state: writing and reading a full board's save entries, saving it to the SQLite file, and the whole
// start-up chain (login, state, catalogue, random tables, settings tables, story) on the local backend over the
// game's real content.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game_settings.h"
#include "data/player_data.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "data/save_manager.h"
#include "data/shared_values.h"
#include "engine/log/log.h"
#include "engine/rx/scheduler.h"
#include "engine/time/clock.h"
#include "platform/backend/local_backend.h"
#include "tasks/player_task_data.h"

namespace plumbelle {
namespace {

constexpr std::int64_t kNow = 1'773'144'000;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plumbelle-data-bench-XXXXXX").string();
    _path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

std::filesystem::path ContentDir() { return std::filesystem::path(PLUMBELLE_SOURCE_DIR) / "content"; }

// Every cell taken: sources cooling down, crates with their tables, every fifth item a mystery box.
GameStatePtr FullBoardState() {
  auto state = std::make_shared<GameState>();
  state->level.SetValueSilently(12);
  state->gems.SetValueSilently(345);
  state->gold.SetValueSilently(12'000);
  state->energy.SetValueSilently(87);
  state->exp.SetValueSilently(64);
  state->gameBoard = std::make_shared<GameBoardState>();
  int id = 0;
  for (int x = 0; x < GameBoardState::kColumns; ++x) {
    for (int y = 0; y < GameBoardState::kRows; ++y) {
      auto e = std::make_shared<ElementData>();
      e->key = static_cast<ElementKey>(11 + id % 15);
      e->level = 1 + id % 8;
      e->maxLevel = 10;
      e->xIndex = x;
      e->yIndex = y;
      e->boardId = id;
      e->isSource = id % 3 == 0;
      e->spawnsToCooldown = 24;
      e->availableTaps = 11;
      e->isCoolingDown = id % 6 == 0;
      e->unlockingStartTime = static_cast<std::int32_t>(kNow - 100);
      e->crateLinkedTable = id % 4 == 0 ? "food_crate_table_" + std::to_string(id) : "";
      if (id % 5 == 0) {
        e->mysteryData = std::make_shared<MysteryData>();
        e->mysteryData->linkedTable = "yellow_mystery_box_explevel_" + std::to_string(id % 17);
        e->mysteryData->level = id % 17;
        e->mysteryData->cooldown = 300;
        e->mysteryData->isLocked = true;
      }
      state->gameBoard->elements.push_back(e);
      ++id;
    }
  }
  state->extraData = std::make_shared<PlayerExtraData>();
  state->extraData->availableElementsPool.emplace();
  for (int i = 0; i < 12; ++i) state->extraData->availableElementsPool->push_back({i, "gold_level_1", "piggy"});
  state->extraData->unlockedElementsList = std::vector<std::string>(80, "bakery1_whisk");
  state->extraData->unlockedLevelMilestones = {3, 5, 7, 9};
  state->taskGameState = std::make_shared<TaskGameState>();
  return state;
}

// A save manager needs a backend only to talk to it; these benchmarks never do.
struct Offline {
  Offline() : backend(scheduler, clock, {ContentDir(), dir.Path()}), saveManager(backend, clock) {}
  TempDir dir;
  FakeClock clock{kNow};
  rx::Scheduler scheduler;
  LocalBackend backend;
  SaveManager saveManager;
};

void BM_SerialiseFullBoardSave(benchmark::State& st) {
  Offline offline;
  const GameStatePtr state = FullBoardState();
  std::size_t bytes = 0;
  for (auto _ : st) {
    UserData entries = offline.saveManager.ParseGameStateToRemoteEntries(*state);
    bytes = 0;
    for (const auto& [key, value] : entries) bytes += key.size() + value.size();
    benchmark::DoNotOptimize(entries);
  }
  st.counters["entry_bytes"] = static_cast<double>(bytes);
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * bytes));
}
BENCHMARK(BM_SerialiseFullBoardSave)->Unit(benchmark::kMicrosecond);

void BM_DeserialiseAndValidateFullBoardSave(benchmark::State& st) {
  Offline offline;
  GameSettings settings;
  const UserData entries = offline.saveManager.ParseGameStateToRemoteEntries(*FullBoardState());
  for (auto _ : st) {
    GameStatePtr state = offline.saveManager.ParseRemoteGameState(entries);
    SaveManager::ValidateInfo(*state, settings);
    benchmark::DoNotOptimize(state);
  }
}
BENCHMARK(BM_DeserialiseAndValidateFullBoardSave)->Unit(benchmark::kMicrosecond);

// One whole launch: everything built, the chain run frame by frame until data ready.
struct Launch {
  Launch(const std::filesystem::path& dataDir, rx::Scheduler& scheduler, FakeClock& clock, IPreferenceStore& prefs,
         SharedValues& shared)
      : backend(scheduler, clock, {ContentDir(), dataDir}),
        saveManager(backend, clock),
        taskData([this](const std::string& version, PlayerTaskData::CatalogItemsHandler onItems,
                        PlayerTaskData::CatalogErrorHandler onError) {
          backend.GetCatalogItems(version, std::move(onItems),
                                  [onError](const BackendError& e) { onError(e.Report()); });
        }),
        preferences(prefs, clock, scheduler, shared),
        player(PlayerDataContext{.backend = backend,
                                 .gameSettings = settings,
                                 .saveManager = saveManager,
                                 .playerTaskData = taskData,
                                 .preferences = preferences,
                                 .clock = clock,
                                 .scheduler = scheduler,
                                 .deviceId = "bench-device",
                                 .platformName = "Linux"}) {}
  LocalBackend backend;
  GameSettings settings;
  SaveManager saveManager;
  PlayerTaskData taskData;
  PreferenceHelper preferences;
  PlayerData player;
};

void BM_StartUpChainOnLocalBackend(benchmark::State& st) {
  TempDir dir;
  FakeClock clock{kNow};
  MemoryPreferenceStore prefs;
  SharedValues shared;
  LogCapture quiet;  // the content's own warnings are not what is measured
  int frames = 0;
  for (auto _ : st) {
    rx::Scheduler scheduler;
    Launch launch(dir.Path(), scheduler, clock, prefs, shared);
    frames = 0;
    while (!launch.player.IsDataReady() && frames < 100) {
      scheduler.Advance(1.0 / 60.0);
      ++frames;
    }
    if (!launch.player.IsDataReady()) st.SkipWithError("the start-up chain did not finish");
  }
  st.counters["frames"] = frames;
}
BENCHMARK(BM_StartUpChainOnLocalBackend)->Unit(benchmark::kMillisecond);

// A save in play: the state is already stored; one item changed level and a second passed.
struct SavingLaunch {
  SavingLaunch() : launch(dir.Path(), scheduler, clock, prefs, shared) {
    for (int i = 0; i < 100 && !launch.player.IsDataReady(); ++i) scheduler.Advance(1.0 / 60.0);
    launch.saveManager.SaveCurrentData(*state);
    scheduler.Advance(1.0 / 60.0);
  }
  TempDir dir;
  FakeClock clock{kNow};
  MemoryPreferenceStore prefs;
  SharedValues shared;
  rx::Scheduler scheduler;
  LogCapture quiet;
  Launch launch;
  GameStatePtr state = FullBoardState();
};

// Every entry written whole into SQLite, as a first save does.
void BM_SaveFullBoardToSqlite(benchmark::State& st) {
  SavingLaunch saving;
  for (auto _ : st) {
    saving.launch.saveManager.SetUserData(saving.launch.saveManager.ParseGameStateToRemoteEntries(*saving.state));
    saving.scheduler.Advance(1.0 / 60.0);  // the answer of the write
  }
}
BENCHMARK(BM_SaveFullBoardToSqlite)->Unit(benchmark::kMicrosecond);

// The usual save: one item changed, so the board and the time entries are written, nothing else.
void BM_SaveOneChangedItemToSqlite(benchmark::State& st) {
  SavingLaunch saving;
  ElementData& item = *saving.state->gameBoard->elements[30];
  for (auto _ : st) {
    item.level = item.level % 8 + 1;
    saving.clock.Advance(1);
    saving.launch.saveManager.SaveCurrentData(*saving.state);
    saving.scheduler.Advance(1.0 / 60.0);  // the answer of the write
  }
}
BENCHMARK(BM_SaveOneChangedItemToSqlite)->Unit(benchmark::kMicrosecond);

// A durable save, as after a purchase: the frame commits and hands the sync (the disk's flushes) to the sync
// worker, which runs beside the frames; what is timed is the main thread's part.
void BM_DurableSaveOnTheMainThread(benchmark::State& st) {
  SavingLaunch saving;
  ElementData& item = *saving.state->gameBoard->elements[30];
  for (auto _ : st) {
    item.level = item.level % 8 + 1;
    saving.clock.Advance(1);
    saving.launch.saveManager.SaveCurrentData(*saving.state, {}, {}, /*durably=*/true);
    saving.scheduler.Advance(1.0 / 60.0);  // the answer of the write, and the sync asked for
  }
}
BENCHMARK(BM_DurableSaveOnTheMainThread)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace plumbelle
