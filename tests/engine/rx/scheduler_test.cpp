/*
 * Checks a scheduler whose time moves by explicit Advance calls, so the tests decide how long a
 * frame lasts. Each test registers callbacks, advances by chosen steps, then compares counters or
 * a recorded order. Handles stay in locals, and disposing one cancels its callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rx/scheduler.h"

using namespace plumbelle::rx;

TEST(Scheduler, IntervalFirstTicksOnePeriodAfterStart) {
  Scheduler s;
  int ticks = 0;
  auto d = s.Interval(1.0, [&] { ++ticks; });
  s.Advance(0.999);
  EXPECT_EQ(ticks, 0);
  s.Advance(0.001);
  EXPECT_EQ(ticks, 1);
  // The clock goes from 1.0 to 3.5, so the ticks due at 2.0 and 3.0 both run.
  s.Advance(2.5);
  EXPECT_EQ(ticks, 3);
}

TEST(Scheduler, LongFrameFiresEveryMissedTickInTimeOrder) {
  Scheduler s;
  std::vector<std::string> order;
  auto a = s.Interval(0.1, [&] { order.push_back("a"); });
  auto b = s.Timer(0.25, [&] { order.push_back("b"); });
  // Due times are 0.1, 0.2 and 0.3 for a and 0.25 for b, so one step has to merge both sources by
  // time.
  s.Advance(0.35);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "a", "b", "a"}));
}

TEST(Scheduler, TimerFiresOnceAndDisposedTimerNever) {
  Scheduler s;
  int fired = 0, cancelled = 0;
  auto t = s.Timer(1.0, [&] { ++fired; });
  auto c = s.Timer(1.0, [&] { ++cancelled; });
  c.Dispose();
  s.Advance(5);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(s.PendingCount(), 0u);
}

TEST(Scheduler, NextFramePostedDuringAFrameWaitsForTheFollowingOne) {
  Scheduler s;
  std::vector<int> order;
  Disposable inner;
  auto keep = s.NextFrame([&] {
    order.push_back(1);
    inner = s.NextFrame([&] { order.push_back(2); });
  });
  s.Advance(0.016);
  EXPECT_EQ(order, (std::vector<int>{1}));
  s.Advance(0.016);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Scheduler, IntervalDisposingItselfStopsAtOnce) {
  Scheduler s;
  int ticks = 0;
  Disposable d;
  d = s.Interval(0.1, [&] {
    if (++ticks == 3) d.Dispose();
  });
  s.Advance(10);
  EXPECT_EQ(ticks, 3);
}

TEST(Scheduler, EveryUpdateReceivesTheFrameStep) {
  Scheduler s;
  double total = 0;
  auto d = s.EveryUpdate([&](double dt) { total += dt; });
  s.Advance(0.5);
  s.Advance(0.25);
  EXPECT_DOUBLE_EQ(total, 0.75);
  EXPECT_DOUBLE_EQ(s.Now(), 0.75);
}
