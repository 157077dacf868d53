/*
 * Tests how a locked box counts down and opens, using a hand-driven clock and scheduler. The two
 * move separately: advancing the scheduler runs ticks, while advancing the clock changes how much
 * time those ticks find left. The fixture records each published time and opening in vectors, so a
 * test can check both values and repeats. Starting, resuming after a load and speeding up are
 * covered.
 */
#include "core/element_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/rx/scheduler.h"
#include "engine/time/clock.h"

namespace plumbelle {
namespace {

struct MysteryDataTest : ::testing::Test {
  MysteryDataTest() {
    box.isLocked = true;
    subscriptions.Add(box.timeLeft.SubscribeChanges([this](std::int32_t v) { timeLeftSeen.push_back(v); }));
    subscriptions.Add(box.boxOpened.Subscribe([this](bool v) { opened.push_back(v); }));
  }
  std::int32_t Now() const { return static_cast<std::int32_t>(clock.NowUtcSeconds()); }
  void Start(int cooldown) {
    box.cooldown = cooldown;
    box.unlockingStartTime = Now();
    box.StartOpenProcess();
  }

  // Order matters here: box takes the addresses of clock and scheduler, so they come first, and
  // subscriptions comes last so it is destroyed before the vectors its callbacks write to.
  FakeClock clock;
  rx::Scheduler scheduler;
  MysteryData box{ItemTimers{&scheduler, &clock}};
  std::vector<std::int32_t> timeLeftSeen;
  std::vector<bool> opened;
  rx::CompositeDisposable subscriptions;
};

TEST_F(MysteryDataTest, ABoxWithoutUnlockTimeOpensOnTheFirstTick) {
  Start(0);
  EXPECT_TRUE(box.isUnlocking);
  scheduler.Advance(0.09);
  EXPECT_TRUE(opened.empty());
  scheduler.Advance(0.01);
  EXPECT_EQ(opened, std::vector<bool>{true});
  EXPECT_FALSE(box.isLocked);
  EXPECT_FALSE(box.isUnlocking);
}

TEST_F(MysteryDataTest, UnlockCountsDownFromTheStartTimeAndFiresOnce) {
  Start(2);
  scheduler.Advance(0.1);
  // The clock moves before the scheduler, so the next tick sees 2 - 1 = 1 second left.
  clock.Advance(1);
  scheduler.Advance(0.1);
  clock.Advance(1);
  scheduler.Advance(0.1);
  scheduler.Advance(1.0);  // the idle ticker stays quiet once the box is open
  EXPECT_EQ(timeLeftSeen, (std::vector<std::int32_t>{2, 1, 0}));
  EXPECT_EQ(opened, std::vector<bool>{true});
}

TEST_F(MysteryDataTest, StartingTwiceRunsOneTicker) {
  Start(100);
  box.StartOpenProcess();
  EXPECT_EQ(scheduler.PendingCount(), 1u);
  scheduler.Advance(0.1);
  EXPECT_EQ(timeLeftSeen.size(), 1u);
}

TEST_F(MysteryDataTest, CheckTimerAfterALoadOpensOrResumes) {
  box.isUnlocking = true;
  box.cooldown = 600;
  // 500 of 600 seconds have passed, so the box resumes with 100 left.
  box.unlockingStartTime = Now() - 500;
  box.CheckTimer();
  EXPECT_TRUE(box.isUnlocking);
  EXPECT_EQ(scheduler.PendingCount(), 1u);
  box.CheckTimer();  // asked again by a rebuilt view: still one ticker
  EXPECT_EQ(scheduler.PendingCount(), 1u);
  clock.Advance(100);
  scheduler.Advance(0.1);
  EXPECT_EQ(opened, std::vector<bool>{true});
}

TEST_F(MysteryDataTest, CheckTimerOpensABoxWhoseTimeRanOutWhileClosed) {
  box.isUnlocking = true;
  box.cooldown = 600;
  // 601 seconds exceed the 600 cooldown, so CheckTimer opens the box itself, without waiting for a
  // tick.
  box.unlockingStartTime = Now() - 601;
  box.CheckTimer();
  EXPECT_FALSE(box.isLocked);
  EXPECT_FALSE(box.isUnlocking);
  EXPECT_EQ(opened, std::vector<bool>{true});
  EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(MysteryDataTest, CheckTimerOfAnIdleBoxDoesNothing) {
  box.CheckTimer();
  EXPECT_TRUE(box.isLocked);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(MysteryDataTest, SpeedUpOpensALockedBoxAtOnce) {
  box.SpeedUpTimer();
  EXPECT_FALSE(box.isLocked);
  EXPECT_FALSE(box.isUnlocking);
  EXPECT_EQ(timeLeftSeen, std::vector<std::int32_t>{0});
  EXPECT_EQ(opened, std::vector<bool>{true});
}

}  // namespace
}  // namespace plumbelle
