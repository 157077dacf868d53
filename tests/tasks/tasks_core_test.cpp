/*
 * Checks how TasksCore keeps the record of open and handed-in orders, numbers the order cards,
 * moves from day to day and turns board events into changes for the info bar. The fixture loads a
 * small story and listens to both signals of the tracker, but leaves it unstarted: a test first
 * fills the shared state and then calls Init. After that a test either hands in orders or rolls
 * the day over and compares the record with the two numbering maps, or acts on the board through
 * core and compares what was heard.
 */
#include "tasks/tasks_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "engine/log/log.h"

namespace plumbelle {
namespace {

using Strings = std::vector<std::string>;

CatalogItem Item(std::string itemClass, const nlohmann::ordered_json& customData) {
  CatalogItem item;
  item.ItemId = "item";
  item.ItemClass = std::move(itemClass);
  item.CustomData = customData.dump();
  return item;
}

// Goes through TaskData's own JSON conversion instead of spelling out the keys, so the record
// follows the type when its fields change. Requirements and rewards keep their defaults, as these
// tests hand orders in directly.
CatalogItem TaskItem(const std::string& id, const Strings& nextTasksIds = {}) {
  TaskData task;
  task.id = id;
  task.character = Character::Valery;
  task.nextTasksIds = nextTasksIds;
  return Item("Task", nlohmann::ordered_json(task));
}

CatalogItem DayItem(int day, const Strings& initialDayTasks, int requiredToComplete) {
  return Item(
      "Day",
      {{"id", std::to_string(day)}, {"initialDayTasks", initialDayTasks}, {"requiredToComplete", requiredToComplete}});
}

// A story whose catalogue lists the orders out of numeric order, so catalogue order is visible in numbering.
// Days 1 to 12 each open "Task<day>1" and "Task<day>2".
std::vector<CatalogItem> Story() {
  // Task3 is the only order with follow-ups, which lets the tests compare a hand-in that opens new
  // orders with one that doesn't.
  std::vector<CatalogItem> items = {TaskItem("Task5"), TaskItem("Task3", {"Task7", "Task8"}),
                                    TaskItem("Task1"), TaskItem("Task4"),
                                    TaskItem("Task7"), TaskItem("Task8")};
  for (int day = 1; day <= 12; ++day) {
    // Day 4 gets Task41 and Task42, day 12 gets Task121 and Task122. None of these ids collides
    // with another day's or with the single-digit ones above.
    const std::string a = "Task" + std::to_string(day) + "1", b = "Task" + std::to_string(day) + "2";
    items.push_back(TaskItem(a));
    items.push_back(TaskItem(b));
    // A day opens two orders but requires three, so its initial orders alone do not complete it.
    items.push_back(DayItem(day, {a, b}, 3));
  }
  return items;
}

// Returns the ids in card order and checks on the way that the numbers are consecutive from
// whatever number comes first. Cards 2, 3 and 4 pass and give three ids; 2 and 4 would fail. The
// first number itself is left to the caller to check, and an empty map gives an empty list.
Strings Ids(const TasksCore::TaskNumbering& numbering) {
  Strings ids;
  int expected = numbering.empty() ? 0 : numbering.begin()->first;
  for (const auto& [number, task] : numbering) {
    EXPECT_EQ(number, expected++) << "card numbers run without gaps";
    ids.push_back(task->id);
  }
  return ids;
}

struct TasksCoreTest : ::testing::Test, test::BoardFixture {
  TasksCoreTest() {
    store.Load(Story());
    for (int level = 1; level <= 5; ++level)
      Add(test::MakeInfo("fruits" + std::to_string(level), ElementKey::Fruits, level, 5));
    changes.Add(tasks.OnBoardChange.Subscribe([this](const BoardChange& c) { heard.push_back(c); }));
    completions.Add(tasks.taskCompleted.Subscribe([this](bool value) { completedEvents.push_back(value); }));
  }

  // The last value is fixed at 1, so two items gone are expected as two entries, not as one entry
  // of two.
  static BoardChange Change(StateChange change, ElementKey key, int level) { return {change, {key, level, 1}}; }

