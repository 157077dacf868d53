// Releases of a dragged item: over a cloud, its own cell, an empty cell (with and without the tutorial),
// outside the board, an equal item (merge), a different item (swap) and a locked one (refused).
#include "board_test_support.h"

namespace plumbelle::boardtest {
namespace {

// What the dragged fruit2 meets: nothing, another fruit2, or a tool2 that is free or locked.
enum class Target { Nothing, Equal, Different, DifferentDisabled };

// marksSave is true in every row, refused drops included. The release over a cloud, which leaves
// the marks alone, has its own test below.
struct DropCase {
  const char* name;
  Target target;          // what lies in the release cell (4, 2)
  Vec2 offset;            // where the finger lifts, from the centre of cell (4, 2)
  bool tutorialFinished;
  CellIndex draggedEnds;  // the dragged item's cell afterwards
  int draggedLevel;
  bool marksSave;
};

class Drops : public Board, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drops, ReleaseEndsWhereThePlayerExpects) {
  const DropCase& c = GetParam();
  // This has to be set before Start. The other rows rely on the fixture's preferences counting as
  // a finished tutorial.
  if (!c.tutorialFinished) preferences.SetInt(TutorialPreferences::kTutorFinished, 0);
  auto dragged = Put("fruit2", 1, 1);
  ElementPtr other;
  switch (c.target) {
    case Target::Nothing: break;
    case Target::Equal: other = Put("fruit2", 4, 2); break;
    case Target::Different: other = Put("tool2", 4, 2); break;
    case Target::DifferentDisabled: other = Put("tool2", 4, 2, ElementStatus::disabled); break;
  }
  Start();
  Wait(0.1);
  // Taken after the board has settled, so marks made during the start are not credited to the
  // drop.
  const int dirty = playerData.dirtyMarks;
  harness.Drag(Cell(1, 1), Cell(4, 2) + c.offset, 0.2);
  // Long enough for the glide to the final cell to end; the checks below need the item at rest.
  Wait(0.2);
  EXPECT_EQ((CellIndex{dragged->xIndex, dragged->yIndex}), c.draggedEnds);
  EXPECT_EQ(dragged->level, c.draggedLevel);
  EXPECT_EQ(playerData.dirtyMarks > dirty, c.marksSave);
  // This local hides the fixture's view of the whole board for the rest of the test.
  BoardElement* view = ViewAt(c.draggedEnds.x, c.draggedEnds.y);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetData(), dragged);
  EXPECT_FALSE(view->Motion().IsGliding());
  EXPECT_EQ(view->Motion().LocalPosition(), board::CellCentre(c.draggedEnds)) << "settled on its cell";
  // The displaced item does not go to the dragged item's old cell (1, 1) but to a free neighbour
  // of the release cell: (3, 3) touches (4, 2) at a corner.
  if (c.target == Target::Different && c.tutorialFinished) {
    EXPECT_EQ((CellIndex{other->xIndex, other->yIndex}), (CellIndex{3, 3})) << "the displaced item takes the "
                                                                              "first free cell around";
    EXPECT_EQ(ViewAt(3, 3)->Motion().LocalPosition(), board::CellCentre(3, 3));
  }
  // After a merge both numbers must have dropped to one, and after any other release they stay as
  // they were.
  EXPECT_EQ(static_cast<int>(grid().BoardElements().size()), ItemCount());
}

