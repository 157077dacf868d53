/*
 * Checks how the store turns catalogue items into orders, days, stories and dialogs, and how it
 * links them. Most tests hand the items straight to Load. The later ones let the store send a
 * request and answer it by hand, to see when the ready flag falls and rises. An item that can't be
 * read costs one logged error and is skipped, so the rest of the catalogue still loads. Links
 * between records are made after reading, whatever order the items stand in.
 */
#include "tasks/player_task_data.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/log/log.h"

namespace plumbelle {
namespace {

// Custom data is optional: nullopt is an item without any, which is a different case from one with
// an empty or broken text.
CatalogItem Item(std::string itemClass, std::optional<std::string> customData) {
  CatalogItem item;
  item.ItemId = "item";
  item.ItemClass = std::move(itemClass);
  item.CustomData = std::move(customData);
  return item;
}

// Writes a whole TaskData through its own JSON conversion, so the fields not set here go in with
// their defaults.
CatalogItem TaskItem(const std::string& id, const std::vector<std::string>& storyIds = {}) {
  TaskData task;
  task.id = id;
  task.character = Character::Valery;
  task.storyIds = storyIds;
  return Item("Task", nlohmann::ordered_json(task).dump());
}

CatalogItem StoryItem(const std::string& id, const std::vector<std::string>& dialogIds) {
  return Item("Story", nlohmann::ordered_json{{"id", id}, {"dialogIds", dialogIds}}.dump());
}

// Only id and text are written, so the other fields of the dialog are absent keys.
CatalogItem DialogItem(const std::string& id, const std::string& text = "") {
  return Item("Dialog", nlohmann::ordered_json{{"id", id}, {"text", text}}.dump());
}

std::vector<std::string> DialogIds(const std::vector<Dialog>& dialogs) {
  std::vector<std::string> ids;
  for (const auto& d : dialogs) ids.push_back(d.id);
  return ids;
}

TEST(PlayerTaskData, ReadsEveryRecordOfTheFourClassesWithTheirFields) {
  const std::string task = R"({"id":"Task7","character":4,
    "requirements":[{"elementKey":12,"level":3,"quantity":2},{"elementKey":28,"level":0,"quantity":150}],
    "rewards":[{"elementKey":31,"rewardLevel":0,"amount":5}],
    "storyIds":["S7"],"nextTasksIds":["Task8","Task9"],
    "crateReward":{"itemId":"food_crate_1","linkedTable":"food_crate_table"},
    "story_type":"Bakery"})";
  PlayerTaskData store;
  // The order comes before its story and the story before its dialog, so the links checked below
  // can't depend on a record being read after those it names.
  store.Load({Item("Task", task), Item("Day", R"({"id":"3","initialDayTasks":["Task7"],"requiredToComplete":4})"),
              StoryItem("S7", {"D1"}),
              Item("Dialog", R"({"id":"D1","text":"Hi!","character":4,"emotion":1,"isThought":0,"isLeft":true})")});

  const TaskData& order = store.GetTaskDataById("Task7");
  EXPECT_EQ(order.character, Character::GrandmaMargie);
  // The numbers 12 and 28 in the text become Fruits and Gold, while the reward below keeps its key
  // as the plain number 31.
  EXPECT_EQ(order.requirements, (std::vector<Requirement>{{ElementKey::Fruits, 3, 2}, {ElementKey::Gold, 0, 150}}));
  EXPECT_EQ(order.rewards, (std::vector<Reward>{{31, 0, 5}}));
  EXPECT_EQ(order.nextTasksIds, (std::vector<std::string>{"Task8", "Task9"}));
  EXPECT_TRUE(IsRewardPresent(order.crateReward));
  EXPECT_EQ(order.crateReward->linkedTable, "food_crate_table");
  // The text has no "piggyReward" key at all. The next test covers one that is there but names no
  // item.
  EXPECT_FALSE(IsRewardPresent(order.piggyReward));
  EXPECT_EQ(order.story_type, "Bakery");

  const DayData& day = store.GetDayById("3");
  EXPECT_EQ(day.initialDayTasks, std::vector<std::string>{"Task7"});
  EXPECT_EQ(day.requiredToComplete, 4);

