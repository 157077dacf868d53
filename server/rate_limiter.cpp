// Token buckets.
#include "rate_limiter.h"

#include <algorithm>

namespace plumbelle::server {

// Gives each name a bucket of tokens that is topped up from the time since its last use, so no
// timer runs. Allow and WouldAllow hold _mutex for as long as they use the reference Refilled
// returns; a rate of zero or less skips both lock and buckets.
RateLimiter::RateLimiter(double rate, double burst, std::size_t maxNames)
    : _rate(rate), _burst(std::max(burst, 1.0)), _maxNames(maxNames) {}

RateLimiter::Bucket& RateLimiter::Refilled(const std::string& name, Clock::time_point now) {
  if (_buckets.size() >= _maxNames && !_buckets.count(name)) {
    // Full: forget the buckets that have refilled anyway; they would allow a burst again.
    const auto refill = std::chrono::duration<double>(_burst / _rate);
    std::erase_if(_buckets, [&](const auto& item) { return now - item.second.last >= refill; });
    if (_buckets.size() >= _maxNames) _buckets.clear();
  }
  auto [it, fresh] = _buckets.try_emplace(name, Bucket{_burst, now});
  Bucket& bucket = it->second;
  if (!fresh) {
    const double elapsed = std::chrono::duration<double>(now - bucket.last).count();
    // At rate 2 and burst 5, a bucket with 1 token left gets 1 + 1.5 * 2 = 4 after 1.5 seconds;
    // after 10 seconds it stops at 5.
    bucket.tokens = std::min(_burst, bucket.tokens + elapsed * _rate);
    bucket.last = now;
  }
  return bucket;
}

bool RateLimiter::Allow(const std::string& name, Clock::time_point now) {
  if (_rate <= 0) return true;
  std::lock_guard lock(_mutex);
  Bucket& bucket = Refilled(name, now);
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

bool RateLimiter::WouldAllow(const std::string& name, Clock::time_point now) {
  if (_rate <= 0) return true;
  std::lock_guard lock(_mutex);
  return Refilled(name, now).tokens >= 1;
}

}  // namespace plumbelle::server