  PlayerTaskData store;
  TasksCore tasks{core, store};
  // Shared with the tracker through Init, so a test reads the tracker's writes directly from here.
  std::shared_ptr<TaskGameState> state = std::make_shared<TaskGameState>();
  std::vector<BoardChange> heard;
  std::vector<bool> completedEvents;
  // The subscriptions write into heard and completedEvents. Being declared last, their holders are
  // destroyed first, while those vectors and the tracker still exist.
  rx::CompositeDisposable changes;
  rx::CompositeDisposable completions;
};

TEST_F(TasksCoreTest, NumbersHandedInOrdersFirstThenOpenOnesEachInCatalogueOrder) {
  state->currentCompletedTasks = {"Task4", "Task3"};
  // Set by hand to match the two ids above. The open orders are numbered on from the handed-in
  // ones, so with 0 and 1 taken the first open card is 2.
  state->currentCompleted = 2;
  state->currentTasks = {"Task8", "Task1", "Task99", "Task5"};  // Task99 is not in the catalogue
  tasks.Init(state);

  EXPECT_EQ(Ids(tasks.GetCurrentCompletedTaskData()), (Strings{"Task3", "Task4"}));
  EXPECT_EQ(tasks.GetCurrentCompletedTaskData().begin()->first, 0);
  // Task5, Task1, Task8 is their order in Story(), not the order in the record and not numeric
  // order.
  EXPECT_EQ(Ids(tasks.GetCurrentUnlockedTaskData()), (Strings{"Task5", "Task1", "Task8"}));
  EXPECT_EQ(tasks.GetCurrentUnlockedTaskData().begin()->first, 2);
  EXPECT_EQ(state->currentTasks.size(), 4u) << "an unknown id stays open, it only gets no card";
}

TEST_F(TasksCoreTest, HandingInAnOrderWithFollowUpsOpensThemAllAndRenumbers) {
  state->currentTasks = {"Task3", "Task5"};
  tasks.Init(state);

  // The second argument is the card number: Task3 comes before neither Task5 in the catalogue nor
  // any handed-in order, but it is the order named first in the record.
  tasks.CompleteTask(store.GetTaskDataById("Task3"), 0);

  // The handed-in order leaves the list, Task5 keeps its place and the follow-ups are appended in
  // the order Task3 names them.
  EXPECT_EQ(state->currentTasks, (Strings{"Task5", "Task7", "Task8"}));
  EXPECT_EQ(state->currentCompleted, 1);
  EXPECT_EQ(Ids(tasks.GetCurrentCompletedTaskData()), (Strings{"Task3"}));
  EXPECT_EQ(Ids(tasks.GetCurrentUnlockedTaskData()), (Strings{"Task5", "Task7", "Task8"}));
  EXPECT_EQ(completedEvents, std::vector<bool>{true});
}

// Without follow-ups the record changes at once but both maps stay as they were: Task1 still has
// its open card, the handed-in map is empty and no completion event is sent. Code that reads the
// maps after such a hand-in sees the old cards until a renumbering.
TEST_F(TasksCoreTest, HandingInAnOrderWithoutFollowUpsKeepsTheNumberingUntilTheNextRenumbering) {
  state->currentTasks = {"Task5", "Task1"};
  tasks.Init(state);

  tasks.CompleteTask(store.GetTaskDataById("Task1"), 1);

  EXPECT_EQ(state->currentTasks, (Strings{"Task5"}));
  EXPECT_EQ(state->currentCompletedTasks, (Strings{"Task1"}));
  EXPECT_TRUE(tasks.GetCurrentCompletedTaskData().empty());
  EXPECT_EQ(Ids(tasks.GetCurrentUnlockedTaskData()), (Strings{"Task5", "Task1"}));
  EXPECT_TRUE(completedEvents.empty());

  // Rebuilds both maps from the record, which moves Task1 from the open cards to the handed-in
  // ones.
  tasks.OnNewDayInit();
  EXPECT_EQ(Ids(tasks.GetCurrentCompletedTaskData()), (Strings{"Task1"}));
  EXPECT_EQ(Ids(tasks.GetCurrentUnlockedTaskData()), (Strings{"Task5"}));
}

struct DayCase {
  const char* from;
  const char* to;
};

class TasksCoreDayTest : public TasksCoreTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(TasksCoreDayTest, RollOverStartsTheNextDayWithItsInitialOrdersAndNothingAccepted) {
  state->currentDay = store.GetDayById(GetParam().from);
  state->currentTasks = {"Task1"};
  tasks.Init(state);
  // This and the next line change the record after Init, so the roll-over has something to clear
  // and the maps it leaves can't simply be those built by Init.
  state->SetNextTasks("Task1", {});
  state->AcceptCharacter(Character::Marcus);

  tasks.DayRollOver();

