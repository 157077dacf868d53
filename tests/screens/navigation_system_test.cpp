// The screen stack through a headless runtime: shows, closes, the waiting and delayed queues, transitions
// and what touches reach while a screen comes in.
#include "screens/navigation_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell_fakes.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "screens/screen_opener.h"
#include "screens/ui_style.h"

namespace plumbelle {
namespace {

// Each test screen opens under a key of its own, so the opener hands every one of them its number.
template <char Name>
struct Letter {
  static constexpr const char* kName = "test screen";
  using Payload = int;  // 0: shown without a number
};

class NavigationSystemTest : public ::testing::Test {
 protected:
  NavigationSystemTest() { opener.SetNavigation(&nav); }

  // A popup screen on the canvas; `animated` gives it the popup transitions.
  template <char Name>
  ScreenPresenter& MakeScreen(bool animated = true) {
    const std::string name(1, Name);
    auto parts = style::MakePopup(env.rt.UiRoot(), name, {600, 400});
    auto& presenter = PresenterOf(*parts.root);
    if (animated) presenter.InstallPopupTransitions();
    registrations.push_back(opener.Register<Letter<Name>>(presenter, [this, name](const int& value) {
      events.push_back("show " + name + (value ? " " + std::to_string(value) : ""));
    }));
    presenter.AddOnHide([this, name] { events.push_back("hide " + name); });
    env.h.Frame();  // the first frame switches the invisible screen off
    return presenter;
  }
  void Close(ScreenPresenter& screen) {
    ASSERT_TRUE(screen.OnClose) << screen.Name() << " was never pushed";
    screen.OnClose();
  }

  shelltest::HeadlessRuntime env;
  NavigationSystem nav;
  ScreenOpener opener;
  std::vector<rx::Subscription> registrations;
  std::vector<std::string> events;
};

TEST_F(NavigationSystemTest, ScreensStartSwitchedOffAfterTheirFirstFrame) {
  auto& a = MakeScreen<'A'>();
  EXPECT_TRUE(a.isInitiallyDisabled);
  EXPECT_FALSE(a.GetNode().ActiveSelf());
}

TEST_F(NavigationSystemTest, ShowTransitionFadesInAndGrowsThePanelOverPointThreeSeconds) {
  auto& a = MakeScreen<'A'>();
  nav.Show(a, 0);
  ui::Node* panel = a.GetNode().Child(0);
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 0.1f);
  EXPECT_EQ(nav.CurrentAnimatedScreenPresenter(), &a);
  EXPECT_TRUE(nav.CheckAnimationPlaying());
  env.h.Wait(0.15);
  EXPECT_GT(a.GetCanvasGroup().Alpha(), 0.2f);
  EXPECT_LT(a.GetCanvasGroup().Alpha(), 0.9f);
  env.h.Wait(0.2);
  EXPECT_FLOAT_EQ(a.GetCanvasGroup().Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 1.0f);
  EXPECT_EQ(nav.CurrentAnimatedScreenPresenter(), nullptr);
  EXPECT_TRUE(a.GetCanvasGroup().BlocksRaycasts());
}

TEST_F(NavigationSystemTest, TouchesReachWhatLiesBeneathUntilTheShowTransitionEnds) {
  auto* beneath = env.rt.UiRoot().AddChild<ui::Button>("Beneath");
  beneath->Stretch();
  beneath->SetRaycastTarget(true);
  beneath->SetAsFirstSibling();
  int taps = 0;
  beneath->OnClick().AddListener([&] { ++taps; });
  auto& a = MakeScreen<'A'>();
  nav.Show(a, 0);
  env.h.Tap(100, 100);  // the backdrop is coming in but does not catch touches yet
  EXPECT_EQ(taps, 1);
  env.h.Wait(0.4);
  env.h.Tap(100, 100);
  EXPECT_EQ(taps, 1);
}

TEST_F(NavigationSystemTest, DelayedRequestOnEmptyStackShowsAtOnce) {
  auto& a = MakeScreen<'A'>(false);
  nav.Show(a, 1, true, /*delayed=*/true);
  EXPECT_EQ(nav.GetNavigationPeek(), &a);
  EXPECT_EQ(events, (std::vector<std::string>{"show A 1"}));
}

TEST_F(NavigationSystemTest, RequestDuringShowTransitionWaitsForTheTopToLeaveNotForTheTransitionToEnd) {
  auto& a = MakeScreen<'A'>();
  auto& b = MakeScreen<'B'>();
  nav.Show(a, 0);
  nav.Show(b, 7);
  EXPECT_EQ(nav.WaitingCount(), 1u);
  env.h.Wait(0.5);  // A's transition is over, B still waits
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"A"}));
  Close(a);
  env.h.Wait(0.5);
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(events, (std::vector<std::string>{"show A", "show B 7", "hide A"}));
}

