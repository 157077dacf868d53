// The tutorial overlay's logic: what each guide shows, what lets it finish, which touches it lets through.
#include "tutorial/tutor_screen_controller.h"

#include <gtest/gtest.h>

#include "tutorial/tutorial_test_support.h"

namespace plumbelle {
namespace {

using tutorialtest::FakeButton;
using tutorialtest::ItemAt;

// Drives the controller without nodes or frames: the services record what it asks for, and the
// tests raise merges, spawns and touches by hand.
class TutorScreen : public ::testing::Test {
 protected:
  TutorScreen() {
    TutorScreenController::Services services;
    // Keeps the whole history instead of the last value, so a test can also tell a missing or
    // repeated switch from a correct one.
    services.setBoardInput = [this](bool on) { boardInput.push_back(on); };
    services.cellPosition = [](int x, int y) { return Vec2{100.0f + 150.0f * x, 1500.0f - 150.0f * y}; };
    services.sendEvent = [this](const std::string& e) { events.push_back(e); };
    services.tutorialStep = &step;
    // Stores the callback so that a test decides when the dialog closes. The result tells the
    // controller whether there is a dialog to wait for; hasDialog is read at the call, so a test
    // can change it beforehand.
    services.showFirstBakeryScene = [this](std::function<void()> onClosed) {
      dialogClose = std::move(onClosed);
      return hasDialog;
    };
    services.merges = rx::Sink{merges};
    services.spawns = rx::Sink{spawns};
    tutor.Construct(services);
  }

  // The board's merges and spawns, raised here as the merge engine would.
  rx::Signal<MergedElement> merges;
  rx::Signal<ElementPtr> spawns;
  TutorScreenController tutor;
  rx::ReactiveProperty<int> step{0};
  std::vector<bool> boardInput;
  std::vector<std::string> events;
  std::function<void()> dialogClose;
  bool hasDialog = true;
};

// The guide for merging (2, 1) into (3, 1) must listen for merges only and compare the cell where
// the merged item ends up.
TEST_F(TutorScreen, MergeGuideSlidesBetweenTheCellsAndEndsOnlyWithAMergeIntoTheTarget) {
  int done = 0;
  tutor.ShowTutorToMerge({2, 1}, {3, 1}, [&] { ++done; });
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::merging);
  EXPECT_TRUE(tutor.State().arrow);
  const ArrowPlacement& arrow = tutor.Arrow();
  EXPECT_EQ(arrow.kind, ArrowPlacement::Kind::slide);
  // By the cell formula above, x is 100 + 150 * 2 = 400 and y is 1500 - 150 * 1 = 1350. The target
  // is one column on, at x 550.
  EXPECT_EQ(arrow.from, (Vec2{400, 1350}));
  EXPECT_EQ(arrow.to, (Vec2{550, 1350}));
  EXPECT_EQ(arrow.fromCell, (CellIndex{2, 1}));
  EXPECT_EQ(arrow.toCell, (CellIndex{3, 1}));

  // The merging overlay takes no touches of its own.
  tutor.OnOverlayPointerDown({});
  EXPECT_EQ(done, 0);
  // A merge anywhere else does not count, nor does a spawn.
  merges.OnNext({ItemAt(3, 0)});
  // The source cell of the guide does not count either, and the spawn in the next line lands on
  // the target cell to show that the kind of event matters, not just the place.
  merges.OnNext({ItemAt(2, 1)});
  spawns.OnNext(ItemAt(3, 1));
  EXPECT_EQ(done, 0);
  merges.OnNext({ItemAt(3, 1)});
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(tutor.State().arrow);
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::off);
  // The guide is over: a second merge there is nobody's business.
  merges.OnNext({ItemAt(3, 1)});
  EXPECT_EQ(done, 1);
}

