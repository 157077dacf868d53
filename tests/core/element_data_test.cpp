/*
 * Checks the timed life of a board item: tap charges, the cool-down that refills them, saved
 * timers picked up after a load, copying, level-ups and the sixty-second bubble. Remaining time is
 * worked out from a stored start and the clock, while the scheduler only decides when a tick looks
 * at it, so the tests move the two separately or together as needed. Listeners attached by the
 * fixtures write notifications into vectors, and PendingCount shows how many tickers are alive. An
 * item needs both a scheduler and a clock attached before its timers can run.
 */
#include "core/element_data.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/log/log.h"
#include "engine/rx/scheduler.h"
#include "engine/time/clock.h"

namespace plumbelle {
namespace {

// The listeners are attached before a test acts, and neither is told the starting value: a first
// cool-down leaves just the whole wait in timeLeftSeen, with no 0 in front.
struct ElementDataTest : ::testing::Test {
  ElementDataTest() {
    item.isSource = true;
    subscriptions.Add(item.timeLeft.SubscribeChanges([this](std::int32_t v) { timeLeftSeen.push_back(v); }));
    subscriptions.Add(item.cooledDown.Subscribe([this](bool v) { cooledDownSeen.push_back(v); }));
  }
  // Moves the clock and the scheduler together, one second per step.
  void Seconds(int n) {
    // The clock goes first so that the tick run by the scheduler reads the new second. The other
    // way round, each tick would report one second too many.
    for (int i = 0; i < n; ++i) {
      clock.Advance(1);
      scheduler.Advance(1.0);
    }
  }
  std::int32_t Now() const { return static_cast<std::int32_t>(clock.NowUtcSeconds()); }

