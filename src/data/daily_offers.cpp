/*
 * Keeps the daily limits as integers in the preference store and clears them when the date
 * changes. Init compares the stored UTC date with today's, then starts a one-second tick that
 * watches the local date instead. Both paths lead to ResetDailys, which stores the UTC date and
 * raises the reset signal. Init has to run first, since it gives the tick its starting date.
 */
#include "data/daily_offers.h"

#include <algorithm>
#include <charconv>

#include "data/shared_values.h"
#include "data/stored_flags.h"
#include "engine/log/log.h"

namespace plumbelle {

namespace {

// Reads 1 to maxDigits decimal digits from the front of text and drops them from it.
std::optional<int> TakeNumber(std::string_view& text, std::size_t minDigits, std::size_t maxDigits) {
  const std::size_t digits =
      std::find_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; }) - text.begin();
  // The whole run of digits is measured first, so "123/" with a maximum of 2 is refused, not split
  // into 12 and 3. The callers' limit of 4 digits also rules out overflow.
  if (digits < minDigits || digits > maxDigits) return std::nullopt;
  int value = 0;
  std::from_chars(text.data(), text.data() + digits, value);
  text.remove_prefix(digits);
  return value;
}

bool TakeSlash(std::string_view& text) {
  if (text.empty() || text.front() != '/') return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::string CalendarDate::ToText() const {
  std::string y = std::to_string(year);
  // Year 987 becomes "0987", because Parse accepts exactly four digits.
  if (y.size() < 4) y.insert(0, 4 - y.size(), '0');
  return std::to_string(day) + "/" + std::to_string(month) + "/" + y;
}

std::optional<CalendarDate> CalendarDate::Parse(std::string_view text) {
  const auto day = TakeNumber(text, 1, 2);
  if (!day || !TakeSlash(text)) return std::nullopt;
  const auto month = TakeNumber(text, 1, 2);
  if (!month || !TakeSlash(text)) return std::nullopt;
  const auto year = TakeNumber(text, 4, 4);
  if (!year || !text.empty()) return std::nullopt;
  const LocalDateTime t{*year, *month, *day, 0, 0, 0};
  // A day past the end of its month (31/4/2026) comes back as another date.
  if (*month < 1 || *month > 12 || *day < 1 || UtcFromSeconds(SecondsFromUtc(t)) != t) return std::nullopt;
  return CalendarDate{*year, *month, *day};
}

DailyOffers::DailyOffers(IPreferenceStore& store, const Clock& clock, rx::Scheduler& scheduler, SharedValues& shared)
    : _store(store), _clock(clock), _scheduler(scheduler), _shared(shared) {}

void DailyOffers::Init() {
  CheckShowAd();
  // Only a later date resets; if the device clock was set back, the stored date lies ahead and the
  // counts stay.
  if (TodayUtc() > GetSavedDate()) ResetDailys();

  const LocalDateTime now = _clock.NowLocal();
  // Must be set before the tick starts: from the 1970 default, the first tick would see a new day
  // and reset.
  _lastTickLocalDate = CalendarDate::Of(now);
  dayTimeLeft.SetValue(now.hour * 3600 + now.minute * 60 + now.second);
  // Drops the tick of an earlier Init, which would otherwise run alongside the new one.
  _disposables.Clear();
  _disposables += _scheduler.Interval(1.0, [this] { OnDailyTick(); });

  GemCost.SetValueAndForceNotify(10 * GetGemBuys() + 10);
}

void DailyOffers::OnDailyTick() {
  const LocalDateTime now = _clock.NowLocal();
  const CalendarDate today = CalendarDate::Of(now);
  // A new local date since the previous tick: normally the tick in the first second after midnight, but
  // also the first tick after a long frame or a pause that stepped over it.
  if (today > _lastTickLocalDate) ResetDailys();
  // Stored even when the date went backwards. After the clock moves from 5 March to 3 March, the
  // change to 4 March resets again.
  _lastTickLocalDate = today;
  dayTimeLeft.SetValue(now.hour * 3600 + now.minute * 60 + now.second);
}

// 0 or a missing entry means still available, and 1 means used up; the chest and energy video
// flags work the same way.
bool DailyOffers::GetPiggy() const { return _store.GetInt(kFreePiggy, 0) == 0; }
void DailyOffers::SavePiggy() { StoreAndSave(_store, kFreePiggy, 1); }

bool DailyOffers::GetEnergyChest() const { return _store.GetInt(kDailyEnergyChest, 0) == 0; }
void DailyOffers::SaveEnergyChest() { StoreAndSave(_store, kDailyEnergyChest, 1); }

int DailyOffers::GetGemBuys() const {
  // The upper bound keeps the price within a 32-bit int: 10 * 100,000,000 + 10 is 1,000,000,010.
  return static_cast<int>(std::clamp<std::int64_t>(_store.GetInt(kDailyGemBuys, 0), 0, 100'000'000));
}
void DailyOffers::SaveGemBuys() {
  const int count = GetGemBuys() + 1;
  _store.SetInt(kDailyGemBuys, count);
  // Two purchases today make the next one cost 10 * 2 + 10 = 30 gems.
  GemCost.SetValueAndForceNotify(10 * count + 10);
}

bool DailyOffers::CanShowEnergyAd() const { return _store.GetInt(kEnergyPopupAd, 0) == 0; }
void DailyOffers::SaveCantShowEnergyAd() { StoreAndSave(_store, kEnergyPopupAd, 1); }

void DailyOffers::CheckShowAd() { _shared.showAd = IsStoredOne(_store, kShowAd, 1); }
void DailyOffers::SaveShowAd(bool show) { StoreAndSave(_store, kShowAd, show ? 1 : 0); }

CalendarDate DailyOffers::GetSavedDate() {
  const std::string text = _store.GetString(kDate, "");
  if (!text.empty()) {
    if (const auto date = CalendarDate::Parse(text)) return *date;
    log::Warning("The stored daily reset date \"" + text + "\" is unreadable; counting from today");
  }
  // Storing today's date here means Init finds no later day and does not reset on a first launch.
  const CalendarDate today = TodayUtc();
  SaveDate(today);
  return today;
}

void DailyOffers::SaveDate(CalendarDate date) {
  _store.SetString(kDate, date.ToText());
  SavePreferences(_store);
}

void DailyOffers::ResetDailys() {
  _store.SetInt(kDailyGemBuys, 0);
  _store.SetInt(kDailyEnergyChest, 0);
  _store.SetInt(kFreePiggy, 0);
  _store.SetInt(kEnergyPopupAd, 0);
  _store.SetInt(kShowAd, 1);
  // Comes after the SetInt calls because SaveDate also saves the store, taking the cleared values
  // with it. The signal follows last, so listeners read the new values.
  SaveDate(TodayUtc());
  _reseting.Raise();
}

CalendarDate DailyOffers::TodayUtc() const { return CalendarDate::Of(_clock.NowUtc()); }

}  // namespace plumbelle