  const DayData& expected = store.GetDayById(GetParam().to);
  EXPECT_EQ(state->currentDay, expected);
  EXPECT_EQ(state->currentTasks, expected.initialDayTasks);
  EXPECT_EQ(state->currentCompleted, 0);
  EXPECT_TRUE(state->currentCompletedTasks.empty());
  EXPECT_TRUE(state->acceptedCharacters.empty());
  EXPECT_TRUE(tasks.GetCurrentCompletedTaskData().empty());
  // Works without sorting because Story() adds a day's two orders in the same sequence as the day
  // lists them.
  EXPECT_EQ(Ids(tasks.GetCurrentUnlockedTaskData()), expected.initialDayTasks);
}

// Going from 9 to 10 would go wrong if ids were compared as text, where "10" sorts before "9". Day
// 12 is followed by itself: it starts again with its initial orders and a cleared record.
INSTANTIATE_TEST_SUITE_P(Days, TasksCoreDayTest,
                         ::testing::Values(DayCase{"1", "2"}, DayCase{"9", "10"}, DayCase{"11", "12"},
                                           DayCase{"12", "12"}),
                         [](const auto& info) { return std::string("Day") + info.param.from + "To" + info.param.to; });

TEST_F(TasksCoreTest, ARecordSavedAfterTheDaysLastHandInRollsOverWhenTrackingStarts) {
  state->currentDay = store.GetDayById("4");
  state->currentTasks = {};
  // Three hand-ins reach the day's requirement of three. Task5 stands in as the third, since day 4
  // itself opens only Task41 and Task42.
  state->currentCompletedTasks = {"Task41", "Task42", "Task5"};
  state->currentCompleted = 3;

  // Init alone has to do the roll-over here; the test never calls DayRollOver.
  tasks.Init(state);

  EXPECT_EQ(state->currentDay.id, "5");
  EXPECT_EQ(state->currentTasks, (Strings{"Task51", "Task52"}));
  EXPECT_EQ(Ids(tasks.GetCurrentUnlockedTaskData()), (Strings{"Task51", "Task52"}));
}

TEST_F(TasksCoreTest, AMissingOrUnreadableNextDayIsLoggedAndTheRecordStaysAsItWas) {
  // "0x3" starts with a digit, so a parser that stops at the first bad character would accept it
  // as 0 and one that knows hexadecimal as 3. Both ids must be refused as a whole.
  for (const char* dayId : {"x", "0x3"}) {
    // A new capture for each id, so the message logged for "x" can't satisfy the check for "0x3".
    LogCapture capture;
    *state = TaskGameState{};
    state->currentDay.id = dayId;
    tasks.Init(state);
    tasks.DayRollOver();
    EXPECT_EQ(state->currentDay.id, dayId);
    EXPECT_EQ(state->currentTasks, (Strings{"Task1"}));
    EXPECT_EQ(Ids(tasks.GetCurrentUnlockedTaskData()), (Strings{"Task1"}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "not a day number")) << dayId;
  }
  // The other way to fail: the id "1" is readable, but this story has no day 2 to go to. The
  // message differs, while the record again stays on its day.
  PlayerTaskData shortStory;
  shortStory.Load({TaskItem("Task1"), DayItem(1, {"Task1"}, 1)});
  TasksCore tracker(core, shortStory);
  LogCapture capture;
  *state = TaskGameState{};
  tracker.Init(state);
  tracker.DayRollOver();
  EXPECT_EQ(state->currentDay.id, "1");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "no day '2'"));
}

TEST_F(TasksCoreTest, SpawnsOfEnabledItemsReachTheInfoBarButHiddenLockedAndBubbleItemsDoNot) {
  tasks.Init(state);
  const auto& info = *settings.FindInfoWithKeyLevel(ElementKey::Fruits, 2);
  core.SpawnElementWithStatus(info, 0, 0, ElementStatus::enabled, SpawnSourceType::FromNowhere);
  core.SpawnElementWithStatus(info, 1, 0, ElementStatus::hidden, SpawnSourceType::FromNowhere);
  core.SpawnElementWithStatus(info, 2, 0, ElementStatus::disabled, SpawnSourceType::FromNowhere);
  // Place puts an item on the board without the tracker reporting it, as the single expected entry
  // shows. The bubble is therefore handed to HandleSpawn directly, after its flag is set.
  auto bubble = Place(ElementKey::Fruits, 3, 3, 0);
  bubble->isBubble = true;
  tasks.HandleSpawn(bubble);  // a merge's bubble copy, as the engine reports it

  EXPECT_EQ(heard, (std::vector<BoardChange>{Change(StateChange::Spawned, ElementKey::Fruits, 2)}));
}

TEST_F(TasksCoreTest, EveryRemovedItemIsReportedConsumedWhateverItsStatus) {
  tasks.Init(state);
  auto enabled = Place(ElementKey::Fruits, 1, 0, 0);
  // A different level from the enabled item, so the two reports can be told apart and their order
  // is checked too.
  auto hidden = Place(ElementKey::Fruits, 4, 1, 0, ElementStatus::hidden);
  ASSERT_TRUE(core.ConsumeForTask({enabled, hidden}));

  EXPECT_EQ(heard, (std::vector<BoardChange>{Change(StateChange::Consumed, ElementKey::Fruits, 1),
                                             Change(StateChange::Consumed, ElementKey::Fruits, 4)}));
}

