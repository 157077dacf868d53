/*
 * Exercises GameState alone, without a backend or a player service. The fixture connects two
 * callbacks that write down what the state reports, and the tests change counters, level,
 * milestones and the queue of earned items, then compare the values, the reports and the events
 * fired. Counters start from balances set silently, so the set-up causes no notifications.
 * Subscriptions are disposed of before the local variables they write to go away, because the
 * state outlives them.
 */
#include "data/game_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace plumbelle {
namespace {

using ::testing::ElementsAre;

struct Reported {
  std::string eventName;
  std::int32_t amount;
  // Lets ElementsAre compare whole reports, name and amount together.
  bool operator==(const Reported&) const = default;
};

class GameStateTest : public ::testing::Test {
 protected:
  GameStateTest() {
    // The name comes as a view, so it is copied into a string that stays valid after the call.
    state.Connect({.ReportResource = [this](std::string_view name, std::int32_t amount) {
                     reported.push_back({std::string(name), amount});
                   },
                   .MarkEnergyRefillStart = [this] { ++refillStarts; }});
  }

  GameState state;
  std::vector<Reported> reported;
  int refillStarts = 0;
};

struct CounterCase {
  const char* name;
  // Holds a pointer to a member function of GameState; calling it with the state and an amount
  // runs that method on the state.
  std::function<void(GameState&, std::int32_t)> operation;
  std::function<rx::ReactiveProperty<std::int32_t>&(GameState&)> counter;
  std::int32_t balance;
  std::int32_t amount;
  std::int32_t expected;
  const char* eventName;  // nullptr: nothing is reported
};

void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }

class GameStateCounterTest : public GameStateTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(GameStateCounterTest, ChangesTheCounterAndReportsTheRequestedAmount) {
  const CounterCase& c = GetParam();
  c.counter(state).SetValueSilently(c.balance);
  c.operation(state, c.amount);
  EXPECT_EQ(c.counter(state).Value(), c.expected);
  if (c.eventName) {
    // The report carries the amount asked for, not the change that took place: spending 10 of 4
    // gems leaves 0 and still reports 10. ElementsAre also checks that there was exactly one
    // report.
    EXPECT_THAT(reported, ElementsAre(Reported{c.eventName, c.amount}));
  } else {
    EXPECT_TRUE(reported.empty());
  }
}

auto Gems = [](GameState& s) -> rx::ReactiveProperty<std::int32_t>& { return s.gems; };
auto Gold = [](GameState& s) -> rx::ReactiveProperty<std::int32_t>& { return s.gold; };
auto Exp = [](GameState& s) -> rx::ReactiveProperty<std::int32_t>& { return s.exp; };
auto Energy = [](GameState& s) -> rx::ReactiveProperty<std::int32_t>& { return s.energy; };