  ASSERT_NE(order.GetCurrentStory(), nullptr);
  ASSERT_EQ(order.GetCurrentStory()->dialogs.size(), 1u);
  const Dialog& line = order.GetCurrentStory()->dialogs[0];
  EXPECT_EQ(line.text, "Hi!");
  EXPECT_EQ(line.character, Character::GrandmaMargie);
  EXPECT_EQ(line.emotion, Emotion::Alternative);
  EXPECT_TRUE(line.isLeft);
}

TEST(PlayerTaskData, AbsentKeysReadAsEmptyListsZeroEmptyTextsAndNoExtraReward) {
  PlayerTaskData store;
  // The extra reward has a table but an empty itemId, and the item id decides whether there is a
  // reward.
  store.Load({Item("Task", R"({"id":"Task2","piggyReward":{"itemId":"","linkedTable":"t"}})")});
  const TaskData& order = store.GetTaskDataById("Task2");
  EXPECT_EQ(static_cast<int>(order.character), 0);
  EXPECT_TRUE(order.requirements.empty());
  EXPECT_TRUE(order.nextTasksIds.empty());
  EXPECT_EQ(order.story_type, "");
  EXPECT_FALSE(IsRewardPresent(order.crateReward));
  EXPECT_FALSE(IsRewardPresent(order.piggyReward));  // present, but names no item
  EXPECT_EQ(order.GetCurrentStory(), nullptr);
}

TEST(PlayerTaskData, DuplicateTaskIdKeepsTheFirstAndLogsAnError) {
  LogCapture log;
  PlayerTaskData store;
  // The two records differ in character, so the check below can tell which was kept. A repeated id
  // is logged with the same message as an unreadable task.
  store.Load({Item("Task", R"({"id":"Task1","character":1})"), Item("Task", R"({"id":"Task1","character":2})")});
  EXPECT_EQ(store.tasks().size(), 1u);
  EXPECT_EQ(store.GetTaskDataById("Task1").character, Character::Valery);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Error parsing Task data."));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// One item that can't be read and the message it must log. The name becomes part of the test's
// name, so it may hold only letters and digits.
struct UnreadableItemCase {
  const char* name;
  std::string itemClass;
  std::optional<std::string> customData;
  std::string message;
};

class PlayerTaskDataUnreadable : public ::testing::TestWithParam<UnreadableItemCase> {};

TEST_P(PlayerTaskDataUnreadable, LogsItsMessageSkipsTheItemAndReadsTheRest) {
  const auto& c = GetParam();
  LogCapture log;
  PlayerTaskData store;
  // The broken item stands first, so finding the order and the dialog behind it proves that
  // reading went on.
  store.Load({Item(c.itemClass, c.customData), TaskItem("Task1"), DialogItem("D1")});
  EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << log.Entries().size();
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_NE(store.FindTaskDataById("Task1"), nullptr);
  EXPECT_NE(store.dialogs().Find("D1"), nullptr);
  // A skipped item doesn't hold back the ready flag.
  EXPECT_TRUE(store.IsTaskDataReady());
}

// Covers text that isn't JSON, missing custom data, a record that isn't an object and fields of
// the wrong type. Task and day errors log the bare message, while story and dialog errors add the
// item's data on a new line.
INSTANTIATE_TEST_SUITE_P(
    EachClass, PlayerTaskDataUnreadable,
    ::testing::Values(
        UnreadableItemCase{"TaskNotJson", "Task", "{id:", "Error parsing Task data."},
        UnreadableItemCase{"TaskWithoutCustomData", "Task", std::nullopt, "Error parsing Task data."},
        UnreadableItemCase{"TaskWrongType", "Task", R"({"id":"Task9","requirements":"many"})",
                           "Error parsing Task data."},
        UnreadableItemCase{"DayNotAnObject", "Day", "[1,2]", "Error parsing day data."},
        UnreadableItemCase{"DayTextCount", "Day", R"({"id":"2","requiredToComplete":"four"})",
                           "Error parsing day data."},
        UnreadableItemCase{"StoryWrongType", "Story", R"({"id":5})", "Error parsing Story data.\n{\"id\":5}"},
        UnreadableItemCase{"DialogNumberForFlag", "Dialog", R"({"id":"D2","isLeft":1})",
                           "Error parsing Dialog data.\n{\"id\":\"D2\",\"isLeft\":1}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerTaskData, DuplicateDialogKeepsTheFirstOneAndLogsTheSecondsData) {
  LogCapture log;
  PlayerTaskData store;
  store.Load({DialogItem("D1", "first"), DialogItem("D1", "second")});
  EXPECT_EQ(store.dialogs().Find("D1")->text, "first");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Error parsing Dialog data.\n{\"id\":\"D1\",\"text\":\"second\"}"));
}

// The class is looked at before the data, so neither the broken text nor the missing data of a
// foreign item leads to an error.
TEST(PlayerTaskData, IgnoresOtherItemClassesSilently) {
  LogCapture log;
  PlayerTaskData store;
  store.Load({Item("Bakery", "not json at all"), Item("", std::nullopt), TaskItem("Task1")});
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(store.tasks().size(), 1u);
}

TEST(PlayerTaskData, KeepsCatalogueOrderWhenIterating) {
  PlayerTaskData store;
  // This order is neither alphabetical nor rising by number, so a store that sorted its ids would
  // fail.
  store.Load({TaskItem("Task10"), TaskItem("Task2"), TaskItem("Task1")});
  std::vector<std::string> ids;
  for (const auto& task : store.tasks()) ids.push_back(task.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"Task10", "Task2", "Task1"}));
}