// Cells are 150 units wide and y grows downwards. The board ends 2 × 150 + 75 = 375 units below
// the centre of (4, 2), so an offset of 420 lifts the finger 45 units outside. The small offsets
// stay under 75 and so within the cell.
INSTANTIATE_TEST_SUITE_P(
    Releases, Drops,
    ::testing::Values(DropCase{"EmptyCellMoves", Target::Nothing, {20, 10}, true, {4, 2}, 2, true},
                      DropCase{"EmptyCellDuringTutorialGoesBack", Target::Nothing, {0, 0}, false, {1, 1}, 2, true},
                      DropCase{"OutsideTheBoardGoesBack", Target::Nothing, {0, 420}, true, {1, 1}, 2, true},
                      DropCase{"EqualItemMerges", Target::Equal, {-30, 40}, true, {4, 2}, 3, true},
                      DropCase{"DifferentItemSwaps", Target::Different, {0, 0}, true, {4, 2}, 2, true},
                      DropCase{"LockedDifferentItemRefuses", Target::DifferentDisabled, {0, 0}, true, {1, 1}, 2,
                               true},
                      DropCase{"TutorialRefusesAnUnscriptedMerge", Target::Equal, {0, 0}, false, {1, 1}, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Board, ReleaseOverACloudSendsTheItemBackWithoutMarkingASave) {
  CloudLayout clouds;
  // Columns 4 to 6 of row 2 are clouded, which covers the equal item in (4, 2) and the empty cell
  // (5, 2).
  clouds.areas.push_back({1, {4, 6, 2, 2}, std::nullopt});
  auto dragged = Put("fruit2", 1, 1);
  Put("fruit2", 4, 2);
  Build(clouds);
  Start();
  Wait(0.1);
  const int dirty = playerData.dirtyMarks;
  // The first release is over an empty clouded cell, the second over the clouded equal item;
  // neither may move or merge the dragged one.
  harness.Drag(Cell(1, 1), Cell(5, 2), 0.2);
  Wait(0.2);
  EXPECT_EQ((CellIndex{dragged->xIndex, dragged->yIndex}), (CellIndex{1, 1}));
  EXPECT_EQ(playerData.dirtyMarks, dirty);
  EXPECT_EQ(ViewAt(1, 1)->Motion().LocalPosition(), board::CellCentre(1, 1));
  harness.Drag(Cell(1, 1), Cell(4, 2), 0.2);
  EXPECT_EQ(dragged->level, 2) << "an item under a cloud is no merge target";
}

TEST_F(Board, ReleaseOverItsOwnCellAsksForAHintAndChangesNoCell) {
  auto dragged = Put("fruit2", 1, 1);
  Start();
  // The first wait for a hint has to run out, so that a wait seen after the release can only come
  // from the release itself.
  Wait(2.1);
  EXPECT_FALSE(grid().IsWaitingForHint());
  const int dirty = playerData.dirtyMarks;
  // An offset of 40 and 30 is less than half a cell, so the finger lifts over the cell it started
  // from.
  harness.Drag(Cell(1, 1), Cell(1, 1) + Vec2{40, 30}, 0.2);
  EXPECT_EQ((CellIndex{dragged->xIndex, dragged->yIndex}), (CellIndex{1, 1}));
  EXPECT_GT(playerData.dirtyMarks, dirty);
  EXPECT_TRUE(grid().IsWaitingForHint());
  // Checked without a wait after the release, because the glide is over within the next 0.1
  // seconds.
  EXPECT_TRUE(ViewAt(1, 1)->Motion().IsGliding()) << "glides back from where it was let go";
  Wait(0.1);
  EXPECT_EQ(ViewAt(1, 1)->Motion().LocalPosition(), board::CellCentre(1, 1));
}

TEST_F(Board, MergeRaisesOnMergedElementWithThePictureOfTheDraggedItemAndPops) {
  auto dragged = Put("fruit2", 1, 1);
  auto target = Put("fruit2", 4, 2);
  // Noted before the merge, since the dragged item lives on under the target's id.
  const int targetId = target->boardId;
  std::vector<MergedElement> merges;
  auto sub = core.OnMergedElement.Subscribe([&](const MergedElement& m) { merges.push_back(m); });
  Start();
  DragCell(1, 1, 4, 2);
  ASSERT_EQ(merges.size(), 1u);
  EXPECT_EQ(merges[0].merged, dragged);
  EXPECT_EQ(merges[0].consumed, target);
  // transformed keeps the dragged item as it was before the merge, level 2 in (1, 1), while merged
  // is the live item that has already moved and risen to level 3.
  EXPECT_EQ(merges[0].transformed->level, 2);
  EXPECT_EQ((CellIndex{merges[0].transformed->xIndex, merges[0].transformed->yIndex}), (CellIndex{1, 1}));
  EXPECT_EQ(dragged->boardId, targetId);
  EXPECT_EQ(host.Count(Audio::item_merge), 1);
  BoardElement* view = ViewAt(4, 2);
  // The pop has only begun when DragCell returns, so the scale is read before any wait; 0.45
  // seconds later it is back at exactly 1.
  EXPECT_LT(view->LocalScale().x, 0.5f) << "the merged item pops from nothing";
  Wait(0.45);
  EXPECT_FLOAT_EQ(view->LocalScale().x, 1.0f);
  EXPECT_EQ(view->Parts()._itemIcon->Sprite(), "items/Fruits.3");
  const auto& seen = *playerData.state.extraData->unlockedElementsList;
  EXPECT_NE(std::find(seen.begin(), seen.end(), "fruit3"), seen.end());
  EXPECT_EQ(grid().tapCount(), 0);
  sub.Dispose();
}

TEST_F(Board, DraggedItemIsDrawnAboveEverythingAndFollowsTheFinger) {
  Put("fruit2", 1, 1);
  Start();
  auto& input = runtime.Input();
  // The pointer is driven by hand here, because the item has to be examined while the finger is
  // still down.
  input.PointerDown(Cell(1, 1), runtime.RealTime());
  harness.Frame();
  const Vec2 to = Cell(3, 5) + Vec2{12, -7};
  input.PointerMove(to, runtime.RealTime());
  harness.Frame();
  // The only item on the board, so the first view is the dragged one.
  BoardElement* view = grid().BoardElements().front();
  EXPECT_EQ(view->SortingOrder(), BoardElementGestures::kSelectedSortingOrder);
  EXPECT_NEAR(view->CanvasPivot().x, to.x, 0.5f);
  EXPECT_NEAR(view->CanvasPivot().y, to.y, 0.5f);
  input.PointerUp(to, runtime.RealTime());
  harness.Frame();
  // Once let go it must sort with the board again, or it would be drawn over screens opened above
  // it.
  EXPECT_FALSE(view->OverridesSorting());
}

}  // namespace
}  // namespace plumbelle::boardtest
