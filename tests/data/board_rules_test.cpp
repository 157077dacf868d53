// The board's decisions without a board view: what a tap on each kind of source does to energy, charge and
// the board, the mystery box's double tap, collecting, the queue under the board, and the energy refill.
#include "data/board_rules.h"

#include <gtest/gtest.h>

#include "core/core_test_support.h"
#include "data/global_constant.h"
#include "data/player_progress.h"

namespace plumbelle {
namespace {

// The bases are constructed before the members, so core, tutorial and clock exist by the time
// rules is built from them. Tests go on adding catalogue entries and changing state after Init,
// and the rules must see those changes, so neither may be copied there.
struct BoardRulesTest : ::testing::Test, test::BoardFixture {
  BoardRulesTest() {
    Add(test::MakeInfo("fruit1", ElementKey::Fruits, 1));
    Add(test::MakeInfo("cafe1_croissant", ElementKey::Cafe, 1));
    // A drop list with a single entry makes the draw certain, which lets the tests name the family
    // they expect without fixing a random seed.
    source = Add(test::MakeSource("fruit_source", ElementKey::ToolBox, 1, {{"fruit1", 1}}));
    crate = Add(test::MakeSource("food_crate", ElementKey::FoodCrate, 1, {{"fruit1", 1}}));
    crate->isCrate = true;
    crate->isBox = true;
    box = Add(test::MakeSource("yellow_box", ElementKey::YellowMysteryBox, 1, {{"fruit1", 1}}));
    box->isBox = true;
    state.level = 1;
    state.energy = 100;
    rules.Init(state, settings);
  }
  // Puts a level 1 source on cell 3,3, so a test can have one such source at a time.
  // spawnsToCooldown is the full charge that availableTaps returns to after a cool-down; passing
  // fewer taps gives a partly used charge.
  ElementPtr PlaceSource(const ElementInfoPtr& info, int taps = 10) {
    auto item = Place(info->key, 1, 3, 3);
    item->isSource = true;
    item->availableTaps = taps;
    item->spawnsToCooldown = 10;
    item->cooldown = 100;
    return item;
  }