TEST_F(NavigationSystemTest, SecondQueuedRequestForTheSameScreenIsDroppedAndTheFirstKeepsItsData) {
  auto& a = MakeScreen<'A'>();
  auto& b = MakeScreen<'B'>();
  nav.Show(a, 0);
  nav.Show(b, 1);
  nav.Show(b, 2);
  EXPECT_EQ(nav.WaitingCount(), 1u);
  env.h.Wait(0.4);
  Close(a);
  env.h.Wait(0.4);
  EXPECT_EQ(events, (std::vector<std::string>{"show A", "show B 1", "hide A"}));
}

// A request that waited its turn still tells its opener when its screen closes: chains of popups (a reward
// paid after its popup, the next popup after that) must not stall because one of them had to wait.
TEST_F(NavigationSystemTest, QueuedRequestKeepsItsOnDone) {
  auto& a = MakeScreen<'A'>();
  auto& b = MakeScreen<'B'>(false);
  nav.Show(a, 0);
  bool done = false;
  nav.Show(b, 0, true, false, [&] { done = true; });
  env.h.Wait(0.4);
  Close(a);
  env.h.Wait(0.4);
  ASSERT_EQ(nav.GetNavigationPeek(), &b);
  EXPECT_FALSE(done);
  Close(b);
  EXPECT_TRUE(done);
}

TEST_F(NavigationSystemTest, OnDoneRunsWhenTheHideTransitionStarts) {
  auto& a = MakeScreen<'A'>();
  bool done = false;
  nav.Show(a, 0, true, false, [&] { done = true; });
  env.h.Wait(0.4);
  Close(a);
  EXPECT_TRUE(done);
  EXPECT_EQ(nav.GetStackCount(), 1);  // still stacked while it fades out
  env.h.Wait(0.4);
  EXPECT_EQ(nav.GetStackCount(), 0);
}

TEST_F(NavigationSystemTest, ScreenOpenedFromOnDoneOfAClosingAnimatedScreenShowsOnceItHasLeft) {
  auto& a = MakeScreen<'A'>();
  auto& b = MakeScreen<'B'>();
  nav.Show(a, 0, true, false, [&] { nav.Show(b, 0); });
  env.h.Wait(0.4);
  Close(a);
  EXPECT_EQ(nav.WaitingCount(), 1u);
  env.h.Wait(0.2);
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"A"}));
  env.h.Wait(0.15);
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"B"}));
}

TEST_F(NavigationSystemTest, ShowingTheTopAgainRunsItsShowAgainWithoutPushingItTwice) {
  auto& a = MakeScreen<'A'>();
  nav.Show(a, 1);
  env.h.Wait(0.4);
  nav.Show(a, 2);
  EXPECT_EQ(nav.GetStackCount(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"show A 1", "show A 2"}));
  EXPECT_TRUE(a.OnShowTransitionAnimation->IsPlaying());
}