TEST_F(TutorScreen, TapGuidePulsesOnTheCellAndEndsWithTheFirstSpawnedItemOfAnyKind) {
  int done = 0;
  tutor.ShowAreaTapHere("Tap here.", {3, 0}, ArrowPosition::top, [&] { ++done; }, false, {0.5f, 0.5f});
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::merging);
  EXPECT_EQ(tutor.Arrow().kind, ArrowPlacement::Kind::pulse);
  // Cell (3, 0) is at (550, 1500); the arrow is set off from it by (40, 30). The sums are left
  // written out to keep cell and offset apart.
  EXPECT_EQ(tutor.Arrow().from, (Vec2{550 + 40, 1500 + 30}));
  EXPECT_EQ(tutor.Arrow().toCell, (CellIndex{3, 0}));
  merges.OnNext({ItemAt(3, 0)});
  EXPECT_EQ(done, 0);
  // Far from the cell pointed at, because a spawned item may land on any free cell. The merge on
  // the pointed cell just before had to leave the guide open.
  spawns.OnNext(ItemAt(6, 8));
  EXPECT_EQ(done, 1);
  spawns.OnNext(ItemAt(3, 1));
  EXPECT_EQ(done, 1);
}

TEST_F(TutorScreen, HighlightLetsATapReachTheListedButtonOnlyAndTurnsBoardGesturesOffMeanwhile) {
  FakeButton taskButton("Board/ToTasks");
  FakeButton shop("Header/Shop");
  int clicked = 0;
  tutor.ShowAreaHighlight("Click here", {200, 1700}, ArrowPosition::top, {taskButton.Target()}, [&] { ++clicked; },
                          false, {0, 1});
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::highlight);
  EXPECT_EQ(tutor.State().highlightedName, "Board/ToTasks");
  ASSERT_TRUE(tutor.State().highlighted);
  EXPECT_EQ(tutor.State().highlighted->y, 1700);
  EXPECT_EQ(tutor.Arrow().kind, ArrowPlacement::Kind::direction);
  EXPECT_EQ(tutor.Arrow().direction, ArrowPosition::top);
  // Exactly one entry: the board was switched off once, and nothing switched it back on yet.
  EXPECT_EQ(boardInput, std::vector<bool>{false});

  tutor.OnOverlayPointerDown({});           // on the dim area
  tutor.OnOverlayPointerDown({&shop});      // on another button under the overlay
  EXPECT_EQ(clicked, 0);
  EXPECT_EQ(shop.invoked, 0);
  EXPECT_EQ(taskButton.invoked, 0);

  // The listed button comes second under the finger, so the controller has to search the hits and
  // not just look at the first one.
  tutor.OnOverlayPointerDown({&shop, &taskButton});
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(taskButton.invoked, 1) << "the tap reaches the real button";
  // The board's gestures come back as part of closing. Without that second entry the player could
  // no longer move items once the guide is over.
  EXPECT_EQ(boardInput, (std::vector<bool>{false, true}));
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::off);
  // Closed: the button's later clicks are its own again.
  taskButton.Click();
  EXPECT_EQ(clicked, 1);
}

TEST_F(TutorScreen, HighlightAlsoEndsWhenTheButtonIsClickedAnotherWayAndWhenItIsGone) {
  FakeButton button("Tasks/Complete");
  int clicked = 0;
  tutor.ShowAreaHighlight("Click here", {}, ArrowPosition::top, {button.Target()}, [&] { ++clicked; }, false, {0, 1});
  // Clicked directly, with no touch on the overlay. The guide has to hear the button's own click
  // and must not invoke it again, or the count below would be 2.
  button.Click();
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(button.invoked, 1);

  FakeButton gone("Tasks/ToBoard");
  tutor.ShowAreaHighlight("Click here", {}, ArrowPosition::right, {gone.Target()}, [&] { ++clicked; }, false, {0, 1});
  // The target dies while the guide is open. Its pointer is still among the hits, so the
  // controller has to ask whether it is alive before invoking it.
  gone.alive = false;
  tutor.OnOverlayPointerDown({&gone});
  // The count is still the 1 from the first button, so the second guide's listener did not run.
  EXPECT_EQ(clicked, 1) << "a destroyed button answers nothing";
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::off) << "but the guide closes";
}