// The event names are compared letter by letter, "gems" in the increase and "gem" in the decrease.
// Spending never goes below 0 and spending the whole balance gives exactly 0. Energy may pass the
// refill maximum: 90 plus 30 is 120.
INSTANTIATE_TEST_SUITE_P(
    Operations, GameStateCounterTest,
    ::testing::Values(
        CounterCase{"GemsIncrease", &GameState::IncrementGemsCash, Gems, 4, 6, 10, "resource.gems.increase"},
        CounterCase{"GemsDecrease", &GameState::DecrementGems, Gems, 10, 4, 6, "resource.gem.decrease"},
        CounterCase{"GemsOverspentClampsAtZero", &GameState::DecrementGems, Gems, 4, 10, 0, "resource.gem.decrease"},
        CounterCase{"GemsSpentExactlyLeavesZero", &GameState::DecrementGems, Gems, 4, 4, 0, "resource.gem.decrease"},
        CounterCase{"GoldIncrease", &GameState::IncrementGold, Gold, 1, 2, 3, "resource.gold.increase"},
        CounterCase{"GoldOverspent", &GameState::DecrementGold, Gold, 5, 9, 0, "resource.gold.decrease"},
        CounterCase{"ExpIncrease", &GameState::IncrementExp, Exp, 0, 7, 7, "resource.exp.increase"},
        CounterCase{"ExpDecreaseIsNotReported", &GameState::DecrementExp, Exp, 7, 3, 4, nullptr},
        CounterCase{"EnergyHasNoUpperLimit", &GameState::IncrementEnergy, Energy, 90, 30, 120, nullptr},
        CounterCase{"EnergyOverspent", &GameState::DecrementEnergy, Energy, 3, 5, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameStateTest, SpendingFromAFullEnergyBarStartsTheRefillClockOnlyThen) {
  state.energy.SetValueSilently(100);
  state.DecrementEnergy(1);
  // Only the step from exactly 100 to 99 starts the refill clock. The step from 99 to 98 must not
  // start it again, or the time already waited would be lost.
  EXPECT_EQ(refillStarts, 1);
  EXPECT_EQ(state.energy.Value(), 99);
  state.DecrementEnergy(1);
  EXPECT_EQ(refillStarts, 1);
  state.energy.SetValueSilently(120);  // above the maximum is not "full" in this sense
  state.DecrementEnergy(1);
  EXPECT_EQ(refillStarts, 1);
}

TEST_F(GameStateTest, CountersNotifyOnlyWhenTheValueChanges) {
  // The subscription does not deliver the current value. Of the three calls only the change from 0
  // to 3 is seen; 0 to 0 and 3 plus 0 are no changes.
  std::vector<std::int32_t> seen;
  auto subscription = state.gems.SubscribeChanges([&](std::int32_t v) { seen.push_back(v); });
  state.DecrementGems(5);  // 0 stays 0
  state.IncrementGemsCash(3);
  state.IncrementGemsCash(0);
  EXPECT_THAT(seen, ElementsAre(3));
  subscription.Dispose();
}

TEST_F(GameStateTest, ResetEnergyFillsTheBar) {
  state.energy.SetValueSilently(7);
  state.ResetEnergy();
  EXPECT_EQ(state.energy.Value(), 100);
}

TEST_F(GameStateTest, IncrementLevelFiresTheNewLevelAfterTheChange) {
  state.level.SetValueSilently(4);
  std::vector<std::int32_t> fired;
  std::int32_t levelWhenFired = 0;
  auto subscription = state.newLevelReceived.Subscribe([&](std::int32_t v) {
    fired.push_back(v);
    // Read inside the callback, to show that a listener already finds the new level in the state.
    levelWhenFired = state.level.Value();
  });
  state.IncrementLevel();
  EXPECT_THAT(fired, ElementsAre(5));
  EXPECT_EQ(levelWhenFired, 5);
  subscription.Dispose();
}

TEST_F(GameStateTest, UnblockingAMilestoneTwiceListsItTwiceAndFiresTwice) {
  std::vector<std::int32_t> fired;
  auto subscription = state.newMilestoneUnblocked.Subscribe([&](std::int32_t v) { fired.push_back(v); });
  state.UnblockLevelMilestone(5);
  state.UnblockLevelMilestone(5);
  // The record is absent in a new state, so the first unblocking has to create it.
  ASSERT_TRUE(state.extraData);
  EXPECT_THAT(state.extraData->unlockedLevelMilestones, ElementsAre(5, 5));
  EXPECT_THAT(fired, ElementsAre(5, 5));
  subscription.Dispose();
}

TEST_F(GameStateTest, QueueIsFirstInFirstOutAndKeepsTheLevelItWasEarnedAt) {
  state.level.SetValueSilently(7);
  int changes = 0;
  // A false value would add 100 and spoil the count, so this checks both how often the event fires
  // and that it carries true.
  auto subscription = state.availableElementsChanged.Subscribe([&](bool v) { changes += v ? 1 : 100; });
  state.EnqueueAvailableElement("crate_1", "piggy_table");
  // Raised between the two additions: the first entry must keep 7 while the second gets 8.
  state.IncrementLevel();
  state.EnqueueAvailableElement("gold_level_1", "");
  EXPECT_EQ(changes, 2);

  const auto peeked = state.PeekAvailableElement();
  ASSERT_TRUE(peeked);
  EXPECT_EQ(*peeked, (AvailableElement{7, "crate_1", "piggy_table"}));
  EXPECT_EQ(changes, 2);  // peeking changes nothing

  EXPECT_EQ(state.DequeueAvailableElement(), (AvailableElement{7, "crate_1", "piggy_table"}));
  EXPECT_EQ(state.DequeueAvailableElement(), (AvailableElement{8, "gold_level_1", ""}));
  // Two additions and two removals, one event each.
  EXPECT_EQ(changes, 4);
  subscription.Dispose();
}

TEST_F(GameStateTest, DequeueOnAnEmptyQueueGivesNoneAndFiresNothing) {
  int changes = 0;
  auto subscription = state.availableElementsChanged.Subscribe([&](bool) { ++changes; });
  EXPECT_FALSE(state.DequeueAvailableElement());
  state.extraData = std::make_shared<PlayerExtraData>();
  // The second kind of empty: the record and its list exist but hold nothing. The first call above
  // ran with no record at all.
  state.extraData->availableElementsPool.emplace();
  EXPECT_FALSE(state.DequeueAvailableElement());
  EXPECT_FALSE(state.PeekAvailableElement());
  EXPECT_EQ(changes, 0);
  subscription.Dispose();
}

TEST(PlayerExtraDataTest, AddUnlockedElementCreatesTheListAndKeepsEachIdOnce) {
  PlayerExtraData extra;
  // The list is optional and stays absent until the first id is added. A repeated id neither gets
  // a second place nor moves the first one.
  EXPECT_FALSE(extra.unlockedElementsList);
  extra.AddUnlockedElement("bakery1_whisk");
  extra.AddUnlockedElement("bakery2_bowl");
  extra.AddUnlockedElement("bakery1_whisk");
  ASSERT_TRUE(extra.unlockedElementsList);
  EXPECT_THAT(*extra.unlockedElementsList, ElementsAre("bakery1_whisk", "bakery2_bowl"));
}

TEST(GameStateConstructionTest, StartsAtZeroWithTheRecordsAbsent) {
  GameState state;
  EXPECT_EQ(state.level.Value(), 0);
  EXPECT_EQ(state.energy.Value(), 0);
  EXPECT_FALSE(state.gameBoard);
  EXPECT_FALSE(state.extraData);
  EXPECT_FALSE(state.taskGameState);
  // Without services connected nothing is reported and nothing breaks.
  state.IncrementGemsCash(3);
  // Leaving a full bar is the step that would call the refill callback, so it is tried here with
  // none connected.
  state.energy.SetValueSilently(100);
  state.DecrementEnergy(1);
  EXPECT_EQ(state.gems.Value(), 3);
}

}  // namespace
}  // namespace plumbelle