TEST_F(NavigationSystemTest, QueuedRequestForTheClosingScreenShowsItAgainBeforeItsTakeDown) {
  auto& a = MakeScreen<'A'>();
  nav.Show(a, 2);
  nav.Show(a, 3);  // a second level-up while the first comes in
  env.h.Wait(0.4);
  Close(a);
  env.h.Wait(0.35);
  EXPECT_EQ(events, (std::vector<std::string>{"show A 2", "show A 3", "hide A"}));
  env.h.Wait(0.35);
  EXPECT_TRUE(a.GetNode().ActiveSelf());
  EXPECT_FLOAT_EQ(a.GetCanvasGroup().Alpha(), 1.0f);
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"A"}));
}

TEST_F(NavigationSystemTest, WaitingRequestsGoBeforeDelayedOnesAndDelayedOnesWaitForAnEmptyStack) {
  auto& a = MakeScreen<'A'>(false);
  auto& b = MakeScreen<'B'>(false);
  auto& c = MakeScreen<'C'>();
  auto& d = MakeScreen<'D'>(false);
  nav.Show(a, 0);
  nav.Show(b, 0, true, /*delayed=*/true);
  nav.Show(c, 0);  // no transition runs: shown at once on top
  nav.Show(d, 0);  // C comes in: waits
  EXPECT_EQ(nav.DelayedCount(), 1u);
  EXPECT_EQ(nav.WaitingCount(), 1u);
  env.h.Wait(0.4);
  Close(c);  // fades out; on leaving, D (waiting) is released
  env.h.Wait(0.4);
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"A", "D"}));
  Close(d);
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"A"}));  // the stack is not empty: B keeps waiting
  Close(a);
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"B"}));
}

// A kept entry of a screen already taken down made the next screen open over one that was not there.
TEST_F(NavigationSystemTest, ClosingAScreenBelowTheTopHidesItAndDropsItsEntry) {
  auto& a = MakeScreen<'A'>(false);
  auto& b = MakeScreen<'B'>(false);
  auto& c = MakeScreen<'C'>(false);
  nav.Show(a, 0);
  nav.Show(b, 0);
  LogCapture log;
  nav.Close(a);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "closing a screen below the top of the stack; its entry is dropped"));
  EXPECT_FALSE(a.GetNode().ActiveSelf());
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"B"}));
  Close(b);
  EXPECT_EQ(nav.GetStackCount(), 0);
  nav.Show(c, 0);
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"C"}));
  EXPECT_FALSE(log.Contains(LogLevel::Error, "You try to close some screen, but it was already closed."));
}

TEST_F(NavigationSystemTest, ClosingWithNothingStackedReportsItAndStillTakesTheScreenDown) {
  auto& a = MakeScreen<'A'>(false);
  LogCapture log;
  nav.Close(a);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "You try to close some screen, but it was already closed."));
  EXPECT_EQ(events, (std::vector<std::string>{"hide A"}));
}

TEST_F(NavigationSystemTest, BackToMainScreenTakesEverythingDownAtOnce) {
  auto& a = MakeScreen<'A'>(false);
  auto& b = MakeScreen<'B'>();
  nav.Show(a, 0);
  nav.Show(b, 0);
  nav.BackToMainScreen();
  EXPECT_EQ(nav.GetStackCount(), 0);
  EXPECT_FALSE(a.GetNode().ActiveSelf());
  EXPECT_FALSE(b.GetNode().ActiveSelf());
}

TEST_F(NavigationSystemTest, ScreensOfAnUnloadedSceneLeaveTheStack) {
  auto& a = MakeScreen<'A'>(false);
  nav.Show(a, 0);
  a.GetNode().RemoveFromParent();
  EXPECT_EQ(nav.GetStackCount(), 0);  // held weakly: nothing dangles
  EXPECT_EQ(nav.GetNavigationPeek(), nullptr);
}

}  // namespace
}  // namespace plumbelle
