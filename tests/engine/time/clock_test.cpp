/*
 * Checks calendar conversion, a settable clock, a seeded random source and the log capture with
 * fixed inputs. The types do not depend on each other here; each test builds its own objects.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/time/clock.h"

using namespace plumbelle;

TEST(Clock, CalendarConversionRoundTrips) {
  struct Case {
    std::int64_t seconds;
    LocalDateTime utc;
  };
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}},
      {951782400, {2000, 2, 29, 0, 0, 0}},
      {1767225599, {2025, 12, 31, 23, 59, 59}},
      {4102444800, {2100, 1, 1, 0, 0, 0}},
      {-1, {1969, 12, 31, 23, 59, 59}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UtcFromSeconds(c.seconds), c.utc) << c.seconds;
    EXPECT_EQ(SecondsFromUtc(c.utc), c.seconds) << c.seconds;
  }
}

TEST(Clock, FakeClockLocalTimeFollowsTheOffset) {
  FakeClock clock(1767225600 - 60, 3600);  // 23:59 UTC on New Year's Eve, one hour east
  EXPECT_EQ(clock.NowUtc().day, 31);
  EXPECT_EQ(clock.NowLocal(), (LocalDateTime{2026, 1, 1, 0, 59, 0}));
  // Two halves have to add up to one whole second, moving the clock from 60 to 59 seconds before
  // midnight.
  clock.AdvanceFractional(0.5);
  clock.AdvanceFractional(0.5);
  EXPECT_EQ(clock.NowUtcSeconds(), 1767225600 - 59);
}

TEST(Random, SeededDrawsRepeatAndStayInRange) {
  SeededRandom a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    const int x = a.Next(7);
    EXPECT_EQ(x, b.Next(7));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 7);
  }
  EXPECT_EQ(a.Next(1), 0);
  EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(Log, CaptureCollectsMessagesByLevel) {
  LogCapture capture;
  log::Info("hello");
  log::Error("broken thing");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "broken"));
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "broken"));
  EXPECT_EQ(capture.Count(LogLevel::Info), 1u);
}
