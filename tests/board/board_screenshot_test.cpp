// Pictures of the board for a person to look at (written next to the build): a busy board with every kind of
// item state, and frames of a drag, a merge pop and a spawn.
#include <filesystem>

#include "board_test_support.h"

namespace plumbelle::boardtest {
namespace {

class BoardPictures : public Board {
 protected:
  BoardPictures() : Board(FullSizeShotsConfig()) {}
  std::string Out(const std::string& name) {
    return (std::filesystem::path(PLUMBELLE_BINARY_DIR) / ("board_" + name + ".png")).string();
  }
  // Call before Build or Start: Put then writes into the record, so the fields edited by hand
  // below are in place when the views are built.
  void SetUpBusyBoard() {
    Put("fruit_source", 3, 1);
    auto cooling = Put("fruit_source", 5, 0);
    cooling->isCoolingDown = true;
    cooling->unlockingStartTime = static_cast<std::int32_t>(Now()) - 1050;
    cooling->availableTaps = 0;
    Put("fruit2", 0, 0);
    Put("fruit2", 1, 0);
    Put("fruit3", 2, 0);
    Put("tool1", 0, 1);
    Put("tool4", 1, 1, ElementStatus::disabled);
    Put("bakery2", 2, 1);
    auto bubble = Put("bakery3", 4, 1);
    bubble->isBubble = true;
    bubble->bubbleStartTime = static_cast<std::int32_t>(Now()) - 15;
    Put("gold2", 6, 1);
    Put("gem1", 6, 0);
    Put("energy1", 4, 0);
    auto box = Put("yellow_box", 0, 2);
    // Put attaches mysteryData to ids containing "box", which is what makes this dereference
    // valid.
    box->mysteryData->isUnlocking = true;
    box->mysteryData->unlockingStartTime = static_cast<std::int32_t>(Now()) - 10;
    Put("yellow_box", 1, 2);
    Put("food_crate", 2, 2);
    for (int x = 0; x < 7; ++x) Put(x % 2 ? "tool2" : "bakery1", x, 3, ElementStatus::hidden);
    Put("tool3", 3, 2, ElementStatus::hidden);
    Put("bakery4", 4, 2, ElementStatus::disabled);
    Put("fruit4", 5, 2);
    Put("tool5", 6, 2);
    // Columns 0, 3 and 6 get fruit1, the others tool1. Of the seven by nine cells filled here,
    // only (3,0) and (5,1) stay empty.
    for (int x = 0; x < 7; ++x)
      for (int y = 4; y < 9; ++y) Put(x % 3 ? "tool1" : "fruit1", x, y, ElementStatus::hidden);
    // Matches a single item on this board, fruit4 at (5,2).
    requirements.wanted = {{ElementKey::Fruits, 4}};
    playerData.state.level.SetValueSilently(5);
    playerData.state.EnqueueAvailableElement("food_crate", "");
  }
};

TEST_F(BoardPictures, BusyBoardShowsEveryItemState) {
  SetUpBusyBoard();
  // Start builds a board without clouds when none exists, so the cloud layout has to be given
  // first.
  Build(CloudLayout::Default());
  Start();
  // The wanted list was set without calling Changed(), so the grid is asked to check directly.
  grid().CheckElementsMetRequirements();
  Wait(2.5);  // the hint bobs, timers tick
  EXPECT_EQ(grid().HintedElements().size(), 2u);
  TapCell(2, 1);
  Wait(0.05);
  ASSERT_TRUE(harness.Screenshot(Out("busy")));
}

TEST_F(BoardPictures, DragMergeAndSpawnFrameByFrame) {
  Put("fruit_source", 3, 1);
  Put("fruit2", 0, 0);
  Put("fruit2", 2, 0);
  Put("tool3", 4, 4);
  Start();
  // The pointer is driven by hand instead of through DragCell, so a picture can be taken while the
  // finger is still down.
  auto& input = runtime.Input();
  input.PointerDown(Cell(0, 0), runtime.RealTime());
  harness.Frame();
  // Ten even steps, one frame each: i = 5 is halfway between the cells, and i = 10 stops 30 units
  // off the target's centre in y.
  for (int i = 1; i <= 10; ++i) {
    input.PointerMove(Lerp(Cell(0, 0), Cell(2, 0) + Vec2{0, -30}, i / 10.0f), runtime.RealTime());
    harness.Frame();
  }
  ASSERT_TRUE(harness.Screenshot(Out("drag")));
  input.PointerUp(Cell(2, 0), runtime.RealTime());
  harness.Frame();
  harness.Frame();
  ASSERT_TRUE(harness.Screenshot(Out("merge_pop_early")));
  Wait(0.15);
  ASSERT_TRUE(harness.Screenshot(Out("merge_pop_mid")));
  // The source spawns a fruit1, and the picture follows without a Wait so the item is caught on
  // its way.
  TapCell(3, 1);
  ASSERT_TRUE(harness.Screenshot(Out("spawn_glide")));
  Wait(0.5);
  ASSERT_TRUE(harness.Screenshot(Out("settled")));
}

TEST_F(BoardPictures, CloseUpOfItemStates) {
  Put("fruit_source", 0, 1);
  auto cooling = Put("fruit_source", 1, 1);
  cooling->isCoolingDown = true;
  cooling->availableTaps = 0;
  cooling->unlockingStartTime = static_cast<std::int32_t>(Now()) - 700;
  Put("yellow_box", 2, 1);
  auto opened = Put("yellow_box", 3, 1);
  opened->mysteryData->isLocked = false;
  auto bubble = Put("bakery3", 0, 0);
  bubble->isBubble = true;
  bubble->bubbleStartTime = static_cast<std::int32_t>(Now()) - 20;
  Put("tool4", 1, 0, ElementStatus::disabled);
  Put("tool2", 2, 0, ElementStatus::hidden);
  Put("fruit3", 3, 0);
  requirements.wanted = {{ElementKey::Fruits, 3}};
  Start();
  grid().CheckElementsMetRequirements();
  // Only possible after Start, which creates the view here. The shift goes with the enlargement,
  // to frame the few cells filled above.
  view->Root().SetScale(2.4f);
  view->Root().SetPosition({620, -1150});
  Wait(1.3);
  ASSERT_TRUE(harness.Screenshot(Out("closeup")));
}

}  // namespace
}  // namespace plumbelle::boardtest