  // The item holds pointers to the clock and the scheduler, so both are declared before it and
  // outlive it.
  FakeClock clock;
  rx::Scheduler scheduler;
  ElementData item{ItemTimers{&scheduler, &clock}};
  std::vector<std::int32_t> timeLeftSeen;
  std::vector<bool> cooledDownSeen;
  rx::CompositeDisposable subscriptions;
};

// Later tests lean on these defaults, such as 2100 - 2098 = 2 seconds left on a resumed cool-down.
// The notify policy is what lets a tick report an unchanged value.
TEST_F(ElementDataTest, ConstructionDefaults) {
  const ElementData fresh;
  EXPECT_EQ(fresh.cooldown, 2100);
  EXPECT_EQ(fresh.gemsToSpeedUp, 4);
  EXPECT_EQ(fresh.level, 0);
  EXPECT_EQ(fresh.status, ElementStatus::enabled);
  EXPECT_EQ(fresh.spawnSourceType, SpawnSourceType::FromNowhere);
  EXPECT_EQ(fresh.mysteryData, nullptr);
  EXPECT_TRUE(fresh.crateLinkedTable.empty());
  EXPECT_FALSE(fresh.isCoolingDown);
  EXPECT_EQ(fresh.timeLeft.Value(), 0);
  EXPECT_EQ(fresh.timeLeft.Policy(), rx::Notify::OnEveryAssignment);
  EXPECT_EQ(fresh.bubbleTimeLeft.Policy(), rx::Notify::OnEveryAssignment);
}

// Three taps count 3, 2, 1, 0, and the one reaching 0 starts the cool-down. The fourth must
// neither push the count below zero nor add a second ticker.
TEST_F(ElementDataTest, TheLastTapOfAChargeStartsTheCoolDownAndFurtherTapsChangeNothing) {
  item.availableTaps = 3;
  item.DecrementTaps();
  item.DecrementTaps();
  EXPECT_EQ(item.CheckTaps(), 1);
  EXPECT_FALSE(item.isCoolingDown);
  item.DecrementTaps();
  EXPECT_EQ(item.CheckTaps(), 0);
  EXPECT_TRUE(item.isCoolingDown);
  EXPECT_EQ(item.unlockingStartTime, Now());
  EXPECT_EQ(timeLeftSeen, std::vector<std::int32_t>{item.cooldown});  // told at once: the whole wait, not "1s"
  EXPECT_EQ(scheduler.PendingCount(), 1u);
  item.DecrementTaps();
  EXPECT_EQ(item.CheckTaps(), 0);
  EXPECT_EQ(item.unlockingStartTime, Now());
  EXPECT_EQ(scheduler.PendingCount(), 1u);
}

// The item starts with no taps, so this covers an empty item that isn't cooling down yet: the tap
// starts the wait and the count stays at 0 instead of going negative.
TEST_F(ElementDataTest, ATapOnAnUnchargedIdleItemStartsACoolDown) {
  item.DecrementTaps();
  EXPECT_TRUE(item.isCoolingDown);
  EXPECT_EQ(item.availableTaps, 0);
}

// Stopping at 0.99 seconds and adding the last 0.01 after moving the clock pins the first tick to
// a full second. The wait then reads 3, 2, 1, 0, and the 0 ends it with a refill of 7. The last
// three seconds show that no tick follows.
TEST_F(ElementDataTest, CoolDownTicksEverySecondFromTheStoredStartAndRefillsAtTheEnd) {
  item.cooldown = 3;
  item.spawnsToCooldown = 7;
  item.availableTaps = 1;
  item.DecrementTaps();
  scheduler.Advance(0.99);
  EXPECT_EQ(timeLeftSeen, std::vector<std::int32_t>{3});  // the whole wait at the start; the first tick a second later
  clock.Advance(1);
  scheduler.Advance(0.01);
  Seconds(2);
  EXPECT_EQ(timeLeftSeen, (std::vector<std::int32_t>{3, 2, 1, 0}));
  EXPECT_FALSE(item.isCoolingDown);
  EXPECT_EQ(item.availableTaps, 7);
  EXPECT_EQ(cooledDownSeen, std::vector<bool>{true});
  EXPECT_EQ(scheduler.PendingCount(), 0u);
  Seconds(3);
  EXPECT_EQ(timeLeftSeen.size(), 4u);
}

// If only changed values were told, the list would hold a single 100 instead of the opening report
// plus three ticks.
TEST_F(ElementDataTest, EveryTickNotifiesEvenWhenTheValueStaysTheSame) {
  item.cooldown = 100;
  item.DecrementTaps();
  scheduler.Advance(3.0);  // the clock stands still: three ticks, each reporting 100
  EXPECT_EQ(timeLeftSeen, (std::vector<std::int32_t>{100, 100, 100, 100}));
}

// Zero taps per charge counts as not set; taken literally, the refill would leave the item empty
// after its wait.
TEST_F(ElementDataTest, AFinishedChargeWithoutTapsPerChargeGivesForty) {
  item.cooldown = 1;
  item.spawnsToCooldown = 0;
  item.DecrementTaps();
  Seconds(1);
  EXPECT_EQ(item.availableTaps, 40);
}

// Speeding up takes the same ending as a wait that runs out: a final 0, a refill and one
// cooledDown signal. The ticker has to go too, or it would keep reporting on a finished wait.
TEST_F(ElementDataTest, SpeedUpEndsTheCoolDownAndStopsTheTicker) {
  item.spawnsToCooldown = 5;
  item.DecrementTaps();
  item.SpeedUpTimer();
  EXPECT_FALSE(item.isCoolingDown);
  EXPECT_EQ(item.availableTaps, 5);
  EXPECT_EQ(timeLeftSeen, (std::vector<std::int32_t>{item.cooldown, 0}));
  EXPECT_EQ(cooledDownSeen, std::vector<bool>{true});
  EXPECT_EQ(scheduler.PendingCount(), 0u);
}

// SpeedUpTimer doesn't ask whether a cool-down is running; it refills and signals regardless, so a
// caller that cares must check first.
TEST_F(ElementDataTest, SpeedUpWorksWithoutACoolDown) {
  item.SpeedUpTimer();
  EXPECT_EQ(item.availableTaps, 40);
  EXPECT_EQ(cooledDownSeen, std::vector<bool>{true});
}

// The refill gives one tap, which the listener spends at once, so a new cool-down starts while
// SpeedUpTimer is still signalling. The old ticker must therefore be stopped before the signal;
// stopping it afterwards would kill the new one and leave the item cooling down for good.
TEST_F(ElementDataTest, AListenerStartingTheNextCoolDownKeepsItsTicker) {
  item.spawnsToCooldown = 1;
  subscriptions.Add(item.cooledDown.Subscribe([this](bool) { item.DecrementTaps(); }));
  item.SpeedUpTimer();
  EXPECT_TRUE(item.isCoolingDown);
  EXPECT_EQ(scheduler.PendingCount(), 1u);
}

// The expected remainder is the 2100-second cool-down minus the time since the start, and it may
// be negative: 2100 - 2200 = -100.
struct ReloadCase {
  int startedSecondsAgo;
  int expectedRemaining;
  bool stillCooling;
};

class ElementDataReload : public ElementDataTest, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(ElementDataReload, CheckTimerResumesOrFinishesACoolDownAcrossALoad) {
  const auto& c = GetParam();
  // As read from a save: cooling down, started a while ago, no ticker yet.
  item.isCoolingDown = true;
  item.cooldown = 2100;
  item.spawnsToCooldown = 12;
  item.unlockingStartTime = Now() - c.startedSecondsAgo;
  // CheckTimer acts as well as answers. With time left it starts the ticker; at zero or below it
  // ends the cool-down, refills to 12 and signals within this call, yet still returns the
  // unclamped remainder.
  EXPECT_EQ(item.CheckTimer(), c.expectedRemaining);
  EXPECT_EQ(item.isCoolingDown, c.stillCooling);
  EXPECT_EQ(scheduler.PendingCount(), c.stillCooling ? 1u : 0u);
  EXPECT_EQ(item.availableTaps, c.stillCooling ? 0 : 12);
  EXPECT_EQ(cooledDownSeen.size(), c.stillCooling ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(ElementData, ElementDataReload,
                         ::testing::Values(ReloadCase{2000, 100, true}, ReloadCase{2200, -100, false},
                                           ReloadCase{2100, 0, false}));

// Times read from a damaged save or extreme content: the remaining time saturates instead of wrapping.
TEST_F(ElementDataTest, ExtremeStoredTimesGiveSaturatedRemainingTimes) {
  // Start plus cooldown exceeds 32 bits here. A wrapped sum would turn negative and look like a
  // wait long over, ending the cool-down at once.
  item.isCoolingDown = true;
  item.cooldown = std::numeric_limits<std::int32_t>::max();
  item.unlockingStartTime = Now();
  EXPECT_EQ(item.CheckTimer(), std::numeric_limits<std::int32_t>::max());
  EXPECT_TRUE(item.isCoolingDown);

  // The opposite end: the smallest start plus 60 minus the current time falls below the 32-bit
  // range, so the result stops at the minimum instead of wrapping to a large positive time.
  item.isBubble = true;
  item.bubbleStartTime = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(item.CheckBubbleTime(), std::numeric_limits<std::int32_t>::min());

  // The mystery box has its own timer, so it is checked separately; the 0.1-second advance gives
  // its ticker a chance to unlock it wrongly.
  MysteryData box{ItemTimers{&scheduler, &clock}};
  box.isLocked = true;
  box.isUnlocking = true;
  box.cooldown = std::numeric_limits<std::int32_t>::max();
  box.unlockingStartTime = Now();
  box.CheckTimer();
  scheduler.Advance(0.1);
  EXPECT_TRUE(box.isLocked);
  EXPECT_EQ(box.timeLeft.Value(), std::numeric_limits<std::int32_t>::max());
}

// Resuming doesn't report the remaining 2 seconds through timeLeft, unlike a cool-down begun by a
// tap; the first value seen is the 1 from the next tick.
TEST_F(ElementDataTest, AResumedCoolDownEndsOnTime) {
  item.isCoolingDown = true;
  item.unlockingStartTime = Now() - 2098;
  ASSERT_EQ(item.CheckTimer(), 2);
  Seconds(1);
  EXPECT_TRUE(item.isCoolingDown);
  Seconds(1);
  EXPECT_FALSE(item.isCoolingDown);
  EXPECT_EQ(item.availableTaps, 40);
  EXPECT_EQ(timeLeftSeen, (std::vector<std::int32_t>{1, 0}));
}

// CheckTimer may be called repeatedly during a wait. A second ticker would show up as a third
// entry after one second.
TEST_F(ElementDataTest, CheckingARunningCoolDownAgainKeepsOneTicker) {
  item.DecrementTaps();
  item.CheckTimer();
  item.CheckTimer();
  EXPECT_EQ(scheduler.PendingCount(), 1u);
  scheduler.Advance(1.0);
  EXPECT_EQ(timeLeftSeen.size(), 2u);  // the whole wait at the start, then one tick
}

TEST_F(ElementDataTest, CheckTimerWithoutACoolDownReturnsZero) {
  EXPECT_EQ(item.CheckTimer(), 0);
  EXPECT_EQ(scheduler.PendingCount(), 0u);
}

// The copy keeps the position but not the board id, so it doesn't pass for the item on the board.
// Its cooldown is back at the default 2100 rather than 50, and the bubble flag is dropped.
TEST_F(ElementDataTest, CloneCopiesThePictureAndNothingElse) {
  item.key = ElementKey::Fruits;
  item.status = ElementStatus::disabled;
  item.level = 2;
  item.maxLevel = 8;
  item.xIndex = 3;
  item.yIndex = 4;
  item.availableTaps = 9;
  item.boardId = 17;
  item.cooldown = 50;
  item.isBubble = true;
  const auto copy = item.Clone();
  EXPECT_EQ(copy->key, ElementKey::Fruits);
  EXPECT_EQ(copy->status, ElementStatus::disabled);
  EXPECT_EQ(copy->level, 2);
  EXPECT_EQ(copy->maxLevel, 8);
  EXPECT_TRUE(copy->isSource);
  EXPECT_EQ(copy->xIndex, 3);
  EXPECT_EQ(copy->yIndex, 4);
  EXPECT_EQ(copy->availableTaps, 9);
  EXPECT_EQ(copy->boardId, 0);
  EXPECT_EQ(copy->cooldown, 2100);
  EXPECT_FALSE(copy->isBubble);
}

// Unlike Clone, this takes over the board id. Zero taps, gems or cooldown are replaced by 40, 4
// and 2100, so an emptied source comes out fully charged; the second pass shows that 3, 9 and 60
// are taken as they are.
TEST_F(ElementDataTest, SetElementTakesPlaceAndIdentityWithDefaultsForEmptyCharges) {
  ElementData target;
  target.key = ElementKey::Cafe;
  target.status = ElementStatus::disabled;
  target.level = 3;
  target.maxLevel = 10;
  target.isSource = false;
  target.xIndex = 5;
  target.yIndex = 6;
  target.boardId = 30;
  target.availableTaps = 0;
  target.gemsToSpeedUp = 0;
  target.cooldown = 0;
  target.parentX = 1;
  item.elementSpawnedCount = 4;
  item.SetElement(target);
  EXPECT_EQ(item.key, ElementKey::Cafe);
  EXPECT_EQ(item.status, ElementStatus::disabled);
  EXPECT_EQ(item.level, 3);
  EXPECT_EQ(item.maxLevel, 10);
  EXPECT_FALSE(item.isSource);
  EXPECT_EQ(item.xIndex, 5);
  EXPECT_EQ(item.yIndex, 6);
  EXPECT_EQ(item.boardId, 30);
  EXPECT_EQ(item.availableTaps, 40);
  EXPECT_EQ(item.gemsToSpeedUp, 4);
  EXPECT_EQ(item.cooldown, 2100);
  EXPECT_EQ(item.parentX, 0);  // not copied
  EXPECT_EQ(item.elementSpawnedCount, 4);
  target.availableTaps = 3;
  target.gemsToSpeedUp = 9;
  target.cooldown = 60;
  item.SetElement(target);
  EXPECT_EQ(item.availableTaps, 3);
  EXPECT_EQ(item.gemsToSpeedUp, 9);
  EXPECT_EQ(item.cooldown, 60);
}

// The listener reads the level during the signal and sees 5, so the level must be raised before
// listeners are told.
TEST_F(ElementDataTest, IncrementLevelRaisesTheLevelThenTellsUpToTheFamilysTop) {
  std::vector<int> seen;
  item.level = 3;
  item.maxLevel = 5;
  item.IncrementLevel();  // nobody listening: the level rises all the same
  EXPECT_EQ(item.level, 4);
  subscriptions.Add(item.OnLevelUp.Subscribe([&] { seen.push_back(item.level); }));
  item.IncrementLevel();
  item.IncrementLevel();  // already at the top: nothing changes, nothing is told
  EXPECT_EQ(item.level, 5);
  EXPECT_EQ(seen, std::vector<int>{5});
}

// --- bubbles -----------------------------------------------------------------------------------------------

struct BubbleTest : ElementDataTest {
  // The base constructor has already run, so these listeners join the cool-down ones on the same
  // item. The bubble start time is left for each test to set.
  BubbleTest() {
    item.isBubble = true;
    subscriptions.Add(item.destroyBubble.Subscribe([this](bool v) { destroyed.push_back(v); }));
    subscriptions.Add(item.bubbleTimeLeft.SubscribeChanges([this](std::int32_t v) { bubbleSeen.push_back(v); }));
  }
  std::vector<bool> destroyed;
  std::vector<std::int32_t> bubbleSeen;
};

// 60 - 59 leaves 1 and 60 - 61 gives -1: an overdue bubble reports a negative time, and 0 also
// stands for an item that is no bubble.
TEST_F(BubbleTest, ABubbleLastsSixtySecondsFromItsStart) {
  item.bubbleStartTime = Now() - 59;
  EXPECT_EQ(item.CheckBubbleTime(), 1);
  item.bubbleStartTime = Now() - 61;
  EXPECT_EQ(item.CheckBubbleTime(), -1);
  item.isBubble = false;
  EXPECT_EQ(item.CheckBubbleTime(), 0);
}

// StartBubbleTimer doesn't destroy an overdue bubble itself; that waits for the first tick after
// 0.1 seconds, which leaves the caller time to subscribe after starting it.
TEST_F(BubbleTest, AnExpiredBubbleIsDestroyedOnTheNextTick) {
  item.bubbleStartTime = Now() - 61;
  item.StartBubbleTimer();
  scheduler.Advance(0.05);
  EXPECT_TRUE(destroyed.empty());
  scheduler.Advance(0.05);
  EXPECT_EQ(destroyed, std::vector<bool>{true});
  EXPECT_EQ(bubbleSeen, std::vector<std::int32_t>{-1});
  EXPECT_EQ(scheduler.PendingCount(), 0u);
}

// The clock stands still for the first second, so ten ticks all report 60 - 58 = 2. Moving it by 2
// makes the next tick read 0, and zero already counts as expired.
TEST_F(BubbleTest, TheBubbleTickerRunsTenTimesASecondUntilTheTimeIsUp) {
  item.bubbleStartTime = Now() - 58;
  item.StartBubbleTimer();
  scheduler.Advance(1.0);
  EXPECT_EQ(bubbleSeen.size(), 10u);
  EXPECT_EQ(bubbleSeen.back(), 2);
  clock.Advance(2);
  scheduler.Advance(0.1);
  EXPECT_EQ(destroyed, std::vector<bool>{true});
  EXPECT_EQ(bubbleSeen.back(), 0);
}

// The order matters: clearing the group first would drop the board's listener before it heard of
// the end. The group is emptied rather than disposed, so later subscriptions can still go into it.
TEST_F(BubbleTest, TheEndOfABubbleClearsTheBoardsSubscriptionsInItsGroupAfterTellingThem) {
  item.bubbleStartTime = Now() - 60;
  item.StartBubbleTimer();
  int boardHeard = 0;
  const auto group = item.GetBubbleDisposable();
  group->Add(item.destroyBubble.Subscribe([&](bool) { ++boardHeard; }));
  scheduler.Advance(0.1);
  EXPECT_EQ(boardHeard, 1);
  EXPECT_EQ(group->Count(), 0u);
  EXPECT_FALSE(group->IsDisposed());  // still usable
  EXPECT_EQ(item.destroyBubble.ObserverCount(), 1u);  // only the test's own listener is left
}

TEST_F(BubbleTest, StartBubbleTimerOnAnItemThatIsNoBubbleStartsNothing) {
  item.isBubble = false;
  item.StartBubbleTimer();
  EXPECT_EQ(scheduler.PendingCount(), 0u);
}

// The listener releases the only owner of the item in the middle of its own signal. Ending the
// bubble must therefore survive the item's destruction, while `keep` holds only the group, not the
// item.
TEST_F(BubbleTest, ABubbleDroppedByItsListenerEndsCleanly) {
  auto bubble = std::make_shared<ElementData>(ItemTimers{&scheduler, &clock});
  bubble->isBubble = true;
  bubble->bubbleStartTime = Now() - 60;
  bubble->StartBubbleTimer();
  auto keep = bubble->GetBubbleDisposable();
  subscriptions.Add(bubble->destroyBubble.Subscribe([&](bool) { bubble.reset(); }));
  scheduler.Advance(0.1);
  EXPECT_EQ(bubble, nullptr);
  EXPECT_EQ(scheduler.PendingCount(), 0u);
}

// The inner block ends the item's life while the scheduler lives on. The two pending entries are
// the cool-down and bubble tickers; holding the bubble group outside must not keep either of them
// running.
TEST(ElementData, ADestroyedItemTakesItsTickersWithIt) {
  FakeClock clock;
  rx::Scheduler scheduler;
  rx::CompositeDisposablePtr bubbleGroup;
  {
    ElementData item{ItemTimers{&scheduler, &clock}};
    item.DecrementTaps();
    item.isBubble = true;
    item.bubbleStartTime = static_cast<std::int32_t>(clock.NowUtcSeconds());
    item.StartBubbleTimer();
    bubbleGroup = item.GetBubbleDisposable();
    EXPECT_EQ(scheduler.PendingCount(), 2u);
  }
  EXPECT_EQ(scheduler.PendingCount(), 0u);
  scheduler.Advance(5.0);  // nothing left to call back into
}

// The cooling state is set even though no ticker can run, so such an item won't finish its wait by
// itself. The capture is created before the tap so that it catches the error.
TEST(ElementData, WithoutASchedulerTimersAreLoggedAndDoNotRun) {
  LogCapture capture;
  ElementData item;
  item.DecrementTaps();
  EXPECT_TRUE(item.isCoolingDown);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "scheduler"));
}

// The mystery state is in place before AttachTimers, which passes the timers on to it. The full 60
// seconds show that the item reads the newly attached clock, standing at 1000.
TEST(ElementData, AttachTimersReachesTheMysteryState) {
  FakeClock clock(1000);
  rx::Scheduler scheduler;
  ElementData item;
  item.mysteryData = std::make_shared<MysteryData>();
  item.AttachTimers({&scheduler, &clock});
  EXPECT_EQ(item.Timers().clock, &clock);
  EXPECT_EQ(item.mysteryData->Timers().scheduler, &scheduler);
  item.isBubble = true;
  item.bubbleStartTime = 1000;
  EXPECT_EQ(item.CheckBubbleTime(), 60);
}

}  // namespace
}  // namespace plumbelle
