// Cost of the order tracker's work during play: relaying board changes to the item info bar over a full
// 7 x 9 board, numbering today's orders against catalogues of growing size, and a whole story of twelve days
// handed in order by order.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_settings.h"
#include "core/merge_core.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "engine/random/random.h"
#include "tasks/tasks_core.h"

namespace plumbelle {
namespace {

class ZeroRandom final : public Random {
 public:
  int Next(int) override { return 0; }
};

CatalogItem Item(const char* itemClass, const nlohmann::ordered_json& customData) {
  CatalogItem item;
  item.ItemClass = itemClass;
  item.CustomData = customData.dump();
  return item;
}

// Twelve days; each opens `chains` orders whose follow-ups run `chainLength` deep, and asks for all of them.
// `extraOrders` pad the catalogue with orders no day opens.
std::vector<CatalogItem> StoryCatalogue(int chains, int chainLength, int extraOrders) {
  std::vector<CatalogItem> items;
  for (int day = 1; day <= 12; ++day) {
    std::vector<std::string> initial;
    for (int chain = 0; chain < chains; ++chain) {
      for (int step = 0; step < chainLength; ++step) {
        TaskData task;
        task.id = "Task" + std::to_string(day) + "0" + std::to_string(chain) + "0" + std::to_string(step);
        task.character = static_cast<Character>(1 + chain % 6);
        if (step + 1 < chainLength)
          task.nextTasksIds = {"Task" + std::to_string(day) + "0" + std::to_string(chain) + "0" +
                               std::to_string(step + 1)};
        if (step == 0) initial.push_back(task.id);
        items.push_back(Item("Task", nlohmann::ordered_json(task)));
      }
    }
    items.push_back(Item(
        "Day",
        {{"id", std::to_string(day)}, {"initialDayTasks", initial}, {"requiredToComplete", chains * chainLength}}));
  }
  for (int i = 0; i < extraOrders; ++i) {
    TaskData task;
    task.id = "Task9" + std::to_string(i);
    items.push_back(Item("Task", nlohmann::ordered_json(task)));
  }
  return items;
}

struct Scene {
  Scene() {
    preferences.SetInt("key_tutor_finished", 1);
    board.tableIds = BoardGrid(GameBoardState::kColumns, GameBoardState::kRows);
    core.Init(board, settings);
    for (int x = 0; x < GameBoardState::kColumns; ++x) {
      for (int y = 0; y < GameBoardState::kRows; ++y) {
        auto element = std::make_shared<ElementData>();
        element->key = static_cast<ElementKey>(x + y % 3);
        element->level = 1 + y % 4;
        element->xIndex = x;
        element->yIndex = y;
        element->boardId = static_cast<int>(board.elements.size());
        element->isBubble = (x + y) % 17 == 0;
        board.elements.push_back(element);
        board.tableIds(x, y) = element->boardId;
      }
    }
  }
  ZeroRandom random;
  GameSettings settings{&random};
  MemoryPreferenceStore preferences;
  StoredTutorialProgress tutorial{preferences};
  GameBoardState board;
  MergeCore core{random, tutorial};
};

// Every item of a full board leaves and comes back, and every one is merged once, with the info bar listening.
void BM_BoardChangeRelayFullBoard(benchmark::State& state) {
  Scene scene;
  PlayerTaskData store;
  store.Load(StoryCatalogue(3, 3, 0));
  TasksCore tasks(scene.core, store);
  auto record = std::make_shared<TaskGameState>();
  tasks.Init(record);
  std::int64_t heard = 0;
  auto listening = tasks.OnBoardChange.Subscribe([&](const BoardChange& c) { heard += c.requirement.quantity; });
  for (auto _ : state) {
    for (const auto& element : scene.board.elements) {
      tasks.HandleDespawn(element);
      tasks.HandleSpawn(element);
      tasks.HandleMerged(element, element, element);
    }
  }
  listening.Dispose();
  benchmark::DoNotOptimize(heard);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scene.board.elements.size()) * 3);
}
BENCHMARK(BM_BoardChangeRelayFullBoard);

// Renumbering today's orders (start of a day, and after every hand-in with follow-ups) against a catalogue
// of the given number of orders.
void BM_NumberTodaysOrders(benchmark::State& state) {
  Scene scene;
  PlayerTaskData store;
  const int extra = static_cast<int>(state.range(0)) - 12 * 5 * 2;
  store.Load(StoryCatalogue(5, 2, extra > 0 ? extra : 0));
  TasksCore tasks(scene.core, store);
  auto record = std::make_shared<TaskGameState>();
  record->currentDay = store.GetDayById("6");
  record->currentTasks = {"Task6000", "Task6010", "Task6020", "Task6030", "Task6040"};
  record->currentCompletedTasks = {"Task6001", "Task6011"};
  record->currentCompleted = 2;
  tasks.Init(record);
  for (auto _ : state) {
    tasks.OnNewDayInit();
    benchmark::DoNotOptimize(tasks.GetCurrentUnlockedTaskData().size());
  }
  state.counters["orders_in_catalogue"] = static_cast<double>(store.tasks().size());
}
BENCHMARK(BM_NumberTodaysOrders)->Arg(128)->Arg(512)->Arg(2048);

// A whole story: every order of each of the twelve days handed in, each with its follow-up, and each day
// rolled over when its count is reached, as the task list drives it.
void BM_TwelveDaysOfOrders(benchmark::State& state) {
  Scene scene;
  PlayerTaskData store;
  store.Load(StoryCatalogue(4, 3, 200));
  TasksCore tasks(scene.core, store);
  std::int64_t handedIn = 0;
  for (auto _ : state) {
    auto record = std::make_shared<TaskGameState>();
    record->currentDay = store.GetDayById("1");
    record->currentTasks = record->currentDay.initialDayTasks;
    tasks.Init(record);
    for (int day = 1; day <= 12; ++day) {
      while (record->currentCompleted < record->currentDay.requiredToComplete) {
        const TaskData* next = tasks.GetCurrentUnlockedTaskData().rbegin()->second;
        tasks.CompleteTask(*next, 0);
        tasks.OnNewDayInit();
        ++handedIn;
      }
      tasks.DayRollOver();
    }
  }
  state.SetItemsProcessed(handedIn);
  state.counters["orders_per_story"] = static_cast<double>(handedIn) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TwelveDaysOfOrders);

}  // namespace
}  // namespace plumbelle
