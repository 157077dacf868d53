/*
 * Checks which node a point on the canvas finds and which button a simulated tap clicks. HitTest
 * is asked directly for the topmost node, while taps go through a TouchInput bound to the same
 * root and show up in click counters. The tests change one property of the tree at a time, such as
 * order, blocking, activity, clipping or transform, and ask again.
 */
#include "engine/ui/render_list.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/input/touch_input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

using namespace plumbelle;
using namespace plumbelle::ui;

namespace {

// A canvas with two overlapping buttons: "Back" (added first) and "Front" over it, both around (500, 500).
class HitTesting : public ::testing::Test {
 protected:
  HitTesting() {
    // Pins the canvas to its top left corner at a fixed size, so node positions and touch points
    // share the same numbers. Back then covers 300 to 700 on both axes and Front 400 to 800, which
    // leaves (350, 350) to Back alone.
    root->SetAnchors({0, 0}, {0, 0}).SetPivot({0, 0}).SetSize({1080, 1920});
    back = root->AddChild<Button>("Back");
    back->Place(Anchor::TopLeft, {300, 300}, {400, 400});
    back->OnClick().AddListener([this] { ++backClicks; });
    front = root->AddChild<Button>("Front");
    front->Place(Anchor::TopLeft, {400, 400}, {400, 400});
    front->OnClick().AddListener([this] { ++frontClicks; });
    back->SetRaycastTarget(true);
    front->SetRaycastTarget(true);
  }

  void TapAt(Vec2 p) {
    input.PointerDown(p, time);
    // Time has to keep rising across taps: each press lasts 0.05 s, and the next comes a second
    // later.
    time += 0.05;
    input.PointerUp(p, time);
    time += 1.0;
  }

  // Stays ahead of input, whose initialiser dereferences it; members are initialised in the order
  // of declaration.
  std::shared_ptr<Node> root = std::make_shared<Node>("Canvas");
  Button* back;
  Button* front;
  input::TouchInput input{*root};
  double time = 0.0;
  int backClicks = 0;
  int frontClicks = 0;
};

TEST_F(HitTesting, TheLaterSiblingIsOnTop) {
  EXPECT_EQ(HitTest(*root, {500, 500}).node, front);
  EXPECT_EQ(HitTest(*root, {350, 350}).node, back);
  EXPECT_FALSE(HitTest(*root, {50, 50}));
  const auto all = HitTestAll(*root, {500, 500});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].node, front);
  EXPECT_EQ(all[1].node, back);
}

TEST_F(HitTesting, AHigherSortingOrderPutsAnEarlierSiblingOnTop) {
  back->SetSortingOrder(10);
  EXPECT_EQ(HitTest(*root, {500, 500}).node, back);
  TapAt({500, 500});
  EXPECT_EQ(backClicks, 1);
  EXPECT_EQ(frontClicks, 0);
  back->ClearSortingOrder();
  EXPECT_EQ(HitTest(*root, {500, 500}).node, front);
}

TEST_F(HitTesting, ASortingOrderCarriesTheWholeSubtree) {
  auto* holder = root->AddChild("Holder");
  holder->Place(Anchor::TopLeft, {0, 0}, {1080, 1920});
  auto* dragged = holder->AddChild<Image>("Dragged");
  dragged->Place(Anchor::TopLeft, {450, 450}, {100, 100});
  dragged->SetRaycastTarget(true);
  front->SetAsLastSibling();  // the front button is now drawn after the holder
  EXPECT_EQ(HitTest(*root, {500, 500}).node, front);
  // The order is set on the holder, not on the image, yet it lifts the image over a button that
  // comes later among the siblings.
  holder->SetSortingOrder(5);
  EXPECT_EQ(HitTest(*root, {500, 500}).node, dragged);
}

TEST_F(HitTesting, ACanvasGroupThatDoesNotBlockLetsTouchesThrough) {
  front->Group().SetBlocksRaycasts(false);
  EXPECT_EQ(HitTest(*root, {500, 500}).node, back);
  TapAt({500, 500});
  EXPECT_EQ(backClicks, 1);
  EXPECT_EQ(frontClicks, 0);
}

