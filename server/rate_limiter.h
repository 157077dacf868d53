// Token buckets by name (an address, a ticket): `rate` requests a second on average, bursts of `burst`.
// A cache the server can lose: it is bounded and forgets idle names, so it never grows with the player count.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace plumbelle::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // rate <= 0 turns the limit off.
  RateLimiter(double rate, double burst, std::size_t maxNames = 200000);
  // True when the request may go ahead (and takes its token).
  bool Allow(const std::string& name, Clock::time_point now = Clock::now());
  // True when a request would be allowed now (nothing is taken).
  bool WouldAllow(const std::string& name, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  // The name's bucket, refilled up to `now`.
  Bucket& Refilled(const std::string& name, Clock::time_point now);
  double _rate;
  double _burst;
  std::size_t _maxNames;
  std::mutex _mutex;
  std::unordered_map<std::string, Bucket> _buckets;
};

}  // namespace plumbelle::server
