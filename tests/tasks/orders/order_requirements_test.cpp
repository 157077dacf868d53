/*
 * Checks how the order bar turns the board, the gold balance and the accepted characters into
 * ticked slots, and how it tells that an order is fully met. SetRequirements reads the board and
 * picks the order to show. After that, items that come or go reach the bar through the
 * subscription made in the fixture, and gold through the game state, so the tests read the panel
 * again without another call. The slot layouts are checked last, on plain functions that need no
 * board.
 */
#include "tasks/orders/order_requirements.h"

#include <gtest/gtest.h>

#include "tasks/orders_fixture.h"

namespace plumbelle {
namespace {

struct OrderRequirementsTest : ::testing::Test, test::OrdersFixture {
  OrderRequirementsTest() {
    // Members are built before this body runs, so the bar is ready for its first change.
    // Subscribing ahead of Init lets a change published during Init reach it as well.
    subscriptions.Add(tasksCore.OnBoardChange.Subscribe([this](const BoardChange& c) { bar.HandleBoardChange(c); }));
    tasksCore.Init(state.taskGameState);
  }
  // One flag for each slot in panel order, so comparing whole vectors also checks how many slots
  // there are.
  std::vector<bool> Met() const {
    std::vector<bool> met;
    for (const auto& slot : bar.CurrentPanel().slots) met.push_back(slot.met);
    return met;
  }