TEST_F(HitTesting, ANonInteractableGroupCatchesTouchesButNothingInItReacts) {
  front->Group().SetInteractable(false);
  const auto hit = HitTest(*root, {500, 500});
  EXPECT_EQ(hit.node, front);
  EXPECT_FALSE(hit.interactable);
  TapAt({500, 500});
  EXPECT_EQ(frontClicks, 0);
  EXPECT_EQ(backClicks, 0);  // covered, so not reached either
}

TEST_F(HitTesting, InactiveNodesAreNotHit) {
  front->SetActive(false);
  EXPECT_EQ(HitTest(*root, {500, 500}).node, back);
  back->SetActive(false);
  EXPECT_FALSE(HitTest(*root, {500, 500}));
}

TEST_F(HitTesting, AButtonThatIsNotInteractableTakesNoClick) {
  front->SetInteractable(false);
  TapAt({500, 500});
  EXPECT_EQ(frontClicks, 0);
}

TEST_F(HitTesting, ChildrenOutsideAClippingParentAreNotHit) {
  auto* window = root->AddChild("Window");
  window->Place(Anchor::TopLeft, {0, 1000}, {200, 200});
  window->SetClipsChildren(true);
  auto* row = window->AddChild<Image>("Row");
  row->Place(Anchor::TopLeft, {0, 0}, {200, 600});
  row->SetRaycastTarget(true);
  // The window ends at y 1200 and the row at 1600. 1100 lies in both, while 1500 is in the row but
  // cut off by the window.
  EXPECT_EQ(HitTest(*root, {100, 1100}).node, row);
  EXPECT_FALSE(HitTest(*root, {100, 1500}));
}

TEST_F(HitTesting, ScaledAndTurnedNodesAreHitWhereTheyAreDrawn) {
  auto* bar = root->AddChild<Image>("Bar");
  bar->Place(Anchor::TopLeft, {540, 1500}, {400, 40});
  // Moving the pivot to the middle puts the centre at (540, 1500). Turned, the bar reaches from y
  // 1300 to 1700 and is only 40 wide.
  bar->SetPivot({0.5f, 0.5f}).SetRotation(90).SetRaycastTarget(true);
  EXPECT_EQ(HitTest(*root, {540, 1650}).node, bar);  // along its turned length
  EXPECT_FALSE(HitTest(*root, {700, 1500}));         // where it would be unturned
  // Doubled, it spans x 140 to 940; at its plain size it would end at 740, short of the point
  // tested.
  bar->SetRotation(0).SetScale(2.0f);
  EXPECT_EQ(HitTest(*root, {900, 1500}).node, bar);
}

TEST_F(HitTesting, SwitchingTheInputOffIgnoresTouchesAndEndsAPressWithoutAClick) {
  input.SetEnabled(false);
  TapAt({500, 500});
  EXPECT_EQ(frontClicks, 0);
  input.SetEnabled(true);
  TapAt({500, 500});
  EXPECT_EQ(frontClicks, 1);

  input.PointerDown({500, 500}, time);
  EXPECT_TRUE(front->IsPressed());
  // Switching off in the middle of a press lets go of the button, so the release that follows has
  // nothing left to click.
  input.SetEnabled(false);
  EXPECT_FALSE(front->IsPressed());
  input.PointerUp({500, 500}, time + 0.05);
  EXPECT_EQ(frontClicks, 1);
}

TEST_F(HitTesting, AReleaseAwayFromThePressedButtonIsNoClick) {
  input.PointerDown({500, 500}, time);
  input.PointerMove({1000, 1800}, time + 0.05);
  input.PointerUp({1000, 1800}, time + 0.1);
  EXPECT_EQ(frontClicks, 0);
  EXPECT_FALSE(front->IsPressed());
}

}  // namespace
