// A message that may come thousands of times a second (a full file table, a database that is gone) is logged
// once, then at most once per interval with how often it came meanwhile, so the log stays readable and small.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

#include "engine/log/log.h"

namespace plumbelle::server {

class RepeatedLog {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RepeatedLog(Clock::duration interval = std::chrono::seconds(10)) : _interval(interval) {}

  void Report(LogLevel level, const std::string& message, Clock::time_point now = Clock::now()) {
    std::string line;
    {
      std::lock_guard lock(_mutex);
      ++_count;
      if (_logged && now - _lastLogged < _interval) return;
      line = _count > 1 ? message + " (" + std::to_string(_count) + " times since the last report)" : message;
      _logged = true;
      _lastLogged = now;
      _count = 0;
    }
    log::Write(level, line);
  }

 private:
  Clock::duration _interval;
  std::mutex _mutex;
  bool _logged = false;
  Clock::time_point _lastLogged;
  long _count = 0;
};

}  // namespace plumbelle::server
