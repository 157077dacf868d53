// SoundManager: the game's short effects and its looping main theme over the engine's audio device. Effects
// are loaded once the player data is ready; the sound and music switches live in the preferences.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/sound_player.h"
#include "core/settings_tables.h"
#include "engine/audio/audio_device.h"
#include "engine/rx/disposable.h"
#include "engine/rx/scheduler.h"

namespace plumbelle {

class PlayerDataAccess;
class AudioPreferences;

struct AudioData {
  Audio CurrentAudio = Audio::button_tap;
  std::string Clip;          // file of the effect
  bool AudioPointer = false; // loaded into the device
};

std::string_view AudioName(Audio audio);

class SoundManager final : public ISoundPlayer {
 public:

  // `assetDir` is where the sound list's clips are found; an empty sound list falls back to the generated
  // "sounds/<key>.wav" and "music/main_theme.wav".
  SoundManager(audio::AudioDevice& device, rx::Scheduler& scheduler, AudioPreferences& preferences,
               std::string assetDir);
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  void Construct(PlayerDataAccess& playerData);

  void PlaySound(Audio audio, bool preferEnginePlayer = false, float volume = 1.0f) override;
  void PlayMainMusic();
  void StopMainMusic();
  void Dispose();

  // The settings popup's switches: store the choice and follow it at once.
  void SetSoundEnabled(bool enabled);
  void SetMusicEnabled(bool enabled);
  bool IsSoundEnabled() const { return _soundEnabled; }
  bool IsMusicEnabled() const { return _musicEnabled; }

  const std::vector<AudioData>& AudioDataList() const { return audioDataList; }
  const std::string& MainThemeClip() const { return mainThemeClip; }

 private:
  void LoadEffects(const std::vector<AudioSettings>& soundList);

  audio::AudioDevice& _device;
  rx::Scheduler& _scheduler;
  AudioPreferences& _preferences;
  std::string _assetDir;
  std::vector<AudioData> audioDataList;
  std::string mainThemeClip;
  bool _musicPlaying = false;
  bool _soundEnabled;  // the switches, as the preferences had them when the manager was made
  bool _musicEnabled;
  PlayerDataAccess* _playerData = nullptr;
  rx::CompositeDisposable compDisposable;
};

}  // namespace plumbelle
