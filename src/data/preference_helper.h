// The device's own facts in the preference store, in pieces that their users take one by one — the tutorial's
// progress, the shop's daily offers, the sound switches, the motion switch — and the flags beside them: first
// launch, first mystery box, rate-us shown, the energy clock, a paying player.
#pragma once

#include <cstdint>

#include "data/audio_preferences.h"
#include "data/daily_offers.h"
#include "data/motion_preferences.h"
#include "data/preference_store.h"
#include "data/tutorial_preferences.h"

namespace plumbelle {

class PreferenceHelper {
 public:
  static constexpr const char* kFirstEntryApp = "firtst_entry_app";
  static constexpr const char* kFirstBox = "is_first_box";
  static constexpr const char* kRateUsShown = "rate_us_shown";
  static constexpr const char* kLastEnergyTime = "last_energy_time_key";
  static constexpr const char* kUniquePaidUser = "is_unique_paid_user";

  PreferenceHelper(IPreferenceStore& store, const Clock& clock, rx::Scheduler& scheduler, SharedValues& shared);
  PreferenceHelper(const PreferenceHelper&) = delete;
  PreferenceHelper& operator=(const PreferenceHelper&) = delete;

  TutorialPreferences& Tutorial() { return _tutorial; }
  const TutorialPreferences& Tutorial() const { return _tutorial; }
  DailyOffers& Dailies() { return _dailies; }
  AudioPreferences& Audio() { return _audio; }
  MotionPreferences& Motion() { return _motion; }

  bool IsFirstEntryApp() const;  // true until SaveFirstEntryApp
  void SaveFirstEntryApp();
  bool IsFirstBox() const;  // true until the first mystery box was opened
  void SaveFirstBoxOpened();
  bool IsRateUsShown() const;
  void SaveRateUsShown();

  std::int64_t GetEnergyTime() const;  // UTC seconds the next energy points count from
  void SaveEnergyTime(std::int64_t utcSeconds);
  bool isUniquePU() const;
  void SaveUniquePU(bool paid);

 private:
  IPreferenceStore& _store;
  TutorialPreferences _tutorial;
  DailyOffers _dailies;
  AudioPreferences _audio;
  MotionPreferences _motion;
};

}  // namespace plumbelle
