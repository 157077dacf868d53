/*
 * Keeps yes/no facts and the energy time as integers in the preference store, with defaults that
 * describe a fresh device. The same store is handed to the tutorial, daily, audio and motion
 * pieces and held here by reference, so it must outlive this object.
 */
#include "data/preference_helper.h"

#include "data/stored_flags.h"

namespace plumbelle {

PreferenceHelper::PreferenceHelper(IPreferenceStore& store, const Clock& clock, rx::Scheduler& scheduler,
                                   SharedValues& shared)
    : _store(store), _tutorial(store), _dailies(store, clock, scheduler, shared), _audio(store), _motion(store) {}

bool PreferenceHelper::IsFirstEntryApp() const { return IsStoredOne(_store, kFirstEntryApp, 1); }
void PreferenceHelper::SaveFirstEntryApp() { StoreAndSave(_store, kFirstEntryApp, 0); }

// Counts the other way round from the first-launch flag: 0 or no entry means no box was opened
// yet.
bool PreferenceHelper::IsFirstBox() const { return _store.GetInt(kFirstBox, 0) == 0; }
void PreferenceHelper::SaveFirstBoxOpened() { StoreAndSave(_store, kFirstBox, 1); }

bool PreferenceHelper::IsRateUsShown() const { return IsStoredOne(_store, kRateUsShown, 0); }
void PreferenceHelper::SaveRateUsShown() { StoreAndSave(_store, kRateUsShown, 1); }

std::int64_t PreferenceHelper::GetEnergyTime() const { return _store.GetInt(kLastEnergyTime, 0); }
void PreferenceHelper::SaveEnergyTime(std::int64_t utcSeconds) { StoreAndSave(_store, kLastEnergyTime, utcSeconds); }

bool PreferenceHelper::isUniquePU() const { return IsStoredOne(_store, kUniquePaidUser, 0); }
void PreferenceHelper::SaveUniquePU(bool paid) { StoreAndSave(_store, kUniquePaidUser, paid ? 1 : 0); }

}  // namespace plumbelle
