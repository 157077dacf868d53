// A small story on a real board for the order screens' logic: Valery's chain A1 -> A2 (with a follow-up),
// Marcus's single order B1 asking for gold and two items, and day records "1" to "3".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "data/game_state.h"
#include "tasks/player_task_data.h"
#include "tasks/tasks_core.h"

namespace plumbelle::test {

// Wraps a record the way the catalogue delivers it, with the custom data as JSON text rather than
// an object. ItemId is the same for all of them, so records differ only by ItemClass and by the
// "id" inside the custom data.
inline CatalogItem StoryItem(std::string itemClass, const nlohmann::ordered_json& customData) {
  CatalogItem item;
  item.ItemId = "item";
  item.ItemClass = std::move(itemClass);
  item.CustomData = customData.dump();
  return item;
}

// Builds one requirement entry. Its field names differ from a reward's: "level" and "quantity"
// here, "rewardLevel" and "amount" in Rew, so the two helpers can't stand in for each other.
inline nlohmann::ordered_json Req(ElementKey key, int level, int quantity) {
  return {{"elementKey", static_cast<int>(key)}, {"level", level}, {"quantity", quantity}};
}

inline nlohmann::ordered_json Rew(ElementKey key, int level, int amount) {
  return {{"elementKey", static_cast<int>(key)}, {"rewardLevel", level}, {"amount", amount}};
}

// Adds the element infos, loads the story, then points the state at the board and a new task
// record. The constructor does not call tasksCore.Init, so a test that needs the tracker running
// has to start it with state.taskGameState.
struct OrdersFixture : BoardFixture {
  OrdersFixture() {
    // Eight levels of both families cover what the orders below ask for, such as fruits 3 and cafe
    // 1, 2 and 4.
    for (int level = 1; level <= 8; ++level) {
      Add(MakeInfo("fruits" + std::to_string(level), ElementKey::Fruits, level, 8));
      Add(MakeInfo("cafe" + std::to_string(level), ElementKey::Cafe, level, 8));
    }
    Add(MakeInfo("gold_level_1", ElementKey::Gold, 1, 3));
    Add(MakeInfo("gold_level_2", ElementKey::Gold, 2, 3));
    // The name has to match the itemId in Task2's crateReward.
    Add(MakeInfo("crate1", ElementKey::Crate, 1, 3));
    using J = nlohmann::ordered_json;
    // Story S1 lists its dialogs as D10, D2, D3, while their texts read "third", "first",
    // "second". By number the order is D2, D3, D10; sorted as text, D10 would come first, so the
    // texts show which order a screen used.
    std::vector<CatalogItem> items = {
        StoryItem("Task", {{"id", "Task1"}, {"character", 1}, {"requirements", J::array({Req(ElementKey::Fruits, 3, 2)})},
                           {"rewards", J::array({Rew(ElementKey::Exps, 1, 5), Rew(ElementKey::Gem, 1, 10)})},
                           {"storyIds", {"S1"}}, {"nextTasksIds", {"Task2"}}, {"story_type", "bakery"}}),
        StoryItem("Task", {{"id", "Task2"}, {"character", 1}, {"requirements", J::array({Req(ElementKey::Cafe, 2, 1)})},
                           {"rewards", J::array({Rew(ElementKey::Gold, 2, 1), Rew(ElementKey::Fruits, 1, 2)})},
                           {"storyIds", {"S2"}}, {"story_type", "bakery"},
                           {"crateReward", {{"itemId", "crate1"}, {"linkedTable", "crate_table"}}}}),
        StoryItem("Task", {{"id", "Task3"}, {"character", 3},
                           {"requirements", J::array({Req(ElementKey::Gold, 1, 50), Req(ElementKey::Cafe, 1, 1)})},
                           {"rewards", J::array({Rew(ElementKey::Gem, 1, 3)})}, {"storyIds", {"S2"}},
                           {"story_type", "park"}}),
        StoryItem("Task", {{"id", "Task4"}, {"character", 5}, {"requirements", J::array({Req(ElementKey::Cafe, 4, 1)})},
                           {"storyIds", {"S1"}}, {"story_type", "park"}}),
        StoryItem("Day", {{"id", "1"}, {"initialDayTasks", {"Task1"}}, {"requiredToComplete", 2}}),
        StoryItem("Day", {{"id", "2"}, {"initialDayTasks", {"Task3", "Task4"}}, {"requiredToComplete", 2}}),
        StoryItem("Day", {{"id", "3"}, {"initialDayTasks", {"Task1"}}, {"requiredToComplete", 2}}),
        StoryItem("Story", {{"id", "S1"}, {"dialogIds", {"D10", "D2", "D3"}}}),
        StoryItem("Story", {{"id", "S2"}, {"dialogIds", {"E1", "E2"}}}),
        StoryItem("Dialog", {{"id", "D10"}, {"text", "third"}, {"character", 1}, {"isLeft", false}}),
        StoryItem("Dialog", {{"id", "D2"}, {"text", "first"}, {"character", 6}, {"isLeft", true}}),
        StoryItem("Dialog", {{"id", "D3"}, {"text", "second"}, {"character", 6}, {"emotion", 1}, {"isLeft", true}}),
        StoryItem("Dialog", {{"id", "E1"}, {"text", "hello"}, {"character", 1}, {"isLeft", false}}),
        StoryItem("Dialog", {{"id", "E2"}, {"text", "hi"}, {"character", 6}, {"isLeft", true}}),
    };
    // Must come before the GetDayById call below, which looks the day up in the loaded records.
    store.Load(items);
    // The aliasing constructor with an empty owner gives a shared_ptr that points at the board
    // without owning it. An ordinary shared_ptr would try to delete an object it did not allocate.
    // The pointer is valid only as long as the fixture lives.
    state.gameBoard = std::shared_ptr<GameBoardState>(std::shared_ptr<void>{}, &board);
    state.taskGameState = std::make_shared<TaskGameState>();
    // Only the day is assigned. The open orders stay as a new TaskGameState has them until
    // StartDay replaces them with the day's own.
    state.taskGameState->currentDay = store.GetDayById("1");
  }

  // Starts a day as a new day would: its first orders open, nothing handed in or accepted.
  void StartDay(const std::string& day) { state.taskGameState->SetNextDay(store.GetDayById(day)); }

  // An item arriving through the rules (spawn event) in the first free cell.
  ElementPtr Spawn(ElementKey key, int level) {
    // The lookup result is dereferenced unchecked, so key and level must be among the infos added
    // in the constructor.
    return core.SpawnElementSet(*settings.FindInfoWithKeyLevel(key, level), 1, ElementStatus::enabled,
                                SpawnSourceType::FromAnotherElement);
  }

  PlayerTaskData store;
  GameState state;
  // Declared after store because members are built in declaration order and the tracker is handed
  // the store here.
  TasksCore tasksCore{core, store};
};

}  // namespace plumbelle::test
