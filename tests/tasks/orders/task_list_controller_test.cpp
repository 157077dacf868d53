/*
 * Plays the order list through hand-ins, rewards and the change of day, with recorded popups and a
 * clock that the tests move. A hand-in changes the board and the game state at once; what the
 * player sees follows in steps. Each step opens a popup whose name is recorded and whose callback
 * is kept, and closing it runs that callback, which pays the rewards or leads on to the next step.
 * Some steps also wait for game time, so the order of Close and Advance in a test is part of what
 * it checks.
 */
#include "tasks/orders/task_list_controller.h"

#include <gtest/gtest.h>

#include "data/player_progress.h"
#include "tasks/orders_fixture.h"

namespace plumbelle {
namespace {

// Popups close when the test says so; the scheduler moves only when the test advances it.
struct TaskListControllerTest : ::testing::Test, test::OrdersFixture {
  // The screens are filled in here because the list is made later, on the first call of List().
  TaskListControllerTest() {
    screens.showBakeryDialog = [this](const TaskData& t, std::function<void()> done) { Opened("dialog:" + t.id, done); };
    screens.showRewards = [this](const TaskData& t, std::function<void()> done) { Opened("rewards:" + t.id, done); };
    screens.showNextTask = [this](const TaskData& t, std::function<void()> done) { Opened("next:" + t.id, done); };
    screens.showNextDay = [this](const std::string& d, std::function<void()> done) { Opened("day:" + d, done); };
    screens.showRateUs = [this](std::function<void()> done) { Opened("rateus", done); };
    // Reads the flag at each call, so a test can raise and lower it while the list is waiting.
    screens.popupAbove = [this] { return levelUpOpen; };
    screens.playHandInSound = [this] { opened.push_back("sound"); };
  }
  // Only one callback is kept. A popup that opened while another was still up would replace it,
  // and the first could no longer be closed.
  void Opened(std::string what, std::function<void()> done) {
    opened.push_back(std::move(what));
    pending = std::move(done);
  }
  // Closes the popup that is up, then lets `seconds` of game time pass.
  void Close(double seconds = 0.0) {
    ASSERT_TRUE(pending) << "no popup is up";
    // The callback is taken out and the field cleared before it runs, since it may open the next
    // popup and set the field again. Clearing it afterwards would lose that popup.
    auto done = std::move(pending);
    pending = nullptr;
    done();
    scheduler.Advance(seconds);
  }
  // Made on first use and kept from then on, so a test can first change the progress or the level
  // table that the list starts from.
  TaskListController& List() {
    if (!list) {
      list = std::make_unique<TaskListController>(TaskListController::Services{
          tasksCore, store, core, [this]() -> GameState& { return state; },
          [this]() -> const ISettings& { return settings; }, scheduler, screens, nullptr, nullptr,
          [this] { CheckNewLevelReached(state, settings); }});
    }
    return *list;
  }
  void Give(ElementKey key, int level, int count = 1) {
    for (int i = 0; i < count; ++i) Spawn(key, level);
  }
  // The character must have a card in the day being shown, as the result of FindCard is used
  // unchecked.
  TaskState StateOf(Character c) { return List().FindCard(c)->model->State(); }
  std::string TaskOf(Character c) {
    const TaskData* t = List().FindCard(c)->model->Task();
    return t ? t->id : "";
  }

