/*
 * Converts between epoch seconds and calendar fields in integer arithmetic, and reads the time for
 * the real and the fake clock. Both directions count days in 400-year eras of 146097 days and let
 * years begin on 1 March, which puts the leap day last.
 */
#include "engine/time/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace plumbelle {

namespace {
// Howard Hinnant's days-from-civil and civil-from-days algorithms.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year from 1 March: that day gives 0, and 1 January gives (153 * 10 + 2) / 5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
}  // namespace

LocalDateTime UtcFromSeconds(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rem = seconds % 86400;
  // Division truncates toward zero, so times before 1970 need a borrow: -1 becomes day -1 with
  // 86399 seconds left, which is 1969-12-31 23:59:59.
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  LocalDateTime t;
  t.year = static_cast<int>(y + (m <= 2));
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>(rem % 3600 / 60);
  t.second = static_cast<int>(rem % 60);
  return t;
}

std::int64_t SecondsFromUtc(const LocalDateTime& t) {
  return DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
         t.hour * 3600 + t.minute * 60 + t.second;
}

LocalDateTime Clock::NowUtc() const { return UtcFromSeconds(NowUtcSeconds()); }

std::int64_t SystemClock::NowUtcSeconds() const {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

LocalDateTime SystemClock::NowLocal() const {
  const std::time_t now = static_cast<std::time_t>(NowUtcSeconds());
  std::tm tm{};
  localtime_r(&now, &tm);
  // std::tm counts years from 1900 and months from 0.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Two steps of 0.6 add nothing, then one second, and leave 0.2. Floor keeps the remainder from
// going negative when the step is negative.
void FakeClock::AdvanceFractional(double seconds) {
  _fraction += seconds;
  const double whole = std::floor(_fraction);
  _now += static_cast<std::int64_t>(whole);
  _fraction -= whole;
}

}  // namespace plumbelle
