/*
 * Feeds invented finger positions and times to the gesture classes and checks what they report.
 * The first part drives the tracker and the double-tap detector alone; the fixture then puts an
 * image with selection, dragging and tap components under a TouchInput and gathers their callbacks
 * in one log, so that their order can be compared too. The scroll tests use a list with a button
 * in it, since both want the same finger. Times are plain numbers given with each press, move and
 * release, so nothing waits on a real clock.
 */
#include "engine/input/touch_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/gesture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"

using namespace plumbelle;
using namespace plumbelle::input;

namespace {

// ---- Tap or drag ----

struct ReleaseCase {
  const char* name;
  std::vector<Vec2> moves;  // finger positions after the press at (0, 0)
  double duration;
  ReleaseKind kind;
};

class Release : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(Release, IsTappedOrDraggedAsAPhonePlayerExpects) {
  const auto& c = GetParam();
  GestureTracker tracker;
  tracker.Down({0, 0}, 10.0);
  // Spreads the moves evenly between press and release without touching either: three moves in 0.2
  // s come at 10.05, 10.10 and 10.15.
  for (std::size_t i = 0; i < c.moves.size(); ++i) tracker.Move(c.moves[i], 10.0 + c.duration * (i + 1) / (c.moves.size() + 1));
  // The finger lifts where it last was, so the release itself adds no travel that could turn a tap
  // into a drag.
  const Vec2 last = c.moves.empty() ? Vec2{0, 0} : c.moves.back();
  EXPECT_EQ(tracker.Up(last, 10.0 + c.duration), c.kind);
}

// The rows close in on each limit from both sides: 19.5 units is a tap and 21 a drag, 0.45 s still
// a tap and 0.6 s a long press. OutAndBack ends where it began, so the tracker has to remember
// that the threshold was passed, and SlowDrag shows that travel outweighs a long hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, Release,
    ::testing::Values(ReleaseCase{"StillFinger", {}, 0.1, ReleaseKind::Tap},
                      ReleaseCase{"SmallWobble", {{6, 4}, {-5, 8}, {2, 2}}, 0.2, ReleaseKind::Tap},
                      ReleaseCase{"JustUnderTheThreshold", {{19.5f, 0}}, 0.1, ReleaseKind::Tap},
                      ReleaseCase{"PastTheThreshold", {{0, 21}}, 0.1, ReleaseKind::Drag},
                      ReleaseCase{"AShortPressHeldAFewTenthsIsStillATap", {}, 0.45, ReleaseKind::Tap},
                      ReleaseCase{"OutAndBackIsStillADrag", {{40, 0}, {0, 0}}, 0.2, ReleaseKind::Drag},
                      ReleaseCase{"SlowStillPress", {}, 0.6, ReleaseKind::LongPress},
                      ReleaseCase{"SlowDrag", {{100, 100}}, 2.0, ReleaseKind::Drag}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DoubleTap, TwoQuickTapsCloseTogetherMakeOneDoubleTap) {
  DoubleTapDetector detector;
  EXPECT_FALSE(detector.Tap({100, 100}, 1.0));
  // About 11 units and 0.2 s from the first tap. The next tap is just as quick and in the same
  // place, so it would pair up again if the detector kept this one after reporting it.
  EXPECT_TRUE(detector.Tap({110, 105}, 1.2));
  EXPECT_FALSE(detector.Tap({110, 105}, 1.4));  // a third tap starts a new pair
  EXPECT_FALSE(detector.Tap({400, 400}, 1.5));  // too far from the one before
  EXPECT_FALSE(detector.Tap({400, 400}, 2.5));  // too late
}

// ---- Board-like item: select, drag, release ----

class ItemGestures : public ::testing::Test {
 protected:
  ItemGestures() {
    root->SetAnchors({0, 0}, {0, 0}).SetPivot({0, 0}).SetSize({1080, 1920});
    item = root->AddChild<ui::Image>("Item");
    item->Place(ui::Anchor::TopLeft, {500, 500}, {150, 150});
    // With the pivot in its middle, the 150-unit item reaches 75 units to each side of (500, 500),
    // and the presses below land inside it.
    item->SetPivot({0.5f, 0.5f}).SetRaycastTarget(true);
    selectable = item->AddComponent<ui::Selectable>();
    draggable = item->AddComponent<ui::Draggable>();
    tap = item->AddComponent<ui::TapDetector>();
    selectable->OnSelect().AddListener([this] { log.push_back("select"); });
    selectable->OnDeselect().AddListener([this] { log.push_back("release"); });
    tap->OnFinger().AddListener([this] { log.push_back("tap"); });
    // Held in a member because a subscription ends with its handle; a temporary would be gone
    // before the first press.
    screenTaps = input.OnTap.Subscribe([this](Vec2) { log.push_back("screen tap"); });
  }

