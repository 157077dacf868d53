// The shop's daily limits, kept on the device: today's free piggy bank, the energy chest, the energy bought
// with gems (its price rises with each), the out-of-energy video and whether videos are offered. They reset at
// the first launch of a new UTC day and, while the game runs, at local midnight.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/preference_store.h"
#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/scheduler.h"
#include "engine/rx/signal.h"
#include "engine/rx/subject.h"
#include "engine/time/clock.h"

namespace plumbelle {

struct SharedValues;

struct CalendarDate {
  int year = 1970;
  int month = 1;
  int day = 1;
  auto operator<=>(const CalendarDate&) const = default;

  static CalendarDate Of(const LocalDateTime& t) { return {t.year, t.month, t.day}; }
  // "d/M/yyyy", for example "5/3/2026".
  std::string ToText() const;
  static std::optional<CalendarDate> Parse(std::string_view text);
};

class DailyOffers {
  // Raised by the offers only; declared before the sink that refers to it.
  rx::Signal<> _reseting;

 public:
  static constexpr const char* kDate = "date";
  static constexpr const char* kFreePiggy = "free_piggy";
  static constexpr const char* kDailyEnergyChest = "daily_energy_chest";
  static constexpr const char* kDailyGemBuys = "daily_gem_buys";
  static constexpr const char* kEnergyPopupAd = "energy_popup_ad";
  static constexpr const char* kShowAd = "show_ad";

  DailyOffers(IPreferenceStore& store, const Clock& clock, rx::Scheduler& scheduler, SharedValues& shared);
  DailyOffers(const DailyOffers&) = delete;
  DailyOffers& operator=(const DailyOffers&) = delete;

  // When the main scene starts: mirrors "show_ad", resets the dailies on a new UTC day, starts the 1 s
  // daily check (again from scratch when called twice) and sets GemCost.
  void Init();

  bool GetPiggy() const;  // today's free piggy bank is still there
  void SavePiggy();
  bool GetEnergyChest() const;  // today's energy chest can still be bought
  void SaveEnergyChest();
  int GetGemBuys() const;  // energy purchases with gems today
  // Counts a purchase and raises the price; left for the store's next save.
  void SaveGemBuys();
  bool CanShowEnergyAd() const;  // today's out-of-energy video is still there
  void SaveCantShowEnergyAd();
  void CheckShowAd();  // showAd <- "show_ad" is 1
  void SaveShowAd(bool show);

  // The UTC date of the last daily reset; today's (and stored) when none is stored.
  CalendarDate GetSavedDate();
  void SaveDate(CalendarDate date);
  void ResetDailys();

  // Gem price of the next energy purchase: 10, 20, 30, … within a day.
  rx::ReactiveProperty<int> GemCost{10};
  // Seconds elapsed since local midnight, updated every second.
  rx::ReactiveProperty<int> dayTimeLeft{0};
  // Raised after each daily reset.
  rx::Sink<> Reseting{_reseting};

 private:
  CalendarDate TodayUtc() const;
  void OnDailyTick();

  IPreferenceStore& _store;
  const Clock& _clock;
  rx::Scheduler& _scheduler;
  SharedValues& _shared;
  CalendarDate _lastTickLocalDate;
  rx::CompositeDisposable _disposables;
};

}  // namespace plumbelle