TEST(PlayerTaskData, LinksDialogsInCatalogueOrderAndSharesThemBetweenStories) {
  PlayerTaskData store;
  // S1 names D2 before D10, but its linked dialogs follow the catalogue, D10 then D2. The unknown
  // D99 is dropped without harm to the others. SortedDialogs then goes by number, where a plain
  // text sort would put D10 before D2.
  store.Load({DialogItem("D10"), DialogItem("D2"), DialogItem("D3"), StoryItem("S1", {"D2", "D10", "D99"}),
              StoryItem("S2", {"D2"})});
  const Story& first = *store.stories().Find("S1");
  EXPECT_EQ(DialogIds(first.dialogs), (std::vector<std::string>{"D10", "D2"}));
  EXPECT_EQ(DialogIds(SortedDialogs(first)), (std::vector<std::string>{"D2", "D10"}));
  EXPECT_EQ(DialogIds(store.stories().Find("S2")->dialogs), std::vector<std::string>{"D2"});
}

TEST(PlayerTaskData, OrderWithSeveralMatchingStoriesGetsTheLaterOneInTheCatalogue) {
  PlayerTaskData store;
  // S1 and S2 both match. S2 wins because it stands later in the catalogue, although the order
  // lists it first, and S3 isn't listed at all.
  store.Load({StoryItem("S1", {}), StoryItem("S2", {}), StoryItem("S3", {}), TaskItem("Task1", {"S2", "S1"})});
  ASSERT_NE(store.GetTaskDataById("Task1").GetCurrentStory(), nullptr);
  EXPECT_EQ(store.GetTaskDataById("Task1").GetCurrentStory()->id, "S2");
}

TEST(PlayerTaskData, LookupsFollowTheGivenIdsAndRejectUnknownOnes) {
  PlayerTaskData store;
  store.Load({TaskItem("Task1"), TaskItem("Task2"), TaskItem("Task3")});
  // The result follows the ids asked for, not the catalogue.
  const auto orders = store.GetTaskDataByIds({"Task3", "Task1"});
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0]->id, "Task3");
  EXPECT_EQ(orders[1]->id, "Task1");
  EXPECT_THROW(store.GetTaskDataById("Task4"), std::out_of_range);
  // One unknown id fails the whole call, even though Task1 exists. The Find functions below answer
  // with null instead of throwing.
  EXPECT_THROW(store.GetTaskDataByIds({"Task1", "Task4"}), std::out_of_range);
  EXPECT_THROW(store.GetDayById("1"), std::out_of_range);
  EXPECT_EQ(store.FindTaskDataById("Task4"), nullptr);
  EXPECT_EQ(store.FindDayById("1"), nullptr);
}

