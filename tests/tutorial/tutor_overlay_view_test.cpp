// The overlay on a real node tree with real touches: what a highlight lets through, what a merge guide leaves
// open, how the arrow moves, and the opening popup's pages.
#include "tutorial/tutor_overlay_view.h"

#include <gtest/gtest.h>

#include "engine/input/touch_input.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/render_list.h"
#include "screens/navigation_system.h"
#include "screens/scene_screens.h"
#include "screens/screen_opener.h"
#include "tutorial/tutorial_popup.h"
#include "tutorial/tutorial_test_support.h"

namespace plumbelle {
namespace {

using tutorialtest::ItemAt;

// A canvas with a header button on top, a board with one item button in the middle and a task button below.
class OverlayOnScreen : public ::testing::Test {
 protected:
  // The nodes are built first because the layout callbacks and the view below work on them. The
  // canvas origin is its top left corner and y grows downwards, so the shop at y 40 is the header
  // and the task button at y 1700 sits below the board, which ends at 230 + 1420 = 1650.
  OverlayOnScreen() {
    root->SetAnchors({0, 0}, {0, 0}).SetPivot({0, 0}).SetSize({1080, 1920});
    // The click listener keeps a reference to the counter passed in, so counters must be fixture
    // members that outlive the tree's use of them, not locals of this constructor.
    auto button = [&](ui::Node& parent, const char* name, Vec2 pos, Vec2 size, int& clicks) {
      auto* b = parent.AddChild<ui::Button>(name);
      b->Place(ui::Anchor::TopLeft, pos, size);
      b->SetRaycastTarget(true);
      b->OnClick().AddListener([&clicks] { ++clicks; });
      return b;
    };
    shop = button(*root, "Shop", {860, 40}, {180, 140}, shopClicks);
    board = root->AddChild<ui::Node>("Board");
    board->Place(ui::Anchor::TopLeft, {0, 230}, {1080, 1420});
    item = button(*board, "Item", {400, 1000}, {150, 150}, itemClicks);
    taskButton = button(*root, "ToTasks", {420, 1700}, {240, 160}, taskClicks);
    // Added after the buttons, so that the overlay placed inside it lies above them and gets the
    // touches first.
    screens = root->AddChild<ui::Node>("Screens");
    screens->Stretch();

    TutorScreenController::Services services;
    // Rows count upwards while canvas y grows downwards, hence the minus: cell (2, 1) is at (390,
    // 1410) and cell (3, 1) at (540, 1410).
    services.cellPosition = [](int x, int y) { return Vec2{90.0f + 150.0f * x, 1560.0f - 150.0f * y}; };
    services.setBoardInput = [this](bool on) { boardInput = on; };
    services.merges = rx::Sink{merges};
    services.spawns = rx::Sink{spawns};
    tutor.Construct(services);
    TutorOverlayView::Layout layout;
    layout.boardRect = [this] { return std::optional<Rect>(CanvasBounds(*board)); };
    // Keeps the order in which the hit test reports the nodes and passes on only their pointers.
    // The test runs from the canvas root, so buttons outside the overlay are found as well.
    layout.hitTest = [this](Vec2 p) {
      std::vector<const ui::Node*> nodes;
      for (const auto& hit : ui::HitTestAll(*root, p)) nodes.push_back(hit.node);
      return nodes;
    };
    view = std::make_unique<TutorOverlayView>(*screens, tutor, layout);
  }

  // A press of 0.05 s, followed by a full second before the next tap so that two taps cannot run
  // together. Only the input's clock moves here; tweens and layout wait for Frames.
  void TapAt(Vec2 p) {
    input.PointerDown(p, time);
    time += 0.05;
    input.PointerUp(p, time);
    time += 1.0;
  }
  // Tweens run before the tree update, so that the tree works with the values written in the same
  // frame. Sixty calls make one second of animation.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      tweens.Update(1.0 / 60);
      ui::Node::UpdateTree(*root, 1.0 / 60);
    }
  }
  Vec2 ArrowAt() const { return view->Arrow().Root().CanvasPivot(); }
  // How strongly a node is drawn this frame (its canvas groups multiplied); 0 when it is not drawn at all.
  float Seen(const std::string& overlayPath) {
    // The path starts at the overlay's own root, while the render list below is collected from the
    // whole canvas, so alpha and activity set anywhere above the node count too.
    const ui::Node* node = view->Root().FindByPath(overlayPath);
    std::vector<ui::RenderItem> items;
    ui::CollectRenderList(*root, items);
    for (const auto& item : items)
      if (item.node == node) return item.alpha;
    return 0.0f;
  }

  tween::TweenManager tweens;
  // Makes the manager above the current one for the fixture's lifetime. It has to follow tweens
  // and come before the view, since members are destroyed in reverse order.
  tween::TweenManager::ScopedCurrent current{tweens};
  std::shared_ptr<ui::Node> root = std::make_shared<ui::Node>("Canvas");
  ui::Button* shop;
  ui::Node* board;
  ui::Button* item;
  ui::Button* taskButton;
  ui::Node* screens;
  int shopClicks = 0, itemClicks = 0, taskClicks = 0;
  bool boardInput = true;
  // The board's merges and spawns, raised here as the merge engine would.
  rx::Signal<MergedElement> merges;
  rx::Signal<ElementPtr> spawns;
  TutorScreenController tutor;
  std::unique_ptr<TutorOverlayView> view;
  input::TouchInput input{*root};
  double time = 0.0;
};

