#include "rate_limiter.h"

#include <gtest/gtest.h>

#include <chrono>

namespace plumbelle::server {
namespace {

using namespace std::chrono_literals;

// How many requests go ahead at `now` before the first is refused.
int AllowedInARow(RateLimiter& limiter, RateLimiter::Clock::time_point now) {
  int allowed = 0;
  while (allowed < 1000 && limiter.Allow("client", now)) ++allowed;
  return allowed;
}

TEST(RateLimiter, ABurstNeverExceedsItsSizeHoweverLongTheClientWasIdle) {
  RateLimiter limiter(/*rate=*/2, /*burst=*/5);
  const auto start = RateLimiter::Clock::time_point{} + 1000h;
  EXPECT_EQ(AllowedInARow(limiter, start), 5) << "a new client";
  EXPECT_EQ(AllowedInARow(limiter, start + 1s), 2) << "two a second come back";
  EXPECT_EQ(AllowedInARow(limiter, start + 1s + 24h), 5) << "a day's idle still allows one burst";
  EXPECT_EQ(AllowedInARow(limiter, start + 1s + 24h + 500ms), 1);
}

TEST(RateLimiter, AFullLimiterForgetsIdleClientsNeverOneStillHeldBack) {
  RateLimiter limiter(/*rate=*/1, /*burst=*/3, /*maxNames=*/2);
  const auto start = RateLimiter::Clock::time_point{} + 1000h;
  ASSERT_EQ(AllowedInARow(limiter, start), 3);  // "client" spends its burst...
  ASSERT_TRUE(limiter.Allow("idle", start - 1h));  // ...and another was last seen long ago
  ASSERT_TRUE(limiter.Allow("newcomer", start));    // full: someone is forgotten
  EXPECT_FALSE(limiter.Allow("client", start)) << "the client held back is remembered";
}

}  // namespace
}  // namespace plumbelle::server
