/*
 * Checks the card of a single order: which slots tick, whether it can be completed, which board
 * items it would take and how its rewards read. SetUp gives the card its state, task and character
 * and counts what is on the board. Later item changes are told to it through OnElementChange,
 * while changes of the gold balance show without a call. The reward texts come from plain
 * functions over the task data and the settings.
 */
#include "tasks/orders/task_card_model.h"

#include <gtest/gtest.h>

#include "tasks/orders_fixture.h"

namespace plumbelle {
namespace {

struct TaskCardModelTest : ::testing::Test, test::OrdersFixture {
  std::vector<bool> Ticks() const {
    std::vector<bool> met;
    for (const auto& slot : card.Slots()) met.push_back(slot.met);
    return met;
  }
  // The card gets the state and settings through functions that return references, so it works on
  // the fixture's own objects, which the tests go on changing.
  TaskCardModel card{[this]() -> GameState& { return state; }, [this]() -> const ISettings& { return settings; }};
};

TEST_F(TaskCardModelTest, TicksFollowTheBoardAndBubblesAreNeitherTickedNorPicked) {
  const ElementPtr first = Place(ElementKey::Fruits, 3, 0, 0);
  Place(ElementKey::Fruits, 3, 1, 0)->isBubble = true;
  card.SetUp(TaskState::Unlocked, 0, &store.GetTaskDataById("Task1"), Character::Valery);
  EXPECT_EQ(Ticks(), (std::vector<bool>{true, false}));
  EXPECT_FALSE(card.CheckCanComplete());
  EXPECT_EQ(card.Columns(), 1);
  EXPECT_EQ(card.CellSize(), 180.0f);

  // The tests tell the card about the arrival themselves, as nothing in this fixture passes board
  // changes on to it.
  card.OnElementChange(true, {ElementKey::Fruits, 3, 1});
  const ElementPtr second = Place(ElementKey::Fruits, 3, 2, 0);
  EXPECT_EQ(Ticks(), (std::vector<bool>{true, true}));
  EXPECT_TRUE(card.CheckCanComplete());
  // The bubble was placed between these two and has the same key and level, yet it is passed over.
  EXPECT_EQ(card.FindTheElementData(), (std::vector<ElementPtr>{first, second}));

  // Both items are still on the board here. The card goes by the change it is told of and does not
  // count the board again.
  card.OnElementChange(false, {ElementKey::Fruits, 3, 1});
  EXPECT_FALSE(card.CheckCanComplete());
}

TEST_F(TaskCardModelTest, GoldRequirementTicksAndUnticksWithTheBalance) {
  Place(ElementKey::Cafe, 1, 0, 0);
  card.SetUp(TaskState::Unlocked, 0, &store.GetTaskDataById("Task3"), Character::Marcus);
  ASSERT_EQ(card.Slots().size(), 2u);
  EXPECT_EQ(card.Slots()[0].goldAmount, 50);
  EXPECT_EQ(Ticks(), (std::vector<bool>{false, true}));
  // Exactly the amount asked for is enough: 50 ticks the slot and 49 unticks it.
  state.IncrementGold(50);
  EXPECT_EQ(Ticks(), (std::vector<bool>{true, true}));
  EXPECT_TRUE(card.CheckCanComplete());
  state.DecrementGold(1);
  EXPECT_EQ(Ticks(), (std::vector<bool>{false, true}));
  EXPECT_FALSE(card.CheckCanComplete());
}

TEST_F(TaskCardModelTest, EveryRewardSaysWhatItGivesAndTheExtraRewardComesLast) {
  // The level-2 coin pays 12 gold when collected; fruits are items to keep.
  const ElementInfoPtr coin = settings.FindInfoWithKeyLevel(ElementKey::Gold, 2);
  // The entry found is the one the settings hold, so this change shows up in the reward slots
  // below.
  coin->isConsumable = true;
  coin->elementExtraData->reward = "12";
  const auto first = RewardSlotsOf(store.GetTaskDataById("Task1"), settings);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], (RewardSlot{ElementKey::Exps, 1, "+5"}));
  EXPECT_EQ(first[1], (RewardSlot{ElementKey::Gem, 1, "+10"}));
  const auto second = RewardSlotsOf(store.GetTaskDataById("Task2"), settings);
  ASSERT_EQ(second.size(), 3u);
  // A coin that is collected shows its worth, 1 × 12, while the fruits after it show how many
  // there are.
  EXPECT_EQ(second[0], (RewardSlot{ElementKey::Gold, 2, "+12"}));
  EXPECT_EQ(second[1], (RewardSlot{ElementKey::Fruits, 1, "×2"}));
  EXPECT_EQ(second[2], (RewardSlot{ElementKey::Crate, 1, "×1"}));
}

TEST(RewardAmountText, CollectablesSayWhatTheyPayOtherItemsHowMany) {
  // Without a reward text the extra data is still there but its reward stays unset, which is a
  // different case from having no info at all.
  const auto item = [](bool consumable, const char* reward) {
    ElementInfo info;
    info.isConsumable = consumable;
    info.elementExtraData.emplace();
    if (reward) info.elementExtraData->reward = reward;
    return info;
  };
  struct Case {
    ElementInfo info;
    int count;
    const char* text;
  };
  const Case cases[] = {
      {item(true, "10"), 1, "+10"},   // an energy bolt
      {item(true, "5"), 3, "+15"},    // three coins
      {item(false, "10"), 1, "×1"},   // a reward on something that is not collected counts for nothing
      {item(true, nullptr), 2, "×2"}, // a collectable without a worth
      {item(false, nullptr), 4, "×4"},
  };
  // A collectable's worth is multiplied by the count, so three at 5 read +15.
  for (const Case& c : cases) EXPECT_EQ(ItemRewardText(&c.info, c.count), c.text) << c.text;
  EXPECT_EQ(ItemRewardText(nullptr, 2), "×2");  // not in the catalogue
}

TEST_F(TaskCardModelTest, StatesAndTheFinishedChainCard) {
  card.SetUp(TaskState::Unknown, 3, &store.GetTaskDataById("Task1"), Character::Valery);
  EXPECT_TRUE(card.Slots().empty());  // requirements show once accepted
  // No slots must not pass for all slots ticked, or an order nobody has accepted could be
  // completed.
  EXPECT_FALSE(card.CheckCanComplete());
  // The second SetUp replaces all of the first: the order's number goes from 3 to -1 and the task
  // to null. The name is still there because it comes from the character.
  card.SetUp(TaskState::Completed, -1, nullptr, Character::GrandmaMargie);
  EXPECT_EQ(card.CharacterName(), "GRANDMA MARGIE");
  EXPECT_EQ(card.MonoTaskId(), -1);
  EXPECT_EQ(card.Task(), nullptr);
}

}  // namespace
}  // namespace plumbelle
