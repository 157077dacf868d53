// Device-local facts in the preference store (tutorial finished, sound switches, first-launch flags, the
// energy clock) and the shop's daily limits, which reset at the first launch of a new UTC day and, while the
// game runs, at local midnight.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/tutorial_progress.h"
#include "data/preference_store.h"
#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/scheduler.h"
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

class PreferenceHelper final : public ITutorialProgress {
 public:
  static constexpr const char* kTutorFinished = "key_tutor_finished";
  static constexpr const char* kFirstEntryApp = "firtst_entry_app";
  static constexpr const char* kFirstBox = "is_first_box";
  static constexpr const char* kRateUsShown = "rate_us_shown";
  static constexpr const char* kDate = "date";
  static constexpr const char* kFreePiggy = "free_piggy";
  static constexpr const char* kDailyEnergyChest = "daily_energy_chest";
  static constexpr const char* kDailyGemBuys = "daily_gem_buys";
  static constexpr const char* kEnergyPopupAd = "energy_popup_ad";
  static constexpr const char* kShowAd = "show_ad";
  static constexpr const char* kLastEnergyTime = "last_energy_time_key";
  static constexpr const char* kMusicEnabled = "music_enabled_key";
  static constexpr const char* kSoundEnabled = "sound_enabled_key";
  static constexpr const char* kUniquePaidUser = "is_unique_paid_user";

  PreferenceHelper(IPreferenceStore& store, const Clock& clock, rx::Scheduler& scheduler, SharedValues& shared);
  PreferenceHelper(const PreferenceHelper&) = delete;
  PreferenceHelper& operator=(const PreferenceHelper&) = delete;

  // When the main scene starts: mirrors "show_ad", resets the dailies on a new UTC day, starts the 1 s
  // daily check (again from scratch when called twice) and sets GemCost.
  void Init();

  bool IsTutorFinished() const override;
  void SaveTutorFinished();
  bool IsFirstEntryApp() const;  // true until SaveFirstEntryApp
  void SaveFirstEntryApp();
  bool IsFirstBox() const;  // true until the first mystery box was opened
  void SaveFirstBoxOpened();
  bool IsRateUsShown() const;
  void SaveRateUsShown();
  bool IsSoundEnabled() const;
  void SaveSoundEnabled(bool enabled);
  bool IsMusicEnabled() const;
  void SaveMusicEnabled(bool enabled);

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

  std::int64_t GetEnergyTime() const;  // UTC seconds the next energy points count from
  void SaveEnergyTime(std::int64_t utcSeconds);
  bool isUniquePU() const;
  void SaveUniquePU(bool paid);

  // The UTC date of the last daily reset; today's (and stored) when none is stored.
  CalendarDate GetSavedDate();
  void SaveDate(CalendarDate date);
  void ResetDailys();

  // Gem price of the next energy purchase: 10, 20, 30, … within a day.
  rx::ReactiveProperty<int> GemCost{10};
  // Seconds elapsed since local midnight, updated every second.
  rx::ReactiveProperty<int> dayTimeLeft{0};
  // Raised after each daily reset.
  rx::Event Reseting;

 private:
  bool IsOne(const char* key, std::int64_t defaultValue) const;
  void Store(const char* key, std::int64_t value);  // stores and persists
  void Persist();
  CalendarDate TodayUtc() const;
  void OnDailyTick();

  IPreferenceStore& _store;
  const Clock& _clock;
  rx::Scheduler& _scheduler;
  SharedValues& _shared;
  CalendarDate _lastTickLocalDate;
  rx::CompositeDisposable _disposables;
};

// The tutorial flag read straight from a preference store, for the rules without the rest of the helper
// (tools, tests).
class StoredTutorialProgress final : public ITutorialProgress {
 public:
  explicit StoredTutorialProgress(const IPreferenceStore& store) : _store(store) {}
  bool IsTutorFinished() const override { return _store.GetInt(PreferenceHelper::kTutorFinished, 0) == 1; }

 private:
  const IPreferenceStore& _store;
};

}  // namespace plumbelle
