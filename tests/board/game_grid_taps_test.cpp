// Taps on the board: consumables collected by a double tap, mystery boxes unlocked by one, sources and crates
// with and without energy, the last tap of a charge, and a source during the tutorial.
#include "board_test_support.h"

namespace plumbelle::boardtest {
namespace {

using Taps = Board;

// The first tap leaves the coin where it is, and the second starts the flight. Gold is still 0
// half a second after the second tap and 5 at 1.1 s, so the reward is booked on landing and not on
// the tap. By then the coin must be gone from the cell, the saved elements and the grid's views
// alike.
TEST_F(Taps, SecondTapOnGoldFliesItToTheGoldIconAndPaysItsReward) {
  Put("gold2", 2, 2);
  Start();
  TapCell(2, 2);
  EXPECT_EQ(grid().tapCount(), 0);
  EXPECT_TRUE(At(2, 2));
  TapCell(2, 2);
  EXPECT_EQ(host.Count(Audio::collectables_tap), 1);
  Wait(0.5);
  EXPECT_EQ(playerData.state.gold.Value(), 0) << "paid only when the flight lands";
  Wait(0.6);
  EXPECT_EQ(playerData.state.gold.Value(), 5);
  EXPECT_FALSE(At(2, 2));
  EXPECT_EQ(ItemCount(), 0);
  EXPECT_TRUE(grid().BoardElements().empty());
}

// A double tap needs two taps in a row on the same item, so the fruit in between makes the third
// tap a first tap again. The 1.2 s wait is longer than a coin's flight, so a gold count of 0 shows
// that no collection had begun, not that one was still under way.
TEST_F(Taps, TapOnAnotherItemInBetweenMakesTheSecondTapAFirstTapAgain) {
  Put("gold2", 2, 2);
  Put("fruit1", 4, 4);
  Start();
  TapCell(2, 2);
  TapCell(4, 4);
  TapCell(2, 2);
  Wait(1.2);
  EXPECT_EQ(playerData.state.gold.Value(), 0);
  EXPECT_TRUE(At(2, 2));
  TapCell(2, 2);
  Wait(1.2);
  EXPECT_EQ(playerData.state.gold.Value(), 5);
}

// Expected gains of one collectable: energy comes on top of the 100 the player starts with, while
// gems and experience start from zero. levelChecks is how often the fake player data was asked to
// check the level.
struct CollectCase {
  const char* id;
  int GameState::*unused;
  int energy, gems, exp, levelChecks;
};

class Collecting : public Board, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(Collecting, EachCollectableGrowsItsOwnCounter) {
  const CollectCase& c = GetParam();
  Put(c.id, 3, 3);
  Start();
  TapCell(3, 3);
  TapCell(3, 3);
  Wait(1.1);
  EXPECT_EQ(playerData.state.energy.Value(), 100 + c.energy);
  EXPECT_EQ(playerData.state.gems.Value(), c.gems);
  EXPECT_EQ(playerData.state.exp.Value(), c.exp);
  EXPECT_EQ(playerData.levelChecks, c.levelChecks);
  EXPECT_EQ(ItemCount(), 0);
}

// A row names one counter that grows by 7 and leaves the others at zero, so a reward booked to the
// wrong counter fails twice. The bolt, for instance, must give 107 energy, 0 gems and 0
// experience. The experience row alone also expects a level check.
INSTANTIATE_TEST_SUITE_P(Rewards, Collecting,
                         ::testing::Values(CollectCase{"energy1", nullptr, 7, 0, 0, 0},
                                           CollectCase{"gem1", nullptr, 0, 7, 0, 0},
                                           CollectCase{"exp1", nullptr, 0, 0, 7, 1}));

TEST_F(Taps, MysteryBoxUnlocksOnTheSecondTapAndThenSpawnsWithoutEnergy) {
  auto box = Put("yellow_box", 3, 3);
  int doubleTaps = 0;
  // The grid is built ahead of Start so that the handler is subscribed before the first tap.
  Build();
  auto sub = grid().Events().OnDoubleTapBox.Subscribe([&](const GameGrid::DoubleTapBox& e) {
    ++doubleTaps;
    EXPECT_EQ(e.item, box);
  });
  Start();
  TapCell(3, 3);
  EXPECT_FALSE(box->mysteryData->isUnlocking);
  // Read after the first tap, so the rise checked below belongs to the tap that starts the
  // unlocking.
  const int dirtyBefore = playerData.dirtyMarks;
  TapCell(3, 3);
  EXPECT_TRUE(box->mysteryData->isUnlocking);
  EXPECT_EQ(box->mysteryData->unlockingStartTime, Now());
  EXPECT_EQ(doubleTaps, 1);
  EXPECT_GT(playerData.dirtyMarks, dirtyBefore);
  // Another pair of taps on a box that is already unlocking must neither raise the event again nor
  // spawn.
  TapCell(3, 3);
  TapCell(3, 3);
  EXPECT_EQ(doubleTaps, 1);
  EXPECT_EQ(ItemCount(), 1) << "nothing comes out of a box that is still unlocking";
  // Long enough for this box's unlocking time to run out. From then on a single tap is enough to
  // spawn, and energy stays at 100.
  Wait(31);
  EXPECT_FALSE(box->mysteryData->isLocked);
  TapCell(3, 3);
  EXPECT_EQ(ItemCount(), 2);
  EXPECT_EQ(host.Count(Audio::source_tap_spawn_bubble), 1) << "a box pops its contents out";
  EXPECT_EQ(host.Count(Audio::source_tap_spawn), 0);
  EXPECT_EQ(playerData.state.energy.Value(), 100);
  // The handler holds references to this test's locals, so it is detached before they go out of
  // scope.
  sub.Dispose();
}

// The one remaining item is the source itself: the refusal opens the popup once and leaves the
// board as it was.
TEST_F(Taps, SourceWithoutEnergyOpensTheOutOfEnergyPopupAndSpawnsNothing) {
  Put("fruit_source", 3, 3);
  playerData.state.energy.SetValueSilently(0);
  Start();
  TapCell(3, 3);
  EXPECT_EQ(host.outOfEnergyPopups, 1);
  EXPECT_EQ(ItemCount(), 1);
}

// Unlike a source, a crate asks for no energy: at 0 it still spawns, opens no popup and does not
// push the counter below zero. The two items are the crate and what came out of it.
TEST_F(Taps, CrateHandsOutItsItemEvenWithoutEnergy) {
  Put("food_crate", 3, 3);
  playerData.state.energy.SetValueSilently(0);
  Start();
  TapCell(3, 3);
  EXPECT_EQ(host.outOfEnergyPopups, 0);
  EXPECT_EQ(ItemCount(), 2);
  EXPECT_EQ(playerData.state.energy.Value(), 0);
  EXPECT_EQ(host.Count(Audio::source_tap_spawn_bubble), 1) << "a crate pops its item out";
}

TEST_F(Taps, LastTapOfAChargeSpawnsAndStartsTheCoolDown) {
  auto source = Put("fruit_source", 3, 3);
  source->availableTaps = 1;
  Start();
  Wait(5);  // the clock moves on: the cool-down moment is the tap's own
  TapCell(3, 3);
  EXPECT_EQ(ItemCount(), 2);
  EXPECT_EQ(shared.timeSetOnCooldown, Now());
  EXPECT_TRUE(source->isCoolingDown);
  EXPECT_EQ(playerData.state.energy.Value(), 99);
  // Energy is still 99 here, so it is the cool-down that refuses this tap and not a lack of
  // energy. That is also why no popup may open.
  TapCell(3, 3);
  EXPECT_EQ(ItemCount(), 2) << "a cooling source does nothing";
  EXPECT_EQ(playerData.state.energy.Value(), 99);
  EXPECT_EQ(host.outOfEnergyPopups, 0);
}

// A source tapped before the tutorial is finished costs one energy (37 to 36) but uses up none of
// its taps, so its single tap remains and no cool-down starts. With energy at 0 the next tap must
// still spawn, without the popup.
TEST_F(Taps, SourceDuringTheTutorialPlacesTheCroissantAndKeepsItsTaps) {
  preferences.SetInt(TutorialPreferences::kTutorFinished, 0);
  auto source = Put("fruit_source", 3, 3);
  source->availableTaps = 1;
  playerData.state.energy.SetValueSilently(37);
  Start();
  TapCell(3, 3);
  EXPECT_EQ(ItemCount(), 2);
  // Spawned items are appended to the saved list, so the last element is the one this tap
  // produced.
  ElementPtr placed = playerData.state.gameBoard->elements.back();
  EXPECT_EQ(placed->key, ElementKey::Cafe);
  EXPECT_EQ(source->availableTaps, 1);
  EXPECT_FALSE(source->isCoolingDown);
  EXPECT_EQ(playerData.state.energy.Value(), 36);
  playerData.state.energy.SetValueSilently(0);
  TapCell(3, 3);
  EXPECT_EQ(ItemCount(), 3) << "neither energy nor taps are tested while the tutorial runs";
  EXPECT_EQ(host.outOfEnergyPopups, 0);
}

TEST_F(Taps, SpawnedItemGlidesOutOfItsSourceCell) {
  Put("fruit_source", 3, 3);
  Start();
  TapCell(3, 3);
  ElementPtr spawned = playerData.state.gameBoard->elements.back();
  BoardElement* view = grid().FindBoardElementWithBoardId(spawned->boardId);
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->Motion().IsGliding());
  // The glide is over within a tenth of a second and must end exactly on the cell centre, with no
  // rest of the movement left.
  Wait(0.1);
  EXPECT_FALSE(view->Motion().IsGliding());
  EXPECT_EQ(view->Motion().LocalPosition(), board::CellCentre(spawned->xIndex, spawned->yIndex));
}

// The memory of the last tap must not hang on the view alone. The chest's second tap removes the
// chest and passes its view to the last bolt, so comparing views would take the bolt's first tap
// for a second one and collect it at once.
TEST_F(Taps, FirstTapOnTheLastItemOfABoxIsAFirstTapEvenThoughItTookOverTheBoxView) {
  auto chest = Put("energy_chest", 3, 3);
  Start();
  BoardElement* chestView = ViewAt(3, 3);
  TapCell(3, 3);
  TapCell(3, 3);
  EXPECT_EQ(ItemCount(), 2) << "the chest handed out both bolts and left";
  ElementPtr last = playerData.state.gameBoard->elements.back();
  // Checks that the situation really arises: without the shared view the rest would pass without
  // testing anything.
  ASSERT_EQ(grid().FindBoardElementWithBoardId(last->boardId), chestView) << "the pool handed the view on";
  Wait(0.2);
  TapCell(last->xIndex, last->yIndex);
  Wait(1.2);
  EXPECT_EQ(playerData.state.energy.Value(), 100);
  EXPECT_EQ(ItemCount(), 2);
}

// A collected coin stays in flight for a while, and during that time an equal coin dropped on its
// cell must not merge with it. The dragged one returns to its own cell at level 2, the flying one
// still pays 5, and a lone coin has no partner to be hinted with.
TEST_F(Taps, CoinOnItsWayToTheHeaderIsNeitherAMergeTargetNorHinted) {
  Put("gold2", 2, 2);
  auto other = Put("gold2", 5, 5);
  Start();
  TapCell(2, 2);
  TapCell(2, 2);
  Wait(0.3);
  DragCell(5, 5, 2, 2);
  EXPECT_EQ((CellIndex{other->xIndex, other->yIndex}), (CellIndex{5, 5}));
  EXPECT_EQ(other->level, 2);
  Wait(0.8);
  EXPECT_EQ(playerData.state.gold.Value(), 5);
  EXPECT_EQ(ItemCount(), 1);
  EXPECT_EQ(At(5, 5), other);
  EXPECT_TRUE(grid().HintedElements().empty());
}

// The source must receive the taps even while new items are still leaving its cell. Five taps give
// the source plus five items, 6 in all, and take energy from 100 to 95; a tap caught by a gliding
// item would lower the one and raise the other.
TEST_F(Taps, QuickTapsOnASourceAllReachItWhileTheNewItemsGlideAway) {
  Put("fruit_source", 3, 3);
  Start();
  for (int i = 0; i < 5; ++i) TapCell(3, 3);  // two frames a tap: faster than a glide
  EXPECT_EQ(ItemCount(), 6);
  EXPECT_EQ(playerData.state.energy.Value(), 95);
}

}  // namespace
}  // namespace plumbelle::boardtest