TEST_F(TutorScreen, MessageClosesOnAnyTouchAndBlockingSwallowsEveryTouch) {
  int answered = 0;
  tutor.ShowTutorWithMessage([&] { ++answered; });
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::message);
  tutor.OnOverlayPointerDown({});
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::off);

  tutor.ShowBlockingOverlay();
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::blocking);
  EXPECT_FALSE(tutor.State().arrow);
  tutor.OnOverlayPointerDown({});
  // Unlike the message, this overlay has no touch that ends it, and the answer count shows that
  // the message's callback was dropped when it closed.
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::blocking);
  EXPECT_EQ(answered, 1);
}

TEST_F(TutorScreen, HardModeKeepsTheOverlayBetweenGuidesUntilSwitchedOff) {
  tutor.SetIsHardTutorial(true);
  int closes = 0;
  tutor.SetOnClose([&] { ++closes; });
  tutor.ShowTutorToMerge({2, 1}, {3, 1}, [] {});
  // Finishes the guide. In hard mode this removes the arrow and reports the close, yet the overlay
  // stays up for the next guide.
  merges.OnNext({ItemAt(3, 1)});
  EXPECT_TRUE(tutor.State().overlay);
  EXPECT_FALSE(tutor.State().arrow);
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::merging) << "still passes no touch of its own";
  EXPECT_EQ(closes, 1);
  tutor.SetIsHardTutorial(false);
  // No guide is running any more, so leaving hard mode takes the overlay down at once, without
  // another merge or touch.
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::off);
}

TEST_F(TutorScreen, EveryPlacementRestartsTheArrowEvenAtTheSamePlace) {
  tutor.ShowTutorToMerge({2, 1}, {3, 1}, [] {});
  // Taken by value, since the placement is overwritten by the next guide. The serial is the one
  // sign of a restart when both cells stay the same.
  const auto first = tutor.Arrow().serial;
  tutor.ShowTutorToMerge({2, 1}, {3, 1}, [] {});
  EXPECT_GT(tutor.Arrow().serial, first);
}

TEST_F(TutorScreen, FirstBakerySceneGoesOnToTheMergesWhenItsDialogCloses) {
  tutor.ShowFirstBakeryScene();
  // Showing the dialog alone must not advance the step; only the stored close callback does, and
  // it goes straight from 0 to 3.
  EXPECT_EQ(step.Value(), 0);
  ASSERT_TRUE(dialogClose);
  dialogClose();
  EXPECT_EQ(step.Value(), 3);
  EXPECT_EQ(events, std::vector<std::string>{"progress.tutorial.step2.completed"});
}

TEST_F(TutorScreen, FirstBakerySceneWithoutADialogGoesOnAtOnce) {
  // Makes the service report that no dialog opened. Its callback is not called then, so the
  // controller must go on by itself or the tutorial would stop here.
  hasDialog = false;
  tutor.ShowFirstBakeryScene();
  EXPECT_EQ(step.Value(), 3);
  EXPECT_EQ(events, std::vector<std::string>{"progress.tutorial.step2.completed"});
}

TEST(TutorArrowDirections, EachSideTurnsAndBobsAsTheArrowPictureNeeds) {
  struct Case {
    ArrowPosition side;
    float rotation;
    Vec2 bob;
    bool reset;
  };
  // The bob moves towards the side the arrow stands on, so top is y -30. The rotation does not
  // follow from the side, as bottom and right share 90, and bottom alone keeps the anchored
  // position; hence each side is spelled out.
  const Case cases[] = {
      {ArrowPosition::top, 180, {0, -30}, true},
      {ArrowPosition::bottom, 90, {0, 30}, false},
      {ArrowPosition::left, 0, {-30, 0}, true},
      {ArrowPosition::right, 90, {30, 0}, true},
  };
  for (const auto& c : cases) {
    const ArrowDirection d = ArrowDirectionOf(c.side);
    EXPECT_EQ(d.rotation, c.rotation) << ToString(c.side);
    EXPECT_EQ(d.bob, c.bob) << ToString(c.side);
    EXPECT_EQ(d.resetAnchoredPosition, c.reset) << ToString(c.side);
  }
}

}  // namespace
}  // namespace plumbelle
