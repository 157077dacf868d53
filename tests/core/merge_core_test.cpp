/*
 * Exercises the merge rules of the board core on a fixture that records events, scheduled timers
 * and random draws. Tests place items, call the core, then compare three views that must agree:
 * the id grid, the element list and the coordinates and ids stored on the items themselves. A
 * merge checks its condition first, then either refuses, swaps the two items, or lets the dragged
 * item absorb the target and perhaps spawn extra items. Parameterised suites cover the refusal,
 * swap and tutorial tables. The last part compares the merge hint search with a brute-force search
 * over generated boards.
 */
#include "core/merge_core.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <utility>

#include "core_test_support.h"

namespace plumbelle {
namespace {

using test::BoardFixture;
using Strings = std::vector<std::string>;

struct MergeCoreTest : ::testing::Test, BoardFixture {
  // Registers fruits1 to fruits5 with maximum level 5, so a fruit merge up to level 5 finds a
  // catalogue entry for its result. Tests that need an entry for another family add it themselves
  // before merging.
  MergeCoreTest() {
    for (int level = 1; level <= 5; ++level)
      Add(test::MakeInfo("fruits" + std::to_string(level), ElementKey::Fruits, level, 5));
  }
  // Reads the grid alone. Items carry their own xIndex and yIndex, so a move is proved only when
  // both this value and the item's coordinates are checked.
  std::int32_t Cell(int x, int y) const { return board.tableIds(x, y); }
};

// The dragged object survives and the target is removed, yet the survivor takes over the target's
// cell and id: it starts as id 0 at (0, 0) and ends as id 1 at (3, 4). Code holding a pointer to
// the dragged item stays valid, but an id remembered from before the merge does not.
TEST_F(MergeCoreTest, MergeOfTwoEqualItemsKeepsTargetCellAndId) {
  auto from = Place(ElementKey::Fruits, 2, 0, 0);
  auto to = Place(ElementKey::Fruits, 2, 3, 4);
  EXPECT_EQ(core.MergeElements(from, to, 0), MergeResult::success);
  EXPECT_EQ(from->level, 3);
  EXPECT_EQ(from->boardId, 1);
  EXPECT_EQ((CellIndex{from->xIndex, from->yIndex}), (CellIndex{3, 4}));
  EXPECT_EQ(Cell(3, 4), 1);
  EXPECT_EQ(Cell(0, 0), kEmptyCell);
  ASSERT_EQ(board.elements.size(), 1u);
  EXPECT_EQ(board.elements[0], from);
  EXPECT_EQ(events, (Strings{"remove:1", "levelup:1", "merged:1"}));  // level 3: no experience item
  EXPECT_EQ(noted[0], to);
  EXPECT_TRUE(random.asked.empty());
}

TEST_F(MergeCoreTest, MergeAboveLevelThreePlacesExperienceAndABubbleCopyAndReportsTheBubble) {
  auto from = Place(ElementKey::Fruits, 4, 0, 0);  // id 0
  auto to = Place(ElementKey::Fruits, 4, 1, 0);    // id 1
  ASSERT_EQ(core.MergeElements(from, to, 0), MergeResult::success);
  // Taking over id 1 frees the dragged item's id 0, so the experience item gets 0 and the bubble
  // gets 2, each the lowest id then missing from the grid. The bubble is reported once as a spawn
  // and again after the merge itself.
  EXPECT_EQ(events, (Strings{"remove:1", "levelup:1", "spawn:0", "spawn:2", "merged:1", "bubble:2"}));
  ASSERT_EQ(board.elements.size(), 3u);
  // Level-ups add a line to events but no item to noted, so the two lists have different indexes.
  // Here noted holds the removed target, the experience item, the bubble, the merged item and the
  // bubble again.
  const ElementPtr experience = noted[1];
  EXPECT_EQ(experience->key, ElementKey::Exps);
  EXPECT_EQ(experience->level, 1);
  EXPECT_EQ(experience->maxLevel, 5);
  EXPECT_TRUE(experience->isConsumable);
  EXPECT_EQ((CellIndex{experience->xIndex, experience->yIndex}), (CellIndex{0, 1}));  // first empty cell of the ring
  EXPECT_EQ((CellIndex{experience->parentX, experience->parentY}), (CellIndex{1, 0}));
  EXPECT_EQ(experience->spawnSourceType, SpawnSourceType::FromAnotherElement);
  const ElementPtr bubble = noted[2];
  EXPECT_TRUE(bubble->isBubble);
  EXPECT_EQ(bubble->key, ElementKey::Fruits);
  EXPECT_EQ(bubble->level, 5);
  EXPECT_EQ(bubble->bubbleStartTime, clock.NowUtcSeconds());
  // The ring around (1, 0) is scanned from its y + 1 row, left to right: (0, 1) went to the
  // experience item, so (1, 1) is next. The dragged item's old cell (0, 0) is empty too, but comes
  // later in that order.
  EXPECT_EQ((CellIndex{bubble->xIndex, bubble->yIndex}), (CellIndex{1, 1}));
  EXPECT_EQ((CellIndex{bubble->parentX, bubble->parentY}), (CellIndex{1, 0}));
  EXPECT_EQ(noted.back(), bubble);
  EXPECT_EQ(Cell(0, 1), 0);
  EXPECT_EQ(Cell(1, 1), 2);
  // One draw was made, with 100 as its argument. Tests below use an empty list here to prove that
  // no bubble was even considered.
  EXPECT_EQ(random.asked, std::vector<int>{100});
}

// The one record of a merge: what the listeners hear and what the caller asked for are the same items.
TEST_F(MergeCoreTest, AMergeTellsTheDraggedItemAsItWasItsTargetAndItsBubble) {
  auto from = Place(ElementKey::Fruits, 4, 0, 0);
  auto to = Place(ElementKey::Fruits, 4, 1, 0);
  std::vector<MergedElement> heard;
  auto listening = core.OnMergedElement.Subscribe([&](const MergedElement& m) { heard.push_back(m); });
  MergedElement record;
  ASSERT_EQ(core.MergeElements(from, to, 0, &record), MergeResult::success);
  ASSERT_EQ(heard.size(), 1u);
  for (const MergedElement& m : {heard[0], record}) {
    EXPECT_EQ(m.merged, from);
    EXPECT_EQ(m.consumed, to);
    // The merge changes the dragged object in place, so its earlier state has to travel in a
    // separate copy. That copy still shows level 4 at (0, 0), while merged points to the live
    // item, now level 5 at (1, 0).
    ASSERT_TRUE(m.transformed);
    EXPECT_NE(m.transformed, from);
    EXPECT_EQ(m.transformed->level, 4);
    EXPECT_EQ((CellIndex{m.transformed->xIndex, m.transformed->yIndex}), (CellIndex{0, 0}));
    ASSERT_TRUE(m.bubble);
    EXPECT_TRUE(m.bubble->isBubble);
    EXPECT_EQ(m.bubble, noted[2]);
  }
  // A swap is no merge: nothing heard, the record untouched.
  auto other = Place(ElementKey::Fruits, 2, 5, 5);
  // The pair differs in level, 2 against 5, so the call ends in a swap and the caller's record
  // must keep its empty default.
  MergedElement untouched;
  EXPECT_EQ(core.MergeElements(other, from, 0, &untouched), MergeResult::swapped);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_FALSE(untouched.merged);
}

// The draw has to be below the configured probability to win: for result level 5 the limit is 30,
// and a draw of exactly 30 loses. The experience item does not depend on this draw.
TEST_F(MergeCoreTest, ALostBubbleDrawPlacesOnlyTheExperienceItem) {
  settings.BubbleProbabilities.bubble_probability = {{5, 30}};
  random.draws = {30};
  auto from = Place(ElementKey::Fruits, 4, 0, 0);
  auto to = Place(ElementKey::Fruits, 4, 1, 0);
  ASSERT_EQ(core.MergeElements(from, to, 0), MergeResult::success);
  EXPECT_EQ(events, (Strings{"remove:1", "levelup:1", "spawn:0", "merged:1"}));
  EXPECT_EQ(noted.back(), from);
}

// Moving the dragged item to (0, 0) frees exactly one cell, (6, 8). The experience item is placed
// before the bubble and uses it up, so the merge succeeds without a bubble instead of failing for
// lack of room.
TEST_F(MergeCoreTest, OnAFullBoardTheExperienceItemTakesTheFreedCellAndNoBubbleIsPlaced) {
  auto from = Place(ElementKey::Fruits, 4, 6, 8);
  auto to = Place(ElementKey::Fruits, 4, 0, 0);
  FillBoard();
  ASSERT_EQ(core.MergeElements(from, to, 0), MergeResult::success);
  ASSERT_EQ(noted.size(), 3u);  // remove, experience, merged
  EXPECT_EQ(noted[1]->key, ElementKey::Exps);
  EXPECT_EQ((CellIndex{noted[1]->xIndex, noted[1]->yIndex}), (CellIndex{6, 8}));
  EXPECT_EQ(noted.back(), from);
  EXPECT_EQ(EmptyCells(), 0);
}

// Two separate reasons to skip the bubble. A consumable dragged item yields neither experience nor
// bubble, while a result that the catalogue marks as a source still yields experience. In both
// cases the random source is not asked at all.
TEST_F(MergeCoreTest, ConsumableAndSourceResultsPlaceNoBubble) {
  Add(test::MakeInfo("gold5", ElementKey::Gold, 5));
  auto gold = Place(ElementKey::Gold, 4, 0, 0);
  gold->isConsumable = true;
  auto goldTarget = Place(ElementKey::Gold, 4, 2, 0);
  ASSERT_EQ(core.MergeElements(gold, goldTarget, 0), MergeResult::success);
  EXPECT_EQ(events, (Strings{"remove:1", "levelup:1", "merged:1"}));  // consumable: no experience either

  events.clear();
  auto source = Add(test::MakeSource("cafe5", ElementKey::Cafe, 5, {{"fruits1", 1}}));
  auto from = Place(ElementKey::Cafe, 4, 5, 5);
  auto to = Place(ElementKey::Cafe, 4, 6, 6);
  ASSERT_EQ(core.MergeElements(from, to, 0), MergeResult::success);
  ASSERT_EQ(events.size(), 4u);  // remove, level up, experience, merged
  // The id is read from the item because the gold item of the first half is still on the board and
  // holds an id of its own.
  EXPECT_EQ(events.back(), "merged:" + std::to_string(from->boardId));
  EXPECT_TRUE(random.asked.empty());
}

// The catalogue entry of the new level, not the old item, decides the source settings. Its numbers
// are stored as text and parsed during the merge, and the available taps are refilled to the new
// limit of 12.
TEST_F(MergeCoreTest, AMergeIntoASourceTakesItsTuningAndEndsAnyCoolDown) {
  auto info = Add(test::MakeSource("cafe3", ElementKey::Cafe, 3, {{"fruits1", 1}}));
  info->spawns_to_cooldown = "12";
  info->gems_speedup = "9";
  info->cooldown_timer = "600";
  auto from = Place(ElementKey::Cafe, 2, 0, 0);
  auto to = Place(ElementKey::Cafe, 2, 4, 4);
  from->DecrementTaps();  // cooling down
  std::vector<bool> cooled;
  // Subscribing after DecrementTaps means the list records only what the merge emits: a single
  // true when the running cool-down is ended. The pending timer must go as well, or it would keep
  // ticking for a cool-down that no longer exists.
  subscriptions.Add(from->cooledDown.Subscribe([&](bool v) { cooled.push_back(v); }));
  ASSERT_EQ(core.MergeElements(from, to, 0), MergeResult::success);
  EXPECT_TRUE(from->isSource);
  EXPECT_FALSE(from->isCoolingDown);
  EXPECT_EQ(from->spawnsToCooldown, 12);
  EXPECT_EQ(from->availableTaps, 12);
  EXPECT_EQ(from->gemsToSpeedUp, 9);
  EXPECT_EQ(from->cooldown, 600);
  EXPECT_EQ(from->timeLeft.Value(), 0);
  EXPECT_EQ(cooled, std::vector<bool>{true});
  EXPECT_EQ(scheduler.PendingCount(), 0u);
}

// A zero in the catalogue is not taken literally: "0" taps becomes 40 and a "0" cool-down becomes
// 2100. Otherwise the new source would start without a single tap.
TEST_F(MergeCoreTest, SourceTextsThatAreMissingOrZeroGiveTheDefaults) {
  auto info = Add(test::MakeSource("cafe5", ElementKey::Cafe, 5, {{"fruits1", 1}}));
  info->maxLevel = 6;
  info->spawns_to_cooldown = "0";
  info->gems_speedup = "";
  info->cooldown_timer = "0";
  auto from = Place(ElementKey::Cafe, 4, 0, 0, ElementStatus::enabled, 6);
  auto to = Place(ElementKey::Cafe, 4, 1, 0, ElementStatus::enabled, 6);
  ASSERT_EQ(core.MergeElements(from, to, 0), MergeResult::success);
  EXPECT_EQ(from->level, 5);
  EXPECT_EQ(from->spawnsToCooldown, 40);
  EXPECT_EQ(from->availableTaps, 40);
  EXPECT_EQ(from->gemsToSpeedUp, 4);
  EXPECT_EQ(from->cooldown, 2100);
}

// A missing entry for the result is not an error. The level still rises to 5 and the experience
// item still appears, but there is no bubble and no draw.
TEST_F(MergeCoreTest, WithoutACatalogueEntryForTheNewLevelTheMergeStands) {
  auto from = Place(ElementKey::Art, 4, 0, 0);
  auto to = Place(ElementKey::Art, 4, 1, 0);
  to->isSource = true;
  ASSERT_EQ(core.MergeElements(from, to, 0), MergeResult::success);
  EXPECT_EQ(from->level, 5);
  EXPECT_TRUE(from->isSource);  // taken from the target, no entry to correct it
  EXPECT_EQ(events, (Strings{"remove:1", "levelup:1", "spawn:0", "merged:1"}));
  EXPECT_TRUE(random.asked.empty());
}

TEST_F(MergeCoreTest, AnItemNobodyFollowsStillGoesUpALevel) {
  // Built without Place, so the item has to be entered by hand in both the element list and the
  // grid, under the same id 5. The level change must come from the merge itself and not from a
  // subscriber.
  auto from = std::make_shared<ElementData>(timers);
  from->key = ElementKey::Fruits;
  from->level = 2;
  from->maxLevel = 5;
  from->boardId = 5;
  board.elements.push_back(from);
  board.tableIds(0, 0) = 5;
  auto to = Place(ElementKey::Fruits, 2, 1, 0);
  ASSERT_EQ(core.MergeElements(from, to, 0), MergeResult::success);
  EXPECT_EQ(from->level, 3);
}

// Disabled is asymmetric: a disabled item cannot be dragged, but it can be merged onto. The
// survivor keeps its enabled status instead of inheriting the target's.
TEST_F(MergeCoreTest, EqualItemsOnADisabledTargetMergeAndFreeIt) {
  auto from = Place(ElementKey::Fruits, 1, 0, 0);
  auto to = Place(ElementKey::Fruits, 1, 1, 0, ElementStatus::disabled);
  EXPECT_EQ(core.MergeElements(from, to, 0), MergeResult::success);
  EXPECT_EQ(from->status, ElementStatus::enabled);
}

// One refused pair. Both items are equal level 2 fruits, so status and bubble flags are the sole
// reason for the refusal.
struct RefusalCase {
  const char* name;
  ElementStatus fromStatus;
  ElementStatus toStatus;
  bool fromBubble;
  bool toBubble;
  MergeResult expected;
};

class MergeCoreRefusals : public MergeCoreTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(MergeCoreRefusals, RefusedMergesChangeNothing) {
  const auto& c = GetParam();
  auto from = Place(ElementKey::Fruits, 2, 0, 0, c.fromStatus);
  auto to = Place(ElementKey::Fruits, 2, 1, 0, c.toStatus);
  from->isBubble = c.fromBubble;
  to->isBubble = c.toBubble;
  // A copy of the whole grid, so that a change to any cell shows up and not just one to the two
  // cells involved.
  const auto before = board.tableIds;
  EXPECT_EQ(core.MergeElements(from, to, 0), c.expected) << c.name;
  EXPECT_EQ(board.tableIds, before);
  EXPECT_EQ(board.elements.size(), 2u);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(from->level, 2);
}

// Two rows carry two faults at once and pin the order of the checks: a disabled dragged item is
// reported before a bubble, and a bubble before a hidden item. Reordering the checks would change
// which error the caller sees.
INSTANTIATE_TEST_SUITE_P(
    MergeCore, MergeCoreRefusals,
    ::testing::Values(
        RefusalCase{"disabled dragged item", ElementStatus::disabled, ElementStatus::enabled, false, false,
                    MergeResult::errorMergeDisabled},
        RefusalCase{"disabled before bubble", ElementStatus::disabled, ElementStatus::enabled, false, true,
                    MergeResult::errorMergeDisabled},
        RefusalCase{"hidden target", ElementStatus::enabled, ElementStatus::hidden, false, false,
                    MergeResult::errorMergeHidden},
        RefusalCase{"hidden dragged item", ElementStatus::hidden, ElementStatus::enabled, false, false,
                    MergeResult::errorMergeHidden},
        RefusalCase{"bubble target", ElementStatus::enabled, ElementStatus::enabled, false, true,
                    MergeResult::errorMergeBubble},
        RefusalCase{"bubble before hidden", ElementStatus::enabled, ElementStatus::hidden, true, false,
                    MergeResult::errorMergeBubble}));

TEST_F(MergeCoreTest, TwoItemsInOneCellAreACloneAttempt) {
  auto from = Place(ElementKey::Fruits, 2, 0, 0);
  auto to = Place(ElementKey::Fruits, 2, 1, 0);
  // Changes the item's own coordinates and leaves the grid alone. Both items now claim (1, 0),
  // which shows that the check compares the coordinates stored on the items.
  from->xIndex = 1;
  EXPECT_EQ(core.CheckMergeCondition(*from, *to, 0), MergeResult::errorTryToClone);
}

// One pair that cannot merge, with the dragged item left at Place's default status. The target's
// status decides between a swap and a refusal.
struct SwapCase {
  const char* name;
  ElementKey fromKey;
  int fromLevel;
  ElementKey toKey;
  int toLevel;
  ElementStatus toStatus;
  MergeResult expected;
};

class MergeCoreSwaps : public MergeCoreTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(MergeCoreSwaps, UnmergeablePairsSwapOnlyOntoEnabledTargets) {
  const auto& c = GetParam();
  auto from = Place(c.fromKey, c.fromLevel, 0, 0);
  auto to = Place(c.toKey, c.toLevel, 1, 0, c.toStatus);
  EXPECT_EQ(core.MergeElements(from, to, 0), c.expected) << c.name;
  // A swap raises none of the recorded events, so listeners cannot learn of it through them.
  EXPECT_TRUE(events.empty());
  if (c.expected == MergeResult::swapped) {
    EXPECT_EQ((CellIndex{from->xIndex, from->yIndex}), (CellIndex{1, 0}));
    // The displaced item does not simply trade places. It goes to the first empty cell in the ring
    // around the contested cell, and (0, 0) stays empty although the dragged item has just left
    // it.
    EXPECT_EQ((CellIndex{to->xIndex, to->yIndex}), (CellIndex{0, 1}));  // nearest empty cell to (1, 0)
    EXPECT_EQ(Cell(1, 0), from->boardId);
    EXPECT_EQ(Cell(0, 1), to->boardId);
    EXPECT_EQ(Cell(0, 0), kEmptyCell);
  } else {
    EXPECT_EQ((CellIndex{from->xIndex, from->yIndex}), (CellIndex{0, 0}));
    EXPECT_EQ(Cell(0, 0), from->boardId);
  }
}

// Hidden targets here give errorSwappedWithDisabled, whereas a hidden target of a mergeable pair
// gives errorMergeHidden. Equal crates swap like strangers, so matching family and level is not
// enough to merge.
INSTANTIATE_TEST_SUITE_P(
    MergeCore, MergeCoreSwaps,
    ::testing::Values(
        SwapCase{"max level onto enabled", ElementKey::Fruits, 5, ElementKey::Fruits, 5, ElementStatus::enabled,
                 MergeResult::swapped},
        SwapCase{"max level onto disabled", ElementKey::Fruits, 5, ElementKey::Fruits, 5, ElementStatus::disabled,
                 MergeResult::errorSwappedWithDisabled},
        SwapCase{"max level onto hidden", ElementKey::Fruits, 5, ElementKey::Fruits, 5, ElementStatus::hidden,
                 MergeResult::errorSwappedWithDisabled},
        SwapCase{"crates onto enabled", ElementKey::Crate, 1, ElementKey::Crate, 1, ElementStatus::enabled,
                 MergeResult::swapped},
        SwapCase{"crates onto disabled", ElementKey::Crate, 1, ElementKey::Crate, 1, ElementStatus::disabled,
                 MergeResult::errorSwappedWithDisabled},
        SwapCase{"other family", ElementKey::Fruits, 2, ElementKey::Cafe, 2, ElementStatus::enabled,
                 MergeResult::swapped},
        SwapCase{"other level", ElementKey::Fruits, 2, ElementKey::Fruits, 3, ElementStatus::enabled,
                 MergeResult::swapped}));

// Calls SwapElements directly, without the condition check. The ring around (3, 4) starts at x -
// 1, y + 1, hence (2, 5), however far away the dragged item came from.
TEST_F(MergeCoreTest, ASwapFromAFarCornerPutsTheDisplacedItemNextToTheContestedCell) {
  auto from = Place(ElementKey::Fruits, 1, 6, 8);
  auto to = Place(ElementKey::Cafe, 1, 3, 4);
  core.SwapElements(*from, *to);
  EXPECT_EQ((CellIndex{from->xIndex, from->yIndex}), (CellIndex{3, 4}));
  EXPECT_EQ((CellIndex{to->xIndex, to->yIndex}), (CellIndex{2, 5}));
  EXPECT_EQ(Cell(6, 8), kEmptyCell);
  EXPECT_EQ(Cell(3, 4), from->boardId);
  EXPECT_EQ(Cell(2, 5), to->boardId);
}

// The dragged item's cell must be released before the search for a free one. It is the only empty
// cell on a full board, and without it the displaced item would have nowhere to go.
TEST_F(MergeCoreTest, OnAFullBoardTheDisplacedItemTakesTheDraggedItemsOldCell) {
  auto from = Place(ElementKey::Fruits, 1, 6, 8);
  auto to = Place(ElementKey::Cafe, 1, 0, 0);
  FillBoard();
  EXPECT_EQ(core.MergeElements(from, to, 0), MergeResult::swapped);
  EXPECT_EQ((CellIndex{to->xIndex, to->yIndex}), (CellIndex{6, 8}));
  EXPECT_EQ(Cell(6, 8), to->boardId);
  EXPECT_EQ(Cell(0, 0), from->boardId);
}

// The step is passed as the third argument of MergeElements, and targetParent is written to the
// target's parentX and parentY. Together they decide whether a merge is allowed.
struct TutorialCase {
  int step;
  CellIndex targetParent;
  MergeResult expected;
};

class MergeCoreTutorial : public MergeCoreTest, public ::testing::WithParamInterface<TutorialCase> {};

// With the preference at 0 the usual family and level rules are bypassed: a Cafe item merges onto
// a Fruits item if step and parent cell match. A mismatch is refused outright, with no swap, and
// the dragged item stays at (5, 5).
TEST_P(MergeCoreTutorial, WhileTheTutorialRunsOnlyScriptedMergesHappen) {
  preferences.SetInt("key_tutor_finished", 0);
  const auto& c = GetParam();
  auto from = Place(ElementKey::Cafe, 1, 5, 5);  // family and level do not matter
  auto to = Place(ElementKey::Fruits, 1, 6, 6);
  to->parentX = c.targetParent.x;
  to->parentY = c.targetParent.y;
  EXPECT_EQ(core.MergeElements(from, to, c.step), c.expected);
  // A level 1 item rises to level 2, too low for an experience item, so success leaves a single
  // element.
  EXPECT_EQ(board.elements.size(), c.expected == MergeResult::success ? 1u : 2u);
  const CellIndex expectedCell = c.expected == MergeResult::success ? CellIndex{6, 6} : CellIndex{5, 5};
  EXPECT_EQ((CellIndex{from->xIndex, from->yIndex}), expectedCell);
}

// The accepted pairs are step 3 with (3, 1), 4 with (4, 1), 5 with (3, 0) and 7 with (2, 0). The
// fifth row uses a parent cell that is valid for step 4 but not for step 3, so both halves have to
// match.
INSTANTIATE_TEST_SUITE_P(MergeCore, MergeCoreTutorial,
                         ::testing::Values(TutorialCase{3, {3, 1}, MergeResult::success},
                                           TutorialCase{4, {4, 1}, MergeResult::success},
                                           TutorialCase{5, {3, 0}, MergeResult::success},
                                           TutorialCase{7, {2, 0}, MergeResult::success},
                                           TutorialCase{3, {4, 1}, MergeResult::errorSwappedWithDisabled},
                                           TutorialCase{6, {3, 1}, MergeResult::errorSwappedWithDisabled},
                                           TutorialCase{0, {0, 0}, MergeResult::errorSwappedWithDisabled}));

// A missing preference and any value tried other than 1 count as a tutorial still running. The
// answer changes between calls without a new Init, so the preference must not be cached at
// start-up.
TEST_F(MergeCoreTest, TheTutorialIsOverOnlyWhenThePreferenceIsOne) {
  auto from = Place(ElementKey::Fruits, 5, 0, 0);
  auto to = Place(ElementKey::Fruits, 5, 1, 0);
  preferences.SetInt("key_tutor_finished", 2);
  EXPECT_EQ(core.CheckMergeCondition(*from, *to, 0), MergeResult::errorSwappedWithDisabled);
  preferences.DeleteKey("key_tutor_finished");
  EXPECT_EQ(core.CheckMergeCondition(*from, *to, 0), MergeResult::errorSwappedWithDisabled);
  preferences.SetInt("key_tutor_finished", 1);
  EXPECT_EQ(core.CheckMergeCondition(*from, *to, 0), MergeResult::swapped);
}

// Revealing turns hidden into disabled, not into enabled, and leaves an already disabled neighbour
// alone without an event. Only the eight cells around the merge cell count: (4, 4) touches (3, 3),
// while (5, 3) is two columns away.
TEST_F(MergeCoreTest, AMergeRevealsDiagonalNeighboursButNotItemsTwoCellsAway) {
  auto from = Place(ElementKey::Fruits, 1, 0, 0);
  auto to = Place(ElementKey::Fruits, 1, 3, 3);
  auto diagonal = Place(ElementKey::Cafe, 1, 4, 4, ElementStatus::hidden);
  auto farAway = Place(ElementKey::Cafe, 1, 5, 3, ElementStatus::hidden);
  auto disabled = Place(ElementKey::Cafe, 1, 2, 2, ElementStatus::disabled);
  ASSERT_EQ(core.MergeElements(from, to, 0), MergeResult::success);
  EXPECT_EQ(diagonal->status, ElementStatus::disabled);
  EXPECT_EQ(farAway->status, ElementStatus::hidden);
  EXPECT_EQ(disabled->status, ElementStatus::disabled);
  EXPECT_EQ(events, (Strings{"remove:1", "levelup:1", "reveal:2", "merged:1"}));
}

TEST_F(MergeCoreTest, NeighboursAreRevealedInTheirFixedOrderBeforeTheNewItemsAppear) {
  auto from = Place(ElementKey::Fruits, 4, 0, 8);
  auto to = Place(ElementKey::Fruits, 4, 3, 4);
  // Neighbours of (3, 4) in reveal order: up-left, up, up-right, down-left, down, down-right, left, right.
  const std::vector<CellIndex> order = {{2, 5}, {3, 5}, {4, 5}, {2, 3}, {3, 3}, {4, 3}, {2, 4}, {4, 4}};
  Strings expected = {"remove:1", "levelup:1"};
  // Placing in reverse gives (4, 4) id 2 and (2, 5) id 9, so the expected events run from reveal:9
  // down to reveal:2. An implementation that walked the list or the ids in ascending order would
  // fail.
  for (auto it = order.rbegin(); it != order.rend(); ++it) Place(ElementKey::Cafe, 1, it->x, it->y, ElementStatus::hidden);
  for (const auto c : order) expected.push_back("reveal:" + std::to_string(board.tableIds[c]));
  ASSERT_EQ(core.MergeElements(from, to, 0), MergeResult::success);
  // The ring around (3, 4) is full, so the experience item goes to the first cell of the next ring: (1, 6).
  expected.insert(expected.end(), {"spawn:0", "spawn:10", "merged:1", "bubble:10"});
  EXPECT_EQ(events, expected);
  // Index 9 follows from one removal and eight reveals, since the level-up is not in noted. The
  // freed cell (0, 8) is also empty but lies four rows away, so the ring at distance two wins.
  EXPECT_EQ((CellIndex{noted[9]->xIndex, noted[9]->yIndex}), (CellIndex{1, 6}));
  EXPECT_EQ((CellIndex{noted[10]->xIndex, noted[10]->yIndex}), (CellIndex{2, 6}));
}

// The board is 7 by 9, so valid cells end at (6, 8). The calls probe just past three edges and
// then an empty cell, because a merge at a border asks for neighbours that do not exist.
TEST_F(MergeCoreTest, RevealingIgnoresCellsOffTheBoardAndEmptyCells) {
  auto corner = Place(ElementKey::Cafe, 1, 0, 0, ElementStatus::hidden);
  core.CheckRevealHiddenElement(-1, 0);
  core.CheckRevealHiddenElement(0, 9);
  core.CheckRevealHiddenElement(7, 0);
  core.CheckRevealHiddenElement(1, 1);
  EXPECT_TRUE(events.empty());
  core.CheckRevealHiddenElement(0, 0);
  EXPECT_EQ(corner->status, ElementStatus::disabled);
  EXPECT_EQ(events, Strings{"reveal:0"});
}

// Removal must cancel the scheduled tick, as callers may still hold the item after it has left the
// list. The cooling flag is deliberately left set, so consuming is not the same as finishing a
// cool-down.
TEST_F(MergeCoreTest, ConsumeElementEmptiesTheCellReportsTheRemovalAndStopsTheCoolDown) {
  auto item = Place(ElementKey::Bakery, 1, 2, 2);
  item->isSource = true;
  item->DecrementTaps();
  ASSERT_TRUE(item->isCoolingDown);
  ASSERT_EQ(scheduler.PendingCount(), 1u);
  core.ConsumeElement(item);
  EXPECT_EQ(Cell(2, 2), kEmptyCell);
  EXPECT_TRUE(board.elements.empty());
  EXPECT_EQ(events, Strings{"remove:0"});
  EXPECT_EQ(scheduler.PendingCount(), 0u) << "an item off the board ticks no more";
  EXPECT_TRUE(item->isCoolingDown) << "and keeps its state";
}

// Returns the lowest id that is absent from the grid. With 0, 1, 3 and 99 present the answer is 2,
// even though a listed element claims it, so an element must be written to the grid before the
// next id is requested.
TEST_F(MergeCoreTest, FindFreeBoardIdLooksOnlyAtTheGrid) {
  EXPECT_EQ(core.FindFreeBoardId(), 0);
  board.tableIds(0, 0) = 0;
  board.tableIds(1, 0) = 1;
  board.tableIds(2, 0) = 3;
  board.tableIds(3, 0) = 99;  // out of range: not an id that could be handed out
  board.elements.push_back(std::make_shared<ElementData>());
  board.elements.back()->boardId = 2;  // in the list but not in the grid: still free
  EXPECT_EQ(core.FindFreeBoardId(), 2);
}

// A full 7 by 9 grid uses ids 0 to 62 and gives -1. A board without cells gives 0 instead, so a
// valid id does not prove there is room; the cell search has to answer that with kNoCell.
TEST_F(MergeCoreTest, FindFreeBoardIdOnAFullBoardOrABoardWithoutCells) {
  int id = 0;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) board.tableIds(x, y) = id++;
  EXPECT_EQ(core.FindFreeBoardId(), -1);
  GameBoardState none;
  core.Init(none, settings);
  EXPECT_EQ(core.FindFreeBoardId(), 0);
  EXPECT_EQ(core.FindNearestEmptyPos({0, 0}), kNoCell);
}

TEST_F(MergeCoreTest, FindFreeBoardIdOnABoardOfMoreThanSixtyFourCells) {
  GameBoardState large;
  large.tableIds = BoardGrid(10, 13);  // 130 cells: ids 0 to 129
  core.Init(large, settings);
  struct Case {
    const char* what;
    std::vector<int> taken;
    int expected;
  };
  std::vector<int> upTo70, all;
  // Sorts the ids into two lists, and the next line appends the low ones, so all runs 70 to 129
  // and then 0 to 69. The search therefore cannot rely on ids lying in ascending cell order.
  for (int id = 0; id < 130; ++id) (id < 70 ? upTo70 : all).push_back(id);
  all.insert(all.end(), upTo70.begin(), upTo70.end());
  std::vector<int> allBut64 = all;
  std::erase(allBut64, 64);
  const std::vector<Case> cases = {
      {"the first 70 taken: the first free one is in the second word", upTo70, 70},
      {"all but 64, the first of the second word", allBut64, 64},
      {"all taken", all, -1},
  };
  for (const auto& c : cases) {
    // A fresh grid per case keeps ids of the previous case from leaking in. It has the same 10 by
    // 13 size that Init read, so the core needs no new Init.
    large.tableIds = BoardGrid(10, 13);
    // Fills column by column: index 27 lands in (2, 1), as 27 / 13 is 2 with remainder 1. With 129
    // ids the last cell, (9, 12), stays empty.
    for (std::size_t i = 0; i < c.taken.size(); ++i)
      large.tableIds(static_cast<int>(i / 13), static_cast<int>(i % 13)) = c.taken[i];
    EXPECT_EQ(core.FindFreeBoardId(), c.expected) << c.what;
  }
}

// The starting cell itself is never the answer: (0, 0) is empty here, yet the result is (1, 0).
// Ring cells outside the board are skipped.
TEST_F(MergeCoreTest, NearestEmptyCellFromACorner) {
  Place(ElementKey::Gem, 1, 0, 1);
  Place(ElementKey::Gem, 1, 1, 1);
  EXPECT_EQ(core.FindNearestEmptyPos({0, 0}), (CellIndex{1, 0}));
  FillBoard();
  EXPECT_EQ(core.FindNearestEmptyPos({0, 0}), kNoCell);
}

// Items from a saved board arrive without timers, so Init must attach the core's own scheduler and
// clock to each item and to its nested mystery data. Comparing addresses proves they are shared
// and not copied.
TEST_F(MergeCoreTest, InitReadsTheSizeAndAttachesTimersToSavedItems) {
  GameBoardState saved;
  saved.tableIds = BoardGrid(4, 3);
  saved.elements.push_back(std::make_shared<ElementData>());
  saved.elements.back()->mysteryData = std::make_shared<MysteryData>();
  core.Init(saved, settings);
  EXPECT_EQ(core.xMatrixDim, 4);
  EXPECT_EQ(core.yMatrixDim, 3);
  EXPECT_EQ(saved.elements[0]->Timers().scheduler, &scheduler);
  EXPECT_EQ(saved.elements[0]->mysteryData->Timers().clock, &clock);
}

// ---- Merge hint search ----

// What the hint asks for, the slow way: every ordered pair in list order.
std::optional<std::pair<std::size_t, std::size_t>> FirstPairByEveryPair(const MergeCore& core,
                                                                         const std::vector<const ElementData*>& items) {
  // Both orders of a pair are tried because the rule is not symmetric: an enabled item merges onto
  // a disabled one, but not the other way round. The first hit has the smallest a, then the
  // smallest b, and the fast search must return that very pair.
  for (std::size_t a = 0; a < items.size(); ++a)
    for (std::size_t b = 0; b < items.size(); ++b)
      if (a != b && core.CheckMergeCondition(*items[a], *items[b], 0) == MergeResult::success) return std::pair{a, b};
  return std::nullopt;
}

// The seed is fixed, so a failing round can be run again with the same build. Each round builds
// two new boards, one with the tutorial over and one with it running, which makes 300 in total.
TEST(MergeHintSearch, FindsTheSamePairAsAskingEveryPairOnManyBoards) {
  std::mt19937 draw(7);
  const ElementKey families[] = {ElementKey::Fruits, ElementKey::Bakery, ElementKey::Crate, ElementKey::Tool};
  // Listing enabled twice gives it half of the draws. Disabled and hidden items then still occur,
  // without making mergeable pairs too rare.
  const ElementStatus states[] = {ElementStatus::enabled, ElementStatus::enabled, ElementStatus::disabled,
                                  ElementStatus::hidden};
  int found = 0;
  for (int round = 0; round < 150; ++round) {
    for (const bool tutorialOver : {true, false}) {
      BoardFixture f(false);
      if (!tutorialOver) f.preferences.SetInt("key_tutor_finished", 0);
      // Gives 2 to 63 items. The upper end fills the board, as i = 62 maps to (6, 8) through i % 7
      // and i / 7.
      const int count = 2 + static_cast<int>(draw() % 62);
      for (int i = 0; i < count; ++i) {
        // Levels run from 1 to 4 with a maximum of 4, so some equal pairs are already at the top
        // and must be passed over.
        auto e = f.Place(families[draw() % 4], 1 + static_cast<int>(draw() % 4), i % 7, i / 7, states[draw() % 4], 4);
        e->isBubble = draw() % 9 == 0;
        if (draw() % 11 == 0) e->xIndex = 0, e->yIndex = 0;  // two items in one cell never merge
      }
      // Plain pointers suffice, because the fixture's element list owns the items and outlives
      // this vector. Positions in it match list order, which the returned indexes refer to.
      std::vector<const ElementData*> items;
      for (const auto& e : f.board.elements) items.push_back(e.get());
      const auto expected = FirstPairByEveryPair(f.core, items);
      EXPECT_EQ(f.core.FindMergeablePair(items), expected) << "round " << round << (tutorialOver ? "" : " (tutorial)");
      found += expected.has_value();
    }
  }
  // Guards against an empty success: if hardly any board held a pair, both searches would agree on
  // finding nothing and the comparison would prove little.
  EXPECT_GT(found, 40);  // the boards hold pairs often enough to tell
}

}  // namespace
}  // namespace plumbelle