TEST_F(OverlayOnScreen, AHighlightPassesATapToItsButtonOnceAndSwallowsEveryOtherTap) {
  int listener = 0;
  tutor.ShowAreaHighlight("Click here", {}, ArrowPosition::top, {TargetFor(*taskButton)}, [&] { ++listener; }, false,
                          {0, 1});
  EXPECT_TRUE(view->Root().ActiveInHierarchy());
  EXPECT_FALSE(boardInput);
  TapAt(shop->CanvasCenter());
  TapAt(item->CanvasCenter());
  // This point is on the board but beside the item, which covers x 400 to 550 and y 1230 to 1380
  // on the canvas.
  TapAt({540, 1000});
  // The counters only go up, so a sum of zero proves that each of them is still zero.
  EXPECT_EQ(shopClicks + itemClicks + listener, 0);
  TapAt(taskButton->CanvasCenter());
  EXPECT_EQ(taskClicks, 1) << "the real button runs, and only once";
  EXPECT_EQ(listener, 1);
  EXPECT_TRUE(boardInput);
  EXPECT_FALSE(view->Root().ActiveInHierarchy());
  TapAt(shop->CanvasCenter());
  EXPECT_EQ(shopClicks, 1) << "the overlay is gone";
}

TEST_F(OverlayOnScreen, TheHighlightedButtonIsLeftClearAndTheArrowStandsAboveItOnScreen) {
  tutor.ShowAreaHighlight("Click here", {}, ArrowPosition::top, {TargetFor(*taskButton)}, [] {}, false, {0, 1});
  Frames(6);
  const Rect button = CanvasBounds(*taskButton);
  const Vec2 tip = ArrowAt();
  EXPECT_NEAR(tip.x, button.x + button.w / 2, 1.0f);
  // The button's top is at 1700, so together with the next check the tip must be between 1684 and
  // 1700. The tolerance leaves room for the bob, which is under way after six frames.
  EXPECT_NEAR(tip.y, button.y, 16.0f);
  EXPECT_LT(tip.y, button.y);
  // Measures the picture itself, inside the bob and turn nodes, because the pivot alone does not
  // tell how far the drawn arrow reaches.
  const Rect picture = CanvasBounds(*view->Root().FindByPath("Arrow/Bob/Turn/Picture"));
  EXPECT_LE(picture.Bottom(), button.y + 1) << "the arrow does not cover the button";
  EXPECT_GE(picture.y, 0.0f);
  // Nothing shades the button.
  for (const auto& hit : ui::HitTestAll(*root, taskButton->CanvasCenter())) {
    EXPECT_TRUE(hit.node == taskButton || hit.node->Name() == "Catcher") << hit.node->Path();
  }
  // The button moves (its screen slides in): the clear area and the arrow follow.
  taskButton->SetPosition({420, 1500});
  Frames(3);
  // An arrow on the top side bobs by up to 30, so 31 accepts any phase of it. An arrow left at the
  // old place, near 1700, would fail.
  EXPECT_NEAR(ArrowAt().y, 1500.0f, 31.0f);
}

TEST_F(OverlayOnScreen, AButtonOnAScreenNotUpYetGetsTheArrowOnlyOnceItShows) {
  auto* screen = screens->AddChild<ui::Node>("TaskList");
  screen->Place(ui::Anchor::TopLeft, {0, 0}, {1080, 1920});
  auto* complete = screen->AddChild<ui::Button>("Complete");
  complete->Place(ui::Anchor::TopLeft, {600, 900}, {300, 120});
  // Hidden before the highlight is requested: the target exists but is not on screen, so the guide
  // starts while its arrow has nothing to show.
  screen->SetActive(false);
  tutor.ShowAreaHighlight("Click here", {}, ArrowPosition::top, {TargetFor(*complete)}, [] {}, false, {0, 1});
  Frames(1);
  EXPECT_FALSE(view->Arrow().Root().ActiveInHierarchy());
  screen->SetActive(true);
  Frames(1);
  EXPECT_TRUE(view->Arrow().Root().ActiveInHierarchy());
  // The button spans x 600 to 900, so its middle is 750, and its top edge is at y 900.
  EXPECT_NEAR(ArrowAt().x, 750.0f, 1.0f);
  EXPECT_LT(ArrowAt().y, 900.0f);
  EXPECT_EQ(view->Root().SiblingIndex(), screen->SiblingIndex() + 1) << "right above the screen it points into";

  // A popup that opens later (the rewards of the hand-in) comes above the overlay and takes its own taps.
  auto* rewards = screens->AddChild<ui::Button>("Rewards");
  // The popup covers y 300 to 800 and the highlighted button starts at 900. What counts is that
  // the popup stands later among the siblings, not that the two rectangles overlap.
  rewards->Place(ui::Anchor::TopLeft, {100, 300}, {880, 500});
  int collected = 0;
  rewards->OnClick().AddListener([&] { ++collected; });
  Frames(1);
  EXPECT_EQ(Seen("Arrow/Bob/Turn/Picture"), 0.0f) << "no arrow pointing at a button the popup covers";
  EXPECT_EQ(Seen("ShadeTop"), 0.0f) << "nor a second shade through the popup's";
  TapAt(rewards->CanvasCenter());
  EXPECT_EQ(collected, 1);
  TapAt({100, 1000});
  EXPECT_EQ(shopClicks + itemClicks + taskClicks, 0) << "the rest stays behind the overlay";
  // The popup goes: the arrow shows the button again.
  rewards->SetActive(false);
  Frames(1);
  // Also proves that both paths name real nodes, since Seen returns 0 for a path it cannot find
  // and the zero checks above would then pass for nothing.
  EXPECT_GT(Seen("Arrow/Bob/Turn/Picture"), 0.9f);
  EXPECT_GT(Seen("ShadeTop"), 0.5f);
}

