// Where "now" comes from. Game code asks an injected Clock, never the system directly, so tests can move time.
#pragma once

#include <cstdint>

namespace plumbelle {

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const LocalDateTime&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Whole seconds since 1970-01-01 00:00:00 UTC.
  virtual std::int64_t NowUtcSeconds() const = 0;
  // The wall clock of the player's time zone.
  virtual LocalDateTime NowLocal() const = 0;
  // The calendar date and time in UTC.
  LocalDateTime NowUtc() const;
};

// Converts seconds since the epoch to a UTC calendar date and back (proleptic Gregorian, no time zone).
LocalDateTime UtcFromSeconds(std::int64_t seconds);
std::int64_t SecondsFromUtc(const LocalDateTime& utc);

class SystemClock final : public Clock {
 public:
  std::int64_t NowUtcSeconds() const override;
  LocalDateTime NowLocal() const override;
};

// A clock that moves only when told. Local time is UTC shifted by a fixed offset.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::int64_t utcSeconds = 1'767'225'600 /* 2026-01-01 00:00 UTC */, int utcOffsetSeconds = 0)
      : _now(utcSeconds), _offset(utcOffsetSeconds) {}
  std::int64_t NowUtcSeconds() const override { return _now; }
  LocalDateTime NowLocal() const override { return UtcFromSeconds(_now + _offset); }

  void Set(std::int64_t utcSeconds) { _now = utcSeconds; }
  void Advance(std::int64_t seconds) { _now += seconds; }
  // Keeps fractions of a second between steps, so 60 steps of 1/60 s make one second.
  void AdvanceFractional(double seconds);
  void SetUtcOffset(int seconds) { _offset = seconds; }
  int UtcOffset() const { return _offset; }

 private:
  std::int64_t _now;
  int _offset;
  double _fraction = 0.0;
};

}  // namespace plumbelle
