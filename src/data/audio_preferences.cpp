/*
 * Maps each audio switch to an integer entry in the preference store, 1 for on and 0 for off, with
 * 1 as the fallback when reading.
 */
#include "data/audio_preferences.h"

#include "data/stored_flags.h"

namespace plumbelle {

bool AudioPreferences::IsSoundEnabled() const { return IsStoredOne(_store, kSoundEnabled, 1); }
void AudioPreferences::SaveSoundEnabled(bool enabled) { StoreAndSave(_store, kSoundEnabled, enabled ? 1 : 0); }
bool AudioPreferences::IsMusicEnabled() const { return IsStoredOne(_store, kMusicEnabled, 1); }
void AudioPreferences::SaveMusicEnabled(bool enabled) { StoreAndSave(_store, kMusicEnabled, enabled ? 1 : 0); }

}  // namespace plumbelle
