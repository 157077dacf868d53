// The typed opener: a screen opens under its key with its payload, a later registration stands in front of
// an earlier one until its handle ends, and a key nobody registered opens nothing.
#include "screens/screen_opener.h"

#include <gtest/gtest.h>

#include <any>
#include <string>

#include "app/shell_fakes.h"
#include "engine/log/log.h"
#include "screens/navigation_system.h"

namespace plumbelle {

// Test keys live beside the game's own, under names no screen of the game takes.
struct TestGreeting {
  std::string text;
};
namespace screen {
// A screen key is a type, not a value: Payload fixes what Open accepts and listeners receive, and
// kName is the text the opener logs.
struct TestGreet {
  static constexpr const char* kName = "greeting";
  using Payload = TestGreeting;
};
struct TestNobody {
  static constexpr const char* kName = "nobody's";
  using Payload = NoPayload;
};
}  // namespace screen

namespace {

// Checked by the compiler: a screen opens only with its own payload, hears only its own payload, and no
// screen reads the untyped payload the stack carries.
template <class Key, class Payload>
concept Opens = requires(ScreenOpener& opener, Payload payload) { opener.Open<Key>(payload); };
template <class Key, class Handler>
concept Hears = requires(ScreenOpener& opener, ScreenPresenter& presenter, Handler handler) {
  opener.Register<Key>(presenter, handler);
};
template <class Presenter>
concept ReadsAnyPayload = requires(Presenter& presenter) { presenter.AddOnShow([](const std::any&) {}); };

static_assert(Opens<screen::TestGreet, TestGreeting>);
static_assert(!Opens<screen::TestGreet, std::string>);
static_assert(!Opens<screen::TestNobody, TestGreeting>);
static_assert(Hears<screen::TestGreet, void (*)(const TestGreeting&)>);
static_assert(!Hears<screen::TestGreet, void (*)(const NoPayload&)>);
static_assert(!Hears<screen::TestNobody, void (*)(const TestGreeting&)>);
static_assert(!ReadsAnyPayload<ScreenPresenter>);

class ScreenOpenerTest : public ::testing::Test {
 protected:
  ScreenOpenerTest()
      : first(env.rt.UiRoot(), "First"),
        second(env.rt.UiRoot(), "Second") {
    opener.SetNavigation(&nav);
    env.h.Frame();
  }

  shelltest::HeadlessRuntime env;
  NavigationSystem nav;
  ScreenOpener opener;
  shelltest::StandInScreen first;
  shelltest::StandInScreen second;
};

TEST_F(ScreenOpenerTest, TheLatestRegistrationHearsThePayloadUntilItsHandleEnds) {
  std::vector<std::string> heard;
  auto firstRegistration = opener.Register<screen::TestGreet>(
      first.Presenter(), [&](const TestGreeting& g) { heard.push_back("first: " + g.text); });
  {
    auto secondRegistration = opener.Register<screen::TestGreet>(
        second.Presenter(), [&](const TestGreeting& g) { heard.push_back("second: " + g.text); });
    // The second registration now hides the first for the same key; the first stays registered
    // behind it.
    EXPECT_EQ(opener.Find<screen::TestGreet>(), &second.Presenter());
    EXPECT_TRUE(opener.Open<screen::TestGreet>({"hello"}));
    env.h.Wait(0.4);
    // The stack lists the popup's own name, "Second", and not the key's kName, "greeting".
    EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"Second"}));
    // Closed and given time to leave while its registration still lives, so the next Open starts
    // from an empty stack.
    second.Presenter().OnClose();
    env.h.Wait(0.4);
  }
  // The handle ended with the block above. The first popup answers again without being registered
  // anew.
  EXPECT_EQ(opener.Find<screen::TestGreet>(), &first.Presenter());
  EXPECT_TRUE(opener.Open<screen::TestGreet>({"again"}));
  env.h.Wait(0.4);
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"First"}));
  // Each payload reached one listener only: the hidden registration heard nothing of "hello".
  EXPECT_EQ(heard, (std::vector<std::string>{"second: hello", "first: again"}));
}

TEST_F(ScreenOpenerTest, APayloadWaitingBehindATransitionArrivesWhenItsScreenOpens) {
  std::vector<std::string> heard;
  auto one = opener.Register<screen::TestGreet>(first.Presenter(), [&](const TestGreeting& g) { heard.push_back(g.text); });
  auto other = opener.Register<screen::TestNobody>(second.Presenter());
  opener.Open<screen::TestNobody>();
  opener.Open<screen::TestGreet>({"queued"});  // the other screen is still coming in
  // Open has already been called, but the payload is kept with the waiting screen and not
  // delivered early.
  EXPECT_TRUE(heard.empty());
  env.h.Wait(0.4);
  // The queued screen gets its turn only once the one in front has closed.
  second.Presenter().OnClose();
  env.h.Wait(0.4);
  EXPECT_EQ(heard, (std::vector<std::string>{"queued"}));
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"First"}));
}

TEST_F(ScreenOpenerTest, AnUnregisteredOrDestroyedScreenIsLoggedAndNothingOpens) {
  LogCapture log;
  EXPECT_FALSE(opener.Open<screen::TestNobody>());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "nobody's"));
  rx::Subscription registration;  // outlives the screen's node
  {
    shelltest::StandInScreen passing(env.rt.UiRoot(), "Passing");
    registration = opener.Register<screen::TestNobody>(passing.Presenter());
    passing.Root().Destroy();
    env.h.Frame();
  }
  EXPECT_FALSE(opener.Open<screen::TestNobody>());
  EXPECT_EQ(nav.GetStackCount(), 0);
}

TEST_F(ScreenOpenerTest, AHandleOutlivingTheOpenerEndsQuietly) {
  std::vector<std::string> heard;
  rx::Subscription registration;
  {
    ScreenOpener shortLived;
    registration = shortLived.Register<screen::TestGreet>(
        first.Presenter(), [&](const TestGreeting& g) { heard.push_back("gone opener: " + g.text); });
  }
  // The screen lives on under another opener; what the gone one registered hears nothing more.
  auto live = opener.Register<screen::TestGreet>(first.Presenter(),
                                                 [&](const TestGreeting& g) { heard.push_back("live: " + g.text); });
  EXPECT_TRUE(opener.Open<screen::TestGreet>({"hello"}));
  env.h.Wait(0.4);
  EXPECT_EQ(heard, (std::vector<std::string>{"live: hello"}));
  // Ending the handle now leaves the live opener's registration as it was (both openers counted theirs from 1).
  registration.Dispose();
  EXPECT_FALSE(registration.Active());
  EXPECT_EQ(opener.Find<screen::TestGreet>(), &first.Presenter());
}

}  // namespace
}  // namespace plumbelle