  int mergeWords = 0;
  rx::ReactiveProperty<int> step{0};
  // Declared last, so it is destroyed before the step it points to and the counter its callback
  // raises.
  OrderRequirements bar{{store, [this]() -> GameState& { return state; }, &step, [this] { ++mergeWords; }}};
};

TEST_F(OrderRequirementsTest, BoardItemsFillSlotsOneForOneAndMergeWordPopsForArrivals) {
  Place(ElementKey::Fruits, 3, 0, 0);
  // Same item and level as the first, but disabled, so only one of the two slots ticks.
  Place(ElementKey::Fruits, 3, 1, 0, ElementStatus::disabled);
  bar.SetRequirements();
  OrderPanel panel = bar.CurrentPanel();
  ASSERT_TRUE(panel.visible);  // day 1 shows the panel without anybody accepted
  EXPECT_EQ(panel.characterName, "VALERY");
  EXPECT_EQ(panel.backgroundIndex, 1);
  EXPECT_EQ(Met(), (std::vector<bool>{true, false}));
  // One matching item is enough for this check even while the second slot is empty. Only the check
  // of the whole order needs both.
  EXPECT_TRUE(bar.CheckRequirementMet(ElementKey::Fruits, 3));
  EXPECT_FALSE(bar.CheckRequirementMet(ElementKey::Fruits, 2));
  EXPECT_EQ(bar.CheckAllRequirementsMet(), 0);

  const ElementPtr second = Spawn(ElementKey::Fruits, 3);
  // The count of 1 is for the spawned item alone: the item that was there when the requirements
  // were set popped nothing.
  EXPECT_EQ(mergeWords, 1);
  EXPECT_EQ(Met(), (std::vector<bool>{true, true}));
  EXPECT_EQ(bar.CheckAllRequirementsMet(), 1);

  core.ConsumeElement(second);
  EXPECT_EQ(Met(), (std::vector<bool>{true, false}));
  EXPECT_EQ(bar.CheckAllRequirementsMet(), 0);
  Spawn(ElementKey::Fruits, 2);  // not wanted: nothing pops
  EXPECT_EQ(mergeWords, 1);
}

TEST_F(OrderRequirementsTest, BubblesNeverCount) {
  Place(ElementKey::Fruits, 3, 0, 0)->isBubble = true;
  bar.SetRequirements();
  EXPECT_FALSE(bar.CheckRequirementMet(ElementKey::Fruits, 3));
  EXPECT_EQ(Met(), (std::vector<bool>{false, false}));
}

TEST_F(OrderRequirementsTest, GoldSlotFollowsTheBalanceNotCoinsOnTheBoard) {
  StartDay("2");
  state.taskGameState->AcceptCharacter(Character::Marcus);
  Place(ElementKey::Gold, 1, 0, 0);  // a coin item pays nothing towards the gold asked for
  Place(ElementKey::Cafe, 1, 1, 0);
  bar.SetRequirements();
  EXPECT_EQ(bar.CurrentPanel().characterName, "MARCUS");
  EXPECT_EQ(Met(), (std::vector<bool>{false, true}));
  int notices = 0;
  auto sub = bar.satisfiedRequirementsChanged.SubscribeChanges([&](const bool&) { ++notices; });
  // The order asks for 50 gold. 60 ticks the slot, and taking 20 leaves 40, which unticks it.
  state.IncrementGold(60);
  EXPECT_EQ(Met(), (std::vector<bool>{true, true}));
  EXPECT_EQ(bar.CheckAllRequirementsMet(), 1);
  state.DecrementGold(20);
  EXPECT_EQ(Met(), (std::vector<bool>{false, true}));
  EXPECT_EQ(bar.CheckAllRequirementsMet(), 0);
  // One notice for becoming met and one for becoming unmet; the value held when subscribing sends
  // none.
  EXPECT_EQ(notices, 2);
}

TEST_F(OrderRequirementsTest, PanelHidesWithoutAcceptedCharactersAfterDayOneAndNextCycles) {
  StartDay("2");
  bar.SetRequirements();
  EXPECT_FALSE(bar.CurrentPanel().visible);
  state.taskGameState->AcceptCharacter(Character::Marcus);
  bar.SetRequirements();
  EXPECT_TRUE(bar.CurrentPanel().visible);
  EXPECT_FALSE(bar.CurrentPanel().nextVisible);
  state.taskGameState->AcceptCharacter(Character::Dave);
  bar.SetRequirements();
  ASSERT_TRUE(bar.CurrentPanel().nextVisible);
  EXPECT_EQ(bar.CurrentPanel().taskId, "Task3");
  // With two accepted orders, next goes from Task3 to Task4 and then wraps round to Task3.
  bar.RenderNextTask();
  EXPECT_EQ(bar.CurrentPanel().taskId, "Task4");
  bar.RenderNextTask();
  EXPECT_EQ(bar.CurrentPanel().taskId, "Task3");
}

TEST_F(OrderRequirementsTest, ArrivalForTheSecondTutorialOrderMovesTheTutorialOn) {
  state.taskGameState->currentTasks = {"Task2"};
  bar.SetRequirements();
  int notified = 0;
  auto sub = step.SubscribeChanges([&](const int&) { ++notified; });
  Spawn(ElementKey::Cafe, 2);
  // The step goes from 0 to 12 in a single change, not one by one.
  EXPECT_EQ(step.Value(), 12);
  EXPECT_EQ(notified, 1);
}

TEST(RequirementSlotsTest, SlotLayoutsForOneToSixSlots) {
  struct Case {
    std::vector<Requirement> requirements;
    std::size_t slots;
  };
  // An item takes one slot for each piece asked for, and gold takes one whatever the amount: 2
  // fruits and 500 gold make 3. A quantity of 0 still takes a slot, so 0 fruits and 4 cafe items
  // make 5.
  const std::vector<Case> cases = {
      {{{ElementKey::Fruits, 2, 1}}, 1},
      {{{ElementKey::Fruits, 2, 2}}, 2},
      {{{ElementKey::Fruits, 2, 2}, {ElementKey::Gold, 1, 500}}, 3},
      {{{ElementKey::Fruits, 2, 3}, {ElementKey::Cafe, 1, 1}}, 4},
      {{{ElementKey::Fruits, 2, 0}, {ElementKey::Cafe, 1, 4}}, 5},
      {{{ElementKey::Fruits, 2, 3}, {ElementKey::Cafe, 1, 2}, {ElementKey::Gold, 1, 9}}, 6},
  };
  for (const auto& c : cases) {
    const auto slots = RequirementSlotsOf(c.requirements);
    EXPECT_EQ(slots.size(), c.slots);
    EXPECT_EQ(RequirementEntriesOf(c.requirements).size(), c.slots);
    // Where a case has gold it is listed last, so the last slot is the one to carry the amount.
    // Item slots carry 0.
    const bool hasGold = c.requirements.back().elementKey == ElementKey::Gold;
    EXPECT_EQ(slots.back().goldAmount, hasGold ? c.requirements.back().quantity : 0);
  }
}

}  // namespace
}  // namespace plumbelle