  GameState state;
  BoardRules rules{core, tutorial, clock};
  ElementInfoPtr source, crate, box;
};

struct TapCase {
  const char* name;
  bool tutorialFinished;
  int energy;
  int taps;
  bool spawned;
  int energySpent;
  bool outOfEnergy;
  bool lastTapOfCharge;
  const char* placed;  // the family of what was placed, "" for nothing
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of the raw bytes of the struct. It has to stay in the namespace of the
// type.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

// BoardRulesTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SourceTaps : public BoardRulesTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(SourceTaps, SpendEnergyAndChargeAsTheSourceAllows) {
  const TapCase& c = GetParam();
  // The tutorial state is read from the preferences, so it must be set before the tap.
  preferences.SetInt("key_tutor_finished", c.tutorialFinished ? 1 : 0);
  state.energy = c.energy;
  auto item = PlaceSource(source, c.taps);
  const TapOutcome outcome = rules.TapSource(item, *source, false);
  EXPECT_EQ(outcome.spawned, c.spawned);
  EXPECT_EQ(outcome.energySpent, c.energySpent);
  EXPECT_EQ(state.energy.Value(), c.energy - c.energySpent);
  EXPECT_EQ(outcome.outOfEnergy, c.outOfEnergy);
  EXPECT_EQ(outcome.lastTapOfCharge, c.lastTapOfCharge);
  // The outcome and the item must tell the same story: the tap that uses up the charge is the one
  // that starts the cool-down. The CoolingDown case only sets the taps to 0 and not the flag, so
  // both sides are false there.
  EXPECT_EQ(outcome.lastTapOfCharge, item->isCoolingDown);
  EXPECT_EQ(noted.empty() ? "" : std::string(ToString(noted.back()->key)), c.placed);
}

// The two refusals differ: with 0 energy outOfEnergy is raised, while 0 taps at 50 energy give a
// plain refusal. The tutorial row spawns in spite of 0 taps but still pays its point, so energy
// goes from 5 to 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceTaps,
    ::testing::Values(TapCase{"Ordinary", true, 50, 10, true, 1, false, false, "Fruits"},
                      TapCase{"LastTapOfTheCharge", true, 50, 1, true, 1, false, true, "Fruits"},
                      TapCase{"NoEnergy", true, 0, 10, false, 0, true, false, ""},
                      TapCase{"CoolingDown", true, 50, 0, false, 0, false, false, ""},
                      TapCase{"TutorialGivesItsCroissantWithoutChecks", false, 5, 0, true, 1, false, false, "Cafe"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardRulesTest, ACrateHandsOutWithNoEnergyAndChargesAPointWhenItPlaces) {
  // An ordinary source refuses at 0 energy, as the NoEnergy case shows. A crate must hand out all
  // the same.
  state.energy = 0;
  auto item = PlaceSource(crate);
  EXPECT_TRUE(rules.TapSource(item, *crate, false).spawned);
  // With no free cell left the crate cannot place anything, and a tap that places nothing must not
  // report energy as spent.
  FillBoard();
  const TapOutcome full = rules.TapSource(item, *crate, false);
  EXPECT_FALSE(full.spawned);
  EXPECT_EQ(full.energySpent, 0);
}

TEST_F(BoardRulesTest, ALockedMysteryBoxStartsOnASecondTapOnlyAndGivesNothingUntilOpen) {
  auto item = PlaceSource(box);
  // Place does not give the item its box data here, so the test attaches it: locked and not yet
  // unlocking, the one state from which a tap can start the opening.
  item->mysteryData = std::make_shared<MysteryData>(timers);
  item->mysteryData->isLocked = true;
  item->mysteryData->cooldown = 30;
  // The last argument says whether this is the second tap of a double tap. The first call passes
  // false and must change nothing; the later ones pass true, and only the first of those starts
  // the opening.
  EXPECT_FALSE(rules.TapSource(item, *box, false).boxStartedOpening);
  const TapOutcome second = rules.TapSource(item, *box, true);
  EXPECT_TRUE(second.boxStartedOpening);
  EXPECT_FALSE(second.spawned);
  EXPECT_TRUE(item->mysteryData->isUnlocking);
  EXPECT_EQ(item->mysteryData->unlockingStartTime, clock.NowUtcSeconds());
  EXPECT_FALSE(rules.TapSource(item, *box, true).boxStartedOpening);  // already unlocking
  EXPECT_EQ(state.energy.Value(), 100);
}

TEST_F(BoardRulesTest, CollectingCreditsTheRewardAndAsksForTheLevelCheckOnlyForExperience) {
  auto exp = Add(test::MakeInfo("exp1", ElementKey::Exps, 1));
  // The amount is text in the catalogue entry, not a number on the item. RewardOf gets to it
  // through the item's key and level, so the entry and the placed item must agree on both.
  exp->elementExtraData->reward = "7";
  auto item = Place(ElementKey::Exps, 1, 0, 0);
  const auto reward = rules.RewardOf(*item);
  ASSERT_TRUE(reward);
  EXPECT_EQ(reward->resource, Resource::Exp);
  EXPECT_EQ(reward->amount, 7);
  // The return value asks the caller to run the level check. Experience gives true, the gold
  // credited below gives false.
  EXPECT_TRUE(rules.Collect(item, *reward));
  EXPECT_EQ(state.exp.Value(), 7);
  EXPECT_EQ(EmptyCells(), GameBoardState::kColumns * GameBoardState::kRows);
  EXPECT_FALSE(rules.Collect(item, {Resource::Gold, 3}));  // already off the board: only credited
  EXPECT_EQ(state.gold.Value(), 3);
  EXPECT_FALSE(rules.RewardOf(*Place(ElementKey::Fruits, 1, 1, 0)));
}

TEST_F(BoardRulesTest, TheQueueSaysWhyNothingWasPlacedAndABoxCarriesItsLevel) {
  EXPECT_EQ(rules.PlaceQueuedItem().kind, QueueOutcome::Kind::Empty);
  state.EnqueueAvailableElement("nowhere", "");
  EXPECT_EQ(rules.PlaceQueuedItem().kind, QueueOutcome::Kind::UnknownItem);
  // An unknown item stays at the head of the queue after the refusal. The test takes it out
  // itself, or it would block the box queued next.
  state.DequeueAvailableElement();

  // Each row is level, cool-down and gems to speed up. At player level 3 the placed box must carry
  // 900, not the 600 of the row before.
  settings.MysteryBoxLevels.mystery_box_levels = {{2, 600, 9}, {3, 900, 12}};
  state.level = 3;
  state.EnqueueAvailableElement("yellow_box", "");
  FillBoard();
  EXPECT_EQ(rules.PlaceQueuedItem().kind, QueueOutcome::Kind::NoRoom);
  // A refusal for lack of room must leave the item queued, or the player would lose it. It leaves
  // the queue only once it is placed, as the last check shows.
  EXPECT_TRUE(state.PeekAvailableElement());
  // Exactly one cell is freed, so the place where the box lands is certain whatever order the
  // rules search the board in.
  ElementPtr topLeft;
  for (const auto& e : board.elements)
    if (e->xIndex == 0 && e->yIndex == 8) topLeft = e;
  core.ConsumeElement(topLeft);

  const QueueOutcome placed = rules.PlaceQueuedItem();
  ASSERT_EQ(placed.kind, QueueOutcome::Kind::Placed);
  EXPECT_EQ(placed.placed->xIndex, 0);
  EXPECT_EQ(placed.placed->yIndex, 8);
  ASSERT_TRUE(placed.placed->mysteryData);
  EXPECT_EQ(placed.placed->mysteryData->cooldown, 900);
  EXPECT_FALSE(state.PeekAvailableElement());
}

TEST_F(BoardRulesTest, AnItemBackOnTheBoardCatchesUpWithTheClockAndTheCatalogue) {
  Add(test::MakeInfo("gold2", ElementKey::Gold, 2));
  source->cooldown_timer = "300";
  source->gems_speedup = "7";
  auto cooled = PlaceSource(source, 0);  // went on cool-down 400 s ago, when the cool-down was 100 s
  cooled->isCoolingDown = true;
  cooled->unlockingStartTime = static_cast<std::int32_t>(clock.NowUtcSeconds()) - 400;
  cooled->spawnsToCooldown = 0;
  // The time left is worked out with the cool-down the item was saved with: 100 - 400 = -300. Only
  // afterwards does the item take over the entry's 300 s and 7 gems. The other order would give
  // 300 - 400 = -100.
  EXPECT_EQ(rules.ResumeItem(*cooled), -300);
  EXPECT_FALSE(cooled->isCoolingDown);
  EXPECT_EQ(cooled->spawnsToCooldown, 40);  // the entry's charge where the item had none
  EXPECT_EQ(cooled->availableTaps, 40);
  EXPECT_EQ(cooled->cooldown, 300);
  EXPECT_EQ(cooled->gemsToSpeedUp, 7);

  auto empty = Place(ElementKey::ToolBox, 1, 0, 0);  // an idle source saved with no taps
  empty->isSource = true;
  // Nothing is running, so there is no time to report. The source still gets taps, because without
  // a charge or a cool-down it could never give anything again.
  EXPECT_EQ(rules.ResumeItem(*empty), 0);
  EXPECT_EQ(empty->availableTaps, kRestoredChargeTaps);

  auto bubble = Place(ElementKey::Fruits, 1, 1, 0);
  bubble->isBubble = true;
  // At 61 s the bubble has run out, and it turns into the level 2 gold in place. That is why gold2
  // was added to the catalogue above.
  bubble->bubbleStartTime = static_cast<std::int32_t>(clock.NowUtcSeconds()) - 61;
  rules.ResumeItem(*bubble);
  EXPECT_EQ(bubble->key, ElementKey::Gold);
  EXPECT_EQ(bubble->level, 2);
  EXPECT_TRUE(bubble->isConsumable);
  EXPECT_FALSE(bubble->isBubble);
  // The cell must still point at the same element after the change, so the board's id table and
  // the item's boardId have to move together.
  EXPECT_EQ(board.tableIds(1, 0), bubble->boardId);
}

struct SellCase {
  const char* name;
  ElementKey key;
  int level;
  ElementStatus status;
  bool bubble;
  int price;  // 0: not for sale
};

void PrintTo(const SellCase& c, std::ostream* os) { *os << c.name; }

class Selling : public BoardRulesTest, public ::testing::WithParamInterface<SellCase> {};

// The price is two to the power of the level: level 1 gives 2 and level 4 gives 16. SellPrice and
// Sell must agree, and a refused sale leaves both the gold and the cell as they were.
TEST_P(Selling, OnlyAFreePlainItemSellsAndForTwoToThePowerOfItsLevel) {
  const SellCase& c = GetParam();
  auto item = Place(c.key, c.level, 2, 2, c.status);
  item->isBubble = c.bubble;
  EXPECT_EQ(BoardRules::SellPrice(*item).value_or(0), c.price);
  const SellOutcome outcome = rules.Sell(item);
  EXPECT_EQ(outcome.sold, c.price > 0);
  EXPECT_EQ(outcome.gold, c.price);
  EXPECT_EQ(state.gold.Value(), c.price);
  EXPECT_EQ(board.tableIds(2, 2) == kEmptyCell, c.price > 0);
}

// The refused rows each have one reason: the status, the bubble or the family. The level 3 ones
// would fetch 8 if that reason were overlooked.
INSTANTIATE_TEST_SUITE_P(
    Cases, Selling,
    ::testing::Values(SellCase{"PlainLevelOne", ElementKey::Fruits, 1, ElementStatus::enabled, false, 2},
                      SellCase{"PlainLevelFour", ElementKey::Tool, 4, ElementStatus::enabled, false, 16},
                      SellCase{"Locked", ElementKey::Fruits, 3, ElementStatus::disabled, false, 0},
                      SellCase{"Covered", ElementKey::Fruits, 3, ElementStatus::hidden, false, 0},
                      SellCase{"Bubble", ElementKey::Fruits, 3, ElementStatus::enabled, true, 0},
                      SellCase{"Source", ElementKey::Bakery, 3, ElementStatus::enabled, false, 0},
                      SellCase{"Coin", ElementKey::Gold, 2, ElementStatus::enabled, false, 0},
                      SellCase{"Crate", ElementKey::FoodCrate, 1, ElementStatus::enabled, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardRulesTest, ABubbleBreaksOnlyForItsPriceAndThePaymentIsHeardBeforeTheGemsGo) {
  auto bubble = Place(ElementKey::Fruits, 2, 1, 1);
  bubble->isBubble = true;
  state.gems = GlobalConstant::removeBubbleCost - 1;
  std::vector<int> heard;
  // Notes the price and then the gems still held at that moment, so the order of callback and
  // payment can be read from the list afterwards.
  const auto hear = [&](int price) {
    heard.push_back(price);
    heard.push_back(state.gems.Value());
  };
  EXPECT_TRUE(rules.BuyBubble(*bubble, hear).notEnoughGems);
  EXPECT_TRUE(bubble->isBubble);
  EXPECT_TRUE(heard.empty());
  state.gems = GlobalConstant::removeBubbleCost;
  const PurchaseOutcome bought = rules.BuyBubble(*bubble, hear);
  EXPECT_TRUE(bought.done);
  EXPECT_EQ(bought.gemsSpent, GlobalConstant::removeBubbleCost);
  EXPECT_FALSE(bubble->isBubble);
  EXPECT_EQ(state.gems.Value(), 0);
  // The second value is the balance seen by the callback. It is still the full cost, so the gems
  // had not been taken yet when the payment was announced.
  EXPECT_EQ(heard, (std::vector<int>{GlobalConstant::removeBubbleCost, GlobalConstant::removeBubbleCost}));
  EXPECT_FALSE(rules.BuyBubble(*bubble).done) << "no bubble any more";
}

TEST_F(BoardRulesTest, SpeedUpsEndACoolDownForGemsOrAVideoAndAnUnlockForGems) {
  // One tap is left, so the DecrementTaps below uses up the charge and starts the cool-down that
  // SpeedUp needs.
  auto cooling = PlaceSource(source, 1);
  cooling->gemsToSpeedUp = 6;
  cooling->DecrementTaps();
  ASSERT_TRUE(cooling->isCoolingDown);
  state.gems = 5;
  EXPECT_TRUE(rules.SpeedUp(*cooling, SpeedUpPayment::Gems).notEnoughGems);
  EXPECT_TRUE(cooling->isCoolingDown);
  // The gems are followed through the rest of the test: 8 - 6 leaves 2, the video takes none, and
  // the box's price of 2 brings them to 0.
  state.gems = 8;
  EXPECT_EQ(rules.SpeedUp(*cooling, SpeedUpPayment::Gems).gemsSpent, 6);
  EXPECT_FALSE(cooling->isCoolingDown);
  EXPECT_EQ(cooling->availableTaps, 10);
  EXPECT_FALSE(rules.SpeedUp(*cooling, SpeedUpPayment::Gems).done) << "nothing to end";
  cooling->availableTaps = 1;
  cooling->DecrementTaps();
  const PurchaseOutcome video = rules.SpeedUp(*cooling, SpeedUpPayment::Video);
  EXPECT_TRUE(video.done);
  EXPECT_EQ(video.gemsSpent, 0);
  EXPECT_FALSE(cooling->isCoolingDown);

  auto item = Place(ElementKey::YellowMysteryBox, 1, 5, 5);
  item->mysteryData = std::make_shared<MysteryData>(timers);
  item->mysteryData->isLocked = true;
  item->mysteryData->gemsToSpeedUp = 2;
  // The opening has to be under way before it can be sped up. The box is still locked at this
  // point, and paying is what clears isLocked.
  ASSERT_TRUE(rules.StartOpeningBox(*item));
  EXPECT_FALSE(rules.SpeedUp(*item, SpeedUpPayment::Video).done) << "a box opens early for gems only";
  EXPECT_TRUE(rules.SpeedUp(*item, SpeedUpPayment::Gems).done);
  EXPECT_FALSE(item->mysteryData->isLocked);
  EXPECT_EQ(state.gems.Value(), 0);
}

struct RefillCase {
  const char* name;
  int energy;
  std::int64_t sinceEnergyTime;  // seconds from the energy time to now
  int catchUpPoints;
  std::int64_t catchUpTime;  // the energy time afterwards, from the old one
  int tickPoints;
};

void PrintTo(const RefillCase& c, std::ostream* os) { *os << c.name; }

class EnergyRefillRules : public ::testing::TestWithParam<RefillCase> {};

// A point takes 120 s. After 370 s CatchUpEnergy gives 3 points and moves the energy time on by
// 360, keeping the 10 s already waited. TickEnergy gives at most one point and sets the time to
// now. A catch-up that reaches 100, like 98 + 2, leaves the time alone.
TEST_P(EnergyRefillRules, CountWholePeriodsUpToFull) {
  const RefillCase& c = GetParam();
  const std::int64_t t0 = 1'000'000;
  const EnergyRefill away = CatchUpEnergy(c.energy, t0, t0 + c.sinceEnergyTime);
  EXPECT_EQ(away.points, c.catchUpPoints);
  EXPECT_EQ(away.energyTime - t0, c.catchUpTime);
  const EnergyRefill tick = TickEnergy(c.energy, t0, t0 + c.sinceEnergyTime);
  EXPECT_EQ(tick.points, c.tickPoints);
  EXPECT_EQ(tick.energyTime, c.tickPoints ? t0 + c.sinceEnergyTime : t0);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnergyRefillRules,
                         ::testing::Values(RefillCase{"NotYet", 50, 119, 0, 0, 0},
                                           RefillCase{"OnePeriod", 50, 120, 1, 120, 1},
                                           RefillCase{"SeveralPeriodsAndABit", 50, 370, 3, 360, 1},
                                           RefillCase{"UpToFullOnly", 98, 10'000, 2, 0, 1},
                                           RefillCase{"Full", 100, 10'000, 0, 0, 0},
                                           RefillCase{"ClockSetBack", 50, -500, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plumbelle