  // Moves the finger in equal steps a sixtieth of a second apart and lifts it one step later. The
  // item's place is logged on the last move, before the release, so it falls between "select" and
  // "release" in the log.
  void Drag(Vec2 from, Vec2 to, int steps = 10) {
    input.PointerDown(from, t);
    for (int i = 1; i <= steps; ++i) {
      t += 1.0 / 60;
      input.PointerMove(Lerp(from, to, static_cast<float>(i) / steps), t);
      if (i == steps) log.push_back("moved to " + std::to_string(static_cast<int>(item->CanvasPivot().x)));
    }
    t += 1.0 / 60;
    input.PointerUp(to, t);
  }

  std::shared_ptr<ui::Node> root = std::make_shared<ui::Node>("Canvas");
  ui::Image* item;
  ui::Selectable* selectable;
  ui::Draggable* draggable;
  ui::TapDetector* tap;
  // Has to stay below root: members are initialised in the order they are declared, and this one
  // is built from the tree.
  TouchInput input{*root};
  double t = 0.0;
  std::vector<std::string> log;
  rx::Subscription screenTaps;
};

TEST_F(ItemGestures, APressSelectsAQuickReleaseTapsAndReleases) {
  input.PointerDown({500, 500}, t);
  EXPECT_TRUE(selectable->IsSelected());
  // The release is 5 units from the press and 0.1 s later, well within a tap. The deselection is
  // reported before the tap, and the item's own tap before the screen's.
  input.PointerUp({504, 503}, t + 0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"select", "release", "tap", "screen tap"}));
  EXPECT_FLOAT_EQ(item->CanvasPivot().x, 500);  // a wobble does not move it
}

TEST_F(ItemGestures, ADraggedItemFollowsTheFingerKeepingWhereItWasGrabbed) {
  // The grab is (20, 10) away from the pivot and that offset is kept, so a finger at (820, 1010)
  // leaves the pivot at (800, 1000).
  Drag({520, 510}, {820, 1010});
  EXPECT_EQ(log, (std::vector<std::string>{"select", "moved to 800", "release"}));
  EXPECT_FLOAT_EQ(item->CanvasPivot().y, 1000);
  EXPECT_FALSE(draggable->IsDragging());
}

TEST_F(ItemGestures, TheItemStaysPutUntilTheFingerPassesTheDragThreshold) {
  input.PointerDown({500, 500}, t);
  input.PointerMove({510, 500}, t + 0.02);
  EXPECT_FLOAT_EQ(item->CanvasPivot().x, 500);
  // Once past the threshold the item makes up the whole 30 units, not just the part beyond the
  // limit.
  input.PointerMove({530, 500}, t + 0.04);
  EXPECT_FLOAT_EQ(item->CanvasPivot().x, 530);
  input.PointerUp({530, 500}, t + 0.06);
}

TEST_F(ItemGestures, ALongStillPressIsNoTap) {
  input.PointerDown({500, 500}, t);
  input.PointerUp({500, 500}, t + 0.8);
  EXPECT_EQ(log, (std::vector<std::string>{"select", "release"}));
}