TEST_F(OverlayOnScreen, AMergeGuideLeavesTheBoardOpenAndKeepsEverythingElseAway) {
  int done = 0;
  tutor.ShowTutorToMerge({2, 1}, {3, 1}, [&] { ++done; });
  TapAt(item->CanvasCenter());
  EXPECT_EQ(itemClicks, 1) << "the board takes touches";
  TapAt(shop->CanvasCenter());
  TapAt(taskButton->CanvasCenter());
  EXPECT_EQ(shopClicks + taskClicks, 0);
  // The hand slides from the first cell to the second and starts over.
  const Vec2 from = tutor.Arrow().from;
  const Vec2 to = tutor.Arrow().to;
  EXPECT_TRUE(view->Arrow().ShowsHand());
  Frames(1);
  EXPECT_NEAR(ArrowAt().x, from.x, 2.0f);
  // With the frame before, 59 frames have run, just under a second, and the hand has come from x
  // 390 to about 540.
  Frames(58);
  EXPECT_NEAR(ArrowAt().x, to.x, 4.0f);
  EXPECT_NEAR(ArrowAt().y, to.y, 4.0f);
  // Six more frames take it past the end of the slide. A hand left of the middle, x 465, can only
  // have started over.
  Frames(6);
  EXPECT_LT(ArrowAt().x, from.x + (to.x - from.x) / 2);
  merges.OnNext({ItemAt(3, 1)});
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(view->Root().ActiveInHierarchy());
}

TEST_F(OverlayOnScreen, AMessageClosesOnATapAnywhereAndABlockingOverlayTakesEveryTap) {
  int answered = 0;
  tutor.ShowTutorWithMessage([&] { ++answered; });
  // The tap is aimed at the shop on purpose: it must close the message without also reaching the
  // button underneath.
  TapAt(shop->CanvasCenter());
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(shopClicks, 0);
  tutor.ShowBlockingOverlay();
  TapAt(item->CanvasCenter());
  TapAt(shop->CanvasCenter());
  EXPECT_EQ(shopClicks + itemClicks, 0);
  EXPECT_TRUE(view->Root().ActiveInHierarchy());
}

TEST_F(OverlayOnScreen, TheOpeningPopupTurnsItsPageOnceAndItsButtonStartsTheSecondStep) {
  rx::ReactiveProperty<int> step{1};
  TutorialPopUpController controller(step);
  NavigationSystem navigation;
  ScreenOpener opener;
  opener.SetNavigation(&navigation);
  TutorialPopUp popup(*screens, controller, opener);
  int closes = 0;
  // The popup has to exist and the opener needs its navigation before this call; a failed open
  // ends the test here, as the rest depends on the popup's nodes.
  ASSERT_TRUE(opener.Open<screen::Tutorial>({}, {.onDone = [&] { ++closes; }}));
  Frames(30);
  auto* page = root->FindByPath("Screens/TutorialPopUp/Panel/Message");
  auto* help = root->FindByPathAs<ui::Button>("Screens/TutorialPopUp/Panel/HelpPanel/HelpHer");
  ASSERT_TRUE(page && help);
  EXPECT_TRUE(page->ActiveInHierarchy());
  EXPECT_FALSE(help->ActiveInHierarchy());
  TapAt({540, 900});
  EXPECT_FALSE(page->ActiveInHierarchy());
  EXPECT_TRUE(help->ActiveInHierarchy());
  // The page has already turned. Were a second tap taken as the button's press, the step would
  // move on from 1.
  TapAt({540, 300});
  EXPECT_EQ(step.Value(), 1) << "later taps do nothing";
  Frames(30);
  EXPECT_GT(help->LocalScale().x, 1.05f) << "the button pulses";
  TapAt(help->CanvasCenter());
  EXPECT_EQ(step.Value(), 2);
  // The step changes with the tap itself, but the close is checked only after half a second of
  // frames, which gives the closing animation time to end.
  Frames(30);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(popup.Presenter().GetNode().ActiveInHierarchy());
}

}  // namespace
}  // namespace plumbelle