TEST_F(TasksCoreTest, AMergeByDropReportsBothPartnersGoneAndTheNewItemThere) {
  tasks.Init(state);
  auto from = Place(ElementKey::Fruits, 2, 0, 0);
  auto to = Place(ElementKey::Fruits, 2, 3, 4);
  ASSERT_EQ(core.MergeElements(from, to, 0), MergeResult::success);

  EXPECT_EQ(heard, (std::vector<BoardChange>{Change(StateChange::Consumed, ElementKey::Fruits, 2),  // target
                                             Change(StateChange::Consumed, ElementKey::Fruits, 2),  // dragged
                                             Change(StateChange::Spawned, ElementKey::Fruits, 3)}));
}

// The statuses of the two partners before the merge, with first as the dragged one, and whether
// the tracker should report that one as consumed.
struct MergeStatusCase {
  ElementStatus first;
  ElementStatus second;
  bool firstReportedConsumed;
};

// The result becomes part of a test name, where GoogleTest accepts only letters, digits and
// underscores.
std::string StatusName(ElementStatus status) {
  switch (status) {
    case ElementStatus::enabled:
      return "Enabled";
    case ElementStatus::disabled:
      return "Disabled";
    case ElementStatus::hidden:
      return "Hidden";
  }
  return "Unknown";
}

class TasksCoreMergeStatusTest : public TasksCoreTest, public ::testing::WithParamInterface<MergeStatusCase> {};

TEST_P(TasksCoreMergeStatusTest, TheDraggedItemCountsAsConsumedOnlyWhenBothPartnersWereEnabled) {
  auto merged = Place(ElementKey::Cafe, 3, 0, 0);
  auto first = Place(ElementKey::Cafe, 2, 1, 0, GetParam().first);
  auto second = Place(ElementKey::Cafe, 2, 2, 0, GetParam().second);
  // Called directly, HandleMerged reports at most one partner as consumed. In the full merge by
  // drop above two are reported, so the other report doesn't come from this call.
  tasks.HandleMerged(merged, first, second);

  std::vector<BoardChange> expected;
  if (GetParam().firstReportedConsumed) expected.push_back(Change(StateChange::Consumed, ElementKey::Cafe, 2));
  // The new item is expected in all four cases and after the consumed partner, if there is one.
  expected.push_back(Change(StateChange::Spawned, ElementKey::Cafe, 3));
  EXPECT_EQ(heard, expected);
}

INSTANTIATE_TEST_SUITE_P(Statuses, TasksCoreMergeStatusTest,
                         ::testing::Values(MergeStatusCase{ElementStatus::enabled, ElementStatus::enabled, true},
                                           MergeStatusCase{ElementStatus::enabled, ElementStatus::disabled, false},
                                           MergeStatusCase{ElementStatus::enabled, ElementStatus::hidden, false},
                                           MergeStatusCase{ElementStatus::disabled, ElementStatus::enabled, false}),
                         [](const auto& info) {
                           return StatusName(info.param.first) + "With" + StatusName(info.param.second);
                         });

// The fixture's own tracker is never started here, so although heard listens to it as well, the
// entries can come only from second.
TEST_F(TasksCoreTest, StartingAgainFollowsTheBoardOnceAndAGoneTrackerNoMore) {
  {
    TasksCore second(core, store);
    auto listening = second.OnBoardChange.Subscribe([this](const BoardChange& c) { heard.push_back(c); });
    second.Init(state);
    // A second Init must replace the board subscriptions, not add to them; otherwise the one
    // consumed item below would be heard twice.
    second.Init(state);
    core.ConsumeElement(Place(ElementKey::Fruits, 1, 0, 0));
    EXPECT_EQ(heard.size(), 1u);
  }
  // Second has been destroyed by now. Both a removal and a merge are tried, since they reach a
  // tracker by different handlers, and the count has to stay at 1.
  core.ConsumeElement(Place(ElementKey::Fruits, 1, 1, 0));
  ASSERT_EQ(core.MergeElements(Place(ElementKey::Fruits, 2, 2, 0), Place(ElementKey::Fruits, 2, 3, 0), 0),
            MergeResult::success);
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(TasksCoreTest, AHandInWithoutARecordIsLoggedNotRecorded) {
  LogCapture capture;
  tasks.CompleteTask(store.GetTaskDataById("Task3"), 0);
  tasks.Init(nullptr);
  tasks.CompleteTask(store.GetTaskDataById("Task3"), 0);
  tasks.DayRollOver();
  EXPECT_TRUE(completedEvents.empty());
  EXPECT_TRUE(tasks.GetCurrentUnlockedTaskData().empty());
  // One for each of the three calls made without a record: the hand-in before Init, the one after
  // Init(nullptr), and the roll-over.
  EXPECT_EQ(capture.Count(LogLevel::Error), 3u);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "not recorded"));
}

}  // namespace
}  // namespace plumbelle