TEST_F(ItemGestures, ADisabledSelectableIsNeitherSelectedNorDragged) {
  selectable->SetEnabled(false);
  Drag({500, 500}, {800, 500});
  EXPECT_FLOAT_EQ(item->CanvasPivot().x, 500);
  // Searches for "select" instead of comparing the whole log, since Drag writes its "moved to"
  // entry even when the item stays put.
  EXPECT_TRUE(std::find(log.begin(), log.end(), "select") == log.end());
}

TEST_F(ItemGestures, SwitchingTheInputOffMidDragReleasesTheItem) {
  input.PointerDown({500, 500}, t);
  input.PointerMove({600, 500}, t + 0.05);
  input.SetEnabled(false);
  EXPECT_FALSE(selectable->IsSelected());
  EXPECT_FALSE(draggable->IsDragging());
  input.PointerMove({900, 500}, t + 0.1);
  // The item stays where the drag had brought it: it neither returns to 500 nor follows the later
  // move.
  EXPECT_FLOAT_EQ(item->CanvasPivot().x, 600);
}

TEST(ScrollGestures, DraggingAListTakesThePressAwayFromTheButtonUnderTheFinger) {
  auto root = std::make_shared<ui::Node>("Canvas");
  root->SetAnchors({0, 0}, {0, 0}).SetPivot({0, 0}).SetSize({1080, 1920});
  auto* list = root->AddChild<ui::ScrollView>("List");
  list->Place(ui::Anchor::TopLeft, {0, 0}, {1080, 800});
  list->SetRaycastTarget(true);
  list->Content().SetSize({0, 3000});
  auto* row = list->Content().AddChild<ui::Button>("Row");
  row->Place(ui::Anchor::TopLeft, {100, 100}, {800, 200});
  row->SetRaycastTarget(true);
  int clicks = 0;
  row->OnClick().AddListener([&] { ++clicks; });
  TouchInput input(*root);
  input.PointerDown({500, 200}, 0.0);
  EXPECT_TRUE(row->IsPressed());
  // Ten moves of 30 units take the finger from y 200 to -100, out of the list, and the drag goes
  // on there.
  for (int i = 1; i <= 10; ++i) input.PointerMove({500, 200.0f - 30.0f * i}, i / 60.0);
  // Checked before the release: the button has to lose its press as the list starts to scroll, or
  // lifting the finger could still click it.
  EXPECT_FALSE(row->IsPressed());
  input.PointerUp({500, -100}, 0.2);
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(list->ScrollOffset(), 200);
}

}  // namespace

namespace {
TEST(ScrollGestures, TheMouseWheelScrollsTheListUnderThePointerWithinItsContent) {
  auto root = std::make_shared<ui::Node>("Canvas");
  root->SetAnchors({0, 0}, {0, 0}).SetPivot({0, 0}).SetSize({1080, 1920});
  auto* list = root->AddChild<ui::ScrollView>("List");
  list->Place(ui::Anchor::TopLeft, {0, 0}, {1080, 800});
  list->SetRaycastTarget(true);
  list->Content().SetSize({0, 1000});
  auto* row = list->Content().AddChild<ui::Button>("Row");
  row->Place(ui::Anchor::TopLeft, {100, 100}, {800, 200});
  row->SetRaycastTarget(true);
  TouchInput input(*root);
  EXPECT_TRUE(input.Scroll({500, 200}, 120));  // over a row inside the list
  EXPECT_FLOAT_EQ(list->ScrollOffset(), 120);
  // The content is only 200 units taller than the list, so 500 more from 120 is held at the end.
  // The step back by 1000 is held at 0 in the same way, and both still count as handled.
  EXPECT_TRUE(input.Scroll({500, 700}, 500));
  EXPECT_FLOAT_EQ(list->ScrollOffset(), list->MaxScroll());
  EXPECT_TRUE(input.Scroll({500, 700}, -1000));
  EXPECT_FLOAT_EQ(list->ScrollOffset(), 0);
  EXPECT_FALSE(input.Scroll({500, 1500}, 120)) << "nothing to scroll there";
  input.SetEnabled(false);
  EXPECT_FALSE(input.Scroll({500, 200}, 120));
}
}  // namespace