// A backend stand-in that keeps the handlers of each request until the test answers.
struct PendingRequests {
  // The three lists grow together, so index n in each belongs to the nth request, counted from 0.
  std::vector<std::string> versions;
  std::vector<PlayerTaskData::CatalogItemsHandler> onItems;
  std::vector<PlayerTaskData::CatalogErrorHandler> onError;
  PlayerTaskData::CatalogRequest Request() {
    // The callback writes into this object, so it must outlive the last request. The tests
    // therefore declare it before the store.
    return [this](const std::string& version, auto items, auto error) {
      versions.push_back(version);
      onItems.push_back(std::move(items));
      onError.push_back(std::move(error));
    };
  }
};

TEST(PlayerTaskData, ReadyFlagFallsAtEveryLoadAndRisesOnlyWhenTheCatalogueAnswered) {
  PendingRequests backend;
  PlayerTaskData store(backend.Request());
  std::vector<bool> seen;
  auto subscription = store.SubscribeTaskDataReady([&](bool ready) { seen.push_back(ready); });

  store.TryToInitializeData();
  ASSERT_EQ(backend.versions, std::vector<std::string>{"1_tasks"});
  EXPECT_FALSE(store.IsTaskDataReady());
  backend.onItems[0]({TaskItem("Task1")});
  EXPECT_TRUE(store.IsTaskDataReady());

  store.TryToInitializeData();
  // The flag falls as soon as the request goes out, and the old orders go with it, so nobody reads
  // the first catalogue while waiting for the second.
  EXPECT_FALSE(store.IsTaskDataReady());
  EXPECT_TRUE(store.tasks().empty());
  backend.onItems[1]({TaskItem("Task2")});
  EXPECT_TRUE(store.IsTaskDataReady());
  EXPECT_EQ(store.FindTaskDataById("Task1"), nullptr);
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
}

TEST(PlayerTaskData, FailedRequestLogsTheReportAndNeverBecomesReady) {
  LogCapture log;
  PendingRequests backend;
  PlayerTaskData store(backend.Request());
  store.TryToInitializeData();
  // The backend's report is logged word for word, and the flag stays down.
  backend.onError[0]("Catalog 1_tasks not found");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Catalog 1_tasks not found"));
  EXPECT_FALSE(store.IsTaskDataReady());
}

TEST(PlayerTaskData, IgnoresAnAnswerToAnEarlierRequestAndAnswersAfterItIsGone) {
  PendingRequests backend;
  {
    PlayerTaskData store(backend.Request());
    store.TryToInitializeData();
    store.TryToInitializeData();
    // Two requests are open and this answers the older one. It must neither fill the store nor
    // raise the flag, as the newer answer is still to come.
    backend.onItems[0]({TaskItem("Stale1")});
    EXPECT_FALSE(store.IsTaskDataReady());
    backend.onItems[1]({TaskItem("Task1")});
    EXPECT_NE(store.FindTaskDataById("Task1"), nullptr);
    EXPECT_EQ(store.FindTaskDataById("Stale1"), nullptr);
    // Leaves a third request open when the block ends. Its handlers live on in backend, so calling
    // them below must not touch the destroyed store.
    store.TryToInitializeData();
  }
  backend.onItems[2]({TaskItem("Task1")});  // the store is gone: nothing happens
  backend.onError[2]("late");
}

TEST(PlayerTaskData, WhoeverHearsTheReadyFlagFindsTheLinksMade) {
  PlayerTaskData store;
  const Story* linked = nullptr;
  auto subscription = store.SubscribeTaskDataReady([&](bool ready) {
    // Runs inside Load, at the moment the flag rises. If the flag rose before the stories were
    // linked, this would find null.
    if (ready) linked = store.GetTaskDataById("Task1").GetCurrentStory();
  });
  store.Load({StoryItem("S1", {}), TaskItem("Task1", {"S1"})});
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->id, "S1");
}

}  // namespace
}  // namespace plumbelle
