/*
 * Pins down when handlers are called and when they stop being called, across properties, subjects,
 * events and the signal and sink pair. Most tests collect the values heard in a vector and compare
 * it whole, which catches missing, extra and misordered calls alike. The delicate cases are
 * changes to the subscriptions during an emission and handles that outlive their source.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/signal.h"
#include "engine/rx/subject.h"

using namespace plumbelle::rx;

TEST(ReactiveProperty, SubscribeReportsCurrentValueThenChangesOnly) {
  ReactiveProperty<int> p(5);
  std::vector<int> seen;
  auto d = p.Subscribe([&](int v) { seen.push_back(v); });
  p = 5;
  p = 6;
  p = 6;
  // Of the three entries expected, the first 5 comes from subscribing, the first 6 from the one
  // real change and the last 6 from this forced call.
  p.SetValueAndForceNotify(6);
  EXPECT_EQ(seen, (std::vector<int>{5, 6, 6}));
}

TEST(ReactiveProperty, EveryAssignmentPolicyNotifiesTheSameValue) {
  ReactiveProperty<int> p(0, Notify::OnEveryAssignment);
  std::vector<int> seen;
  // SubscribeChanges leaves out the current value, so both zeros heard come from the assignments.
  auto d = p.SubscribeChanges([&](int v) { seen.push_back(v); });
  p = 0;
  p = 0;
  p = 3;
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 3}));
}

TEST(ReactiveProperty, DisposedSubscriptionHearsNothing) {
  ReactiveProperty<int> p;
  int calls = 0;
  auto d = p.SubscribeChanges([&](int) { ++calls; });
  d.Dispose();
  d.Dispose();
  p = 1;
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(p.HasObservers());
}

TEST(Subject, UnsubscribingDuringEmissionSilencesTheRemovedHandler) {
  Subject<int> s;
  std::vector<std::string> order;
  // Declared before the first handler, which captures it by reference, and filled in afterwards;
  // by the time a value is sent it holds the second subscription.
  Disposable second;
  auto first = s.Subscribe([&](int) {
    order.push_back("first");
    second.Dispose();
  });
  second = s.Subscribe([&](int) { order.push_back("second"); });
  s.OnNext(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
}

TEST(Subject, HandlerAddedDuringEmissionHearsOnlyLaterValues) {
  Subject<int> s;
  std::vector<int> late;
  CompositeDisposable group;
  group += s.Subscribe([&](int v) {
    // Runs for the value 1 only, so a single late handler is added. It misses the 1 being sent at
    // that moment and hears the 2.
    if (v == 1) group += s.Subscribe([&](int w) { late.push_back(w); });
  });
  s.OnNext(1);
  s.OnNext(2);
  EXPECT_EQ(late, (std::vector<int>{2}));
}

TEST(Subject, DisposingAfterTheSubjectIsGoneIsSafe) {
  auto heldByTheHandler = std::make_shared<int>(0);
  const std::weak_ptr<int> handlerAlive = heldByTheHandler;
  Disposable d;
  {
    Subject<int> s;
    // The handler takes over the only owning pointer, so the weak pointer expires exactly when the
    // last copy of the handler is destroyed.
    d = s.Subscribe([held = std::move(heldByTheHandler)](int) {});
  }
  EXPECT_TRUE(handlerAlive.expired()) << "the handle keeps neither the subject nor its handlers alive";
  // A handle reaching into the gone subject itself would touch freed memory here: the sanitizer run reports it.
  d.Dispose();
  EXPECT_TRUE(d.IsDisposed());
}

TEST(CompositeDisposable, ClearKeepsItUsableDisposeEndsIt) {
  Subject<int> s;
  int calls = 0;
  CompositeDisposable group;
  group += s.Subscribe([&](int) { ++calls; });
  group.Clear();
  s.OnNext(1);
  EXPECT_EQ(calls, 0);

  group += s.Subscribe([&](int) { ++calls; });
  s.OnNext(1);
  EXPECT_EQ(calls, 1);

  group.Dispose();
  group += s.Subscribe([&](int) { ++calls; });  // disposed at once
  s.OnNext(1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(group.IsDisposed());
}

TEST(Event, RaiseCallsArgumentlessHandlers) {
  Event e;
  int calls = 0;
  auto d = e.Subscribe([&] { ++calls; });
  e.Raise();
  e.Raise();
  EXPECT_EQ(calls, 2);
}

// An owner's signal and the sink it hands out: listeners hear every raise, may outlive the owner, cannot raise.
template <typename E, typename T>
concept RaisableWith = requires(E& event, const T& value) { event.OnNext(value); };
template <typename E>
concept RaisableBare = requires(E& event) { event.Raise(); };
// Checked by the compiler: a sink that gained a way to raise would stop the build rather than fail
// a test.
static_assert(RaisableWith<Signal<int>, int> && RaisableBare<Signal<>>, "the owner raises");
static_assert(!RaisableWith<Sink<int>, int> && !RaisableBare<Sink<>>, "a listener only listens");

TEST(Sink, ListenersHearTheOwnersSignalAndMayOutliveIt) {
  std::vector<int> heard;
  int bare = 0;
  // Declared outside the block so that both handles outlive the signals they came from.
  Subscription keep, keepBare;
  {
    Signal<int> owned;
    Signal<> ping;
    const Sink<int> sink{owned};
    const Sink<> pings{ping};
    keep = sink.Subscribe([&](const int& v) { heard.push_back(v); });
    keepBare = pings.Subscribe([&] { ++bare; });
    EXPECT_TRUE(sink.HasObservers());
    owned.OnNext(1);
    ping.Raise();
    {
      // Unsubscribes at the end of this block, so 2 is heard twice, as 2 and as 20, while 3 is
      // heard once.
      auto brief = sink.Subscribe([&](const int& v) { heard.push_back(v * 10); });
      owned.OnNext(2);
    }
    owned.OnNext(3);
  }
  keep.Dispose();  // after the signal is gone
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 20, 3}));
  EXPECT_EQ(bare, 1);
}