  TaskListScreens screens;
  std::vector<std::string> opened;
  std::function<void()> pending;
  bool levelUpOpen = false;
  std::unique_ptr<TaskListController> list;
};

TEST_F(TaskListControllerTest, AWholeDayByHandInsFollowUpsRewardsAndTheNextDay) {
  List().Start();
  ASSERT_EQ(List().Cards().size(), 1u);
  EXPECT_EQ(List().DayTitle(), "DAY 1");
  EXPECT_EQ(StateOf(Character::Valery), TaskState::Unlocked);  // day 1 needs no acceptance
  List().SetShown(true);

  EXPECT_FALSE(List().HandIn(Character::Valery));  // nothing on the board yet
  Give(ElementKey::Fruits, 3, 2);
  // The same item the order wants, but in a bubble, so the hand-in has to leave it.
  Place(ElementKey::Fruits, 3, 6, 8)->isBubble = true;
  ASSERT_TRUE(List().HandIn(Character::Valery));
  EXPECT_EQ(board.elements.size(), 1u) << "both items left the board, the bubble stayed";
  EXPECT_TRUE(board.elements.front()->isBubble);
  EXPECT_EQ(TaskOf(Character::Valery), "Task2");  // the card already turns to the follow-up
  // There is no way back while the popups of a hand-in are still running.
  EXPECT_FALSE(List().BackButtonVisible());
  scheduler.Advance(0.2);
  EXPECT_EQ(opened.back(), "rewards:Task1");
  EXPECT_EQ(state.gems.Value(), 0) << "rewards are paid once the popup closed";
  // Closing pays the rewards, and the half second after it brings up the next order.
  Close(0.5);
  EXPECT_EQ(state.gems.Value(), 10);
  EXPECT_EQ(state.exp.Value(), 5);
  EXPECT_EQ(opened.back(), "next:Task2");
  // Progress waits for the player: it stays at 0 while the next order is announced, then becomes 1
  // of 2 orders, 0.5.
  EXPECT_FLOAT_EQ(List().Progress(), 0.0f);
  Close();
  EXPECT_FLOAT_EQ(List().Progress(), 0.5f);
  EXPECT_EQ(TaskListController::PercentageText(List().Progress()), "50 %");
  EXPECT_TRUE(List().BackButtonVisible());

  // The last hand-in of the day: the day's end comes first, over the finished day's list; going on turns the
  // list to the new day and plays the last order's rewards, then (after day 1) the rating.
  Give(ElementKey::Cafe, 2);
  ASSERT_TRUE(List().HandIn(Character::Valery));
  // The game state is on day 2 already, while the list goes on showing day 1 as full until its
  // popup is closed.
  EXPECT_EQ(state.taskGameState->currentDay.id, "2");
  EXPECT_FLOAT_EQ(List().Progress(), 1.0f);
  // The day's end comes later than the rewards of an ordinary hand-in, for which 0.2 seconds are
  // enough.
  scheduler.Advance(1.2);
  EXPECT_EQ(opened.back(), "day:1");
  EXPECT_EQ(List().Cards().size(), 1u) << "the finished day stays in the list until the player goes on";
  EXPECT_FLOAT_EQ(List().Progress(), 1.0f);
  Close();
  EXPECT_EQ(opened.back(), "rewards:Task2");
  ASSERT_EQ(List().Cards().size(), 2u);
  EXPECT_EQ(List().DayTitle(), "DAY 2");
  EXPECT_FLOAT_EQ(List().Progress(), 0.0f);
  int scrolls = 0;
  auto sub = List().scrollFromTop.Subscribe([&] { ++scrolls; });
  Close(1.0);
  std::vector<std::string> queued;
  for (const auto& e : *state.extraData->availableElementsPool) queued.push_back(e.itemId + "/" + e.crateLinkedTable);
  // Task2's rewards wait in the pool as single items in order, so two fruits are two entries. Only
  // the crate names a table after the slash.
  EXPECT_EQ(queued, (std::vector<std::string>{"gold_level_2/", "fruits1/", "fruits1/", "crate1/crate_table"}));
  EXPECT_EQ(opened.back(), "rateus");
  EXPECT_EQ(scrolls, 0) << "the new day rolls down once the last popup is gone";
  Close();
  EXPECT_EQ(scrolls, 1);
  EXPECT_FALSE(List().Busy());

  // From day 2 on an order is accepted first: its card opens and its dialog plays.
  EXPECT_EQ(StateOf(Character::Marcus), TaskState::Unknown);
  EXPECT_FALSE(List().HandIn(Character::Marcus));
  List().Accept(Character::Marcus);
  EXPECT_EQ(StateOf(Character::Marcus), TaskState::Unlocked);
  EXPECT_TRUE(state.taskGameState->IsCharacterAccepted(Character::Marcus));
  scheduler.Advance(0.2);
  EXPECT_EQ(opened.back(), "dialog:Task3");
  Close();

  // A gold order hands in the gold and its one item; a chain's end shows the finished card.
  Give(ElementKey::Cafe, 1);
  state.IncrementGold(70);
  ASSERT_TRUE(List().HandIn(Character::Marcus));
  // 70 gold less the 50 the order asks for.
  EXPECT_EQ(state.gold.Value(), 20);
  EXPECT_EQ(StateOf(Character::Marcus), TaskState::Completed);
  scheduler.Advance(0.2);
  Close(0.5);
  // Task1 brought 10 gems and Task2 none, so this order added 3.
  EXPECT_EQ(state.gems.Value(), 13);
  // One of the two orders of day 2 is done.
  EXPECT_FLOAT_EQ(List().Progress(), 0.5f);
}

TEST_F(TaskListControllerTest, AnOrdersExperienceRewardRaisesTheLevelOnceItIsPaid) {
  // Level 1 takes 4 experience and Task1 pays 5, so the level goes to 2 and 1 is left over.
  settings.LevelProgressInfoList.player_levels = {{1, 4}, {2, 100}};
  state.level = 1;
  List().Start();
  List().SetShown(true);
  Give(ElementKey::Fruits, 3, 2);
  ASSERT_TRUE(List().HandIn(Character::Valery));
  scheduler.Advance(0.2);
  ASSERT_EQ(opened.back(), "rewards:Task1");
  // The level must not move while the rewards popup is still open.
  EXPECT_EQ(state.level.Value(), 1);
  Close(0.5);
  EXPECT_EQ(state.level.Value(), 2) << "the order's 5 experience pass level 1's 4";
  EXPECT_EQ(state.exp.Value(), 1);
}

TEST_F(TaskListControllerTest, AtTheDaysEndTheRatingWaitsForTheLevelUpTheRewardsBrought) {
  // With one order counted as done, handing in Task1 is the second of day 1's two and ends the day
  // at once, without Task2.
  state.taskGameState->currentCompleted = 1;
  List().Start();
  List().SetShown(true);
  Give(ElementKey::Fruits, 3, 2);
  ASSERT_TRUE(List().HandIn(Character::Valery));
  scheduler.Advance(1.2);
  ASSERT_EQ(opened.back(), "day:1");
  Close();
  ASSERT_EQ(opened.back(), "rewards:Task1");
  levelUpOpen = true;  // the experience paid opens the level-up popup above the list
  Close(0.5);
  // Three seconds are far more than the 0.2 that are enough once the popup is gone, so the list is
  // waiting for the popup and not for time.
  scheduler.Advance(3.0);
  EXPECT_EQ(opened.back(), "rewards:Task1") << "nothing opens while the level-up is up";
  // The list stays busy all through the wait, although no popup of its own is open.
  EXPECT_TRUE(List().Busy());
  levelUpOpen = false;
  scheduler.Advance(0.2);
  EXPECT_EQ(opened.back(), "rateus");
  Close();
  EXPECT_FALSE(List().Busy());
}

TEST_F(TaskListControllerTest, AFinishedButNotRolledDayMovesOnWhenTheListStarts) {
  // Both orders of day 1 are done but the day was never changed, as in a game that stopped in
  // between. Start has to catch up by itself, without a hand-in.
  state.taskGameState->currentCompleted = 2;
  List().Start();
  EXPECT_EQ(List().DayTitle(), "DAY 2");
  ASSERT_EQ(List().Cards().size(), 2u);
  // Both new orders wait to be accepted, which day 1 did not ask for.
  EXPECT_EQ(StateOf(Character::Marcus), TaskState::Unknown);
  EXPECT_EQ(StateOf(Character::Dave), TaskState::Unknown);
}

}  // namespace
}  // namespace plumbelle
