// The player's sound and music switches, kept on the device (both on until switched off).
#pragma once

#include "data/preference_store.h"

namespace plumbelle {

class AudioPreferences {
 public:
  static constexpr const char* kMusicEnabled = "music_enabled_key";
  static constexpr const char* kSoundEnabled = "sound_enabled_key";

  explicit AudioPreferences(IPreferenceStore& store) : _store(store) {}
  bool IsSoundEnabled() const;
  void SaveSoundEnabled(bool enabled);
  bool IsMusicEnabled() const;
  void SaveMusicEnabled(bool enabled);

 private:
  IPreferenceStore& _store;
};

}  // namespace plumbelle
