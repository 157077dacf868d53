/*
 * Loads the sound effects and the theme and plays them as far as the player's preferences allow.
 * Construct waits for the player data, then takes the clip list from the game settings or, if that
 * is empty, from the asset manifest. Effects are loaded through the scheduler, while the theme is
 * only remembered as a path and started by PlayMainMusic. Both switches are read from the
 * preferences at construction and written back when changed.
 */
#include "app/sound_manager.h"

#include <algorithm>
#include <filesystem>

#include "app/manifest_pictures.h"
#include "data/player_data_access.h"
#include "core/game_settings.h"
#include "data/audio_preferences.h"
#include "engine/log/log.h"

namespace plumbelle {

std::string_view AudioName(Audio audio) {
  // A negative value turns into a huge index in the cast, so it too ends up as "unknown".
  const auto index = static_cast<std::size_t>(audio);
  return index < kAudioNames.size() ? kAudioNames[index] : std::string_view("unknown");
}

namespace {
// The clips the asset build made, as its manifest lists them (the browser set ships the theme as Ogg);
// without a manifest, the files the build writes by default.
std::vector<AudioSettings> DefaultSoundList(const std::string& assetDir) {
  const auto manifest = assetDir.empty() ? nlohmann::ordered_json() : ReadAssetManifest(assetDir);
  const auto* sounds = manifest.is_object() && manifest.contains("sounds") ? &manifest["sounds"] : nullptr;
  std::vector<AudioSettings> list;
  for (std::size_t i = 0; i < kAudioNames.size(); ++i) {
    const auto audio = static_cast<Audio>(i);
    const std::string name(kAudioNames[i]);
    // The default holds unless the manifest has a string under the same name. One missing or
    // malformed entry thus affects only its own clip.
    std::string clip = audio == Audio::main_theme ? "music/" + name + ".wav" : "sounds/" + name + ".wav";
    if (sounds && sounds->is_object() && sounds->contains(name) && (*sounds)[name].is_string())
      clip = (*sounds)[name].get<std::string>();
    list.push_back({audio, clip});
  }
  return list;
}
}  // namespace

SoundManager::SoundManager(audio::AudioDevice& device, rx::Scheduler& scheduler, AudioPreferences& preferences,
                           std::string assetDir)
    : _device(device), _scheduler(scheduler), _preferences(preferences), _assetDir(std::move(assetDir)) {
  _soundEnabled = _preferences.IsSoundEnabled();
  _musicEnabled = _preferences.IsMusicEnabled();
}

SoundManager::~SoundManager() { Dispose(); }

void SoundManager::Construct(PlayerDataAccess& playerData) {
  // Set before subscribing, because the callback reads it and may run during Subscribe.
  _playerData = &playerData;
  compDisposable.Add(playerData.IsDataReady().Subscribe([this](const bool& ready) {
    if (!ready || !_playerData) return;
    const auto& fromSettings = _playerData->GetCurrentGameSettings().AudioSettingses;
    LoadEffects(fromSettings.empty() ? DefaultSoundList(_assetDir) : fromSettings);
  }));
}

void SoundManager::LoadEffects(const std::vector<AudioSettings>& soundList) {
  // Relative clips are placed under the asset folder: "sounds/a.wav" with the folder "assets"
  // becomes "assets/sounds/a.wav". Absolute paths, and clips when no folder was given, stay as
  // they are.
  auto pathOf = [this](const std::string& clip) {
    std::filesystem::path p(clip);
    return p.is_absolute() || _assetDir.empty() ? p.string() : (std::filesystem::path(_assetDir) / p).string();
  };
  for (std::size_t i = 0; i < kAudioNames.size(); ++i) {
    const auto audio = static_cast<Audio>(i);
    if (audio == Audio::main_theme) continue;
    auto entry = std::find_if(soundList.begin(), soundList.end(),
                              [audio](const AudioSettings& s) { return s.AudioKey == audio; });
    if (entry == soundList.end()) continue;
    const std::string clip = pathOf(entry->AudioClip);
    // The key and the path are captured by value since the loop's variables are gone when the
    // callback runs. The handle goes into compDisposable, so that Dispose can also call off loads
    // still pending.
    compDisposable.Add(_scheduler.NextFrame([this, audio, clip] {
      AudioData data{audio, clip, false};
      data.AudioPointer = _device.LoadSound(std::string(AudioName(audio)), clip);
      // A clip that fails is logged and still gets its entry; PlaySound tests AudioPointer and
      // stays silent for it.
      if (!data.AudioPointer) log::Error("Sound \"" + std::string(AudioName(audio)) + "\" not loaded from " + clip);
      audioDataList.push_back(std::move(data));
    }));
  }
  auto theme = std::find_if(soundList.begin(), soundList.end(),
                            [](const AudioSettings& s) { return s.AudioKey == Audio::main_theme; });
  if (theme != soundList.end()) mainThemeClip = pathOf(theme->AudioClip);
  PlayMainMusic();
}

void SoundManager::PlaySound(Audio audio, bool /*preferEnginePlayer*/, float /*volume*/) {
  if (!_soundEnabled) return;
  // Named whether or not a device plays it (headless runs have none), so a script's sounds can be checked.
  log::Debug("sound " + std::string(AudioName(audio)));
  auto it = std::find_if(audioDataList.begin(), audioDataList.end(),
                         [audio](const AudioData& d) { return d.CurrentAudio == audio; });
  // Effects asked for before their load has run have no entry yet and are dropped, not queued.
  if (it == audioDataList.end() || !it->AudioPointer) return;
  // The volume is not applied: every effect plays at full volume.
  _device.PlaySound(std::string(AudioName(audio)));
}

void SoundManager::PlayMainMusic() {
  // Both must hold: if the device has stopped the theme by itself, the flag alone is out of date
  // and the music is started again.
  if (_musicPlaying && _device.IsMusicPlaying()) return;
  if (!_musicEnabled || mainThemeClip.empty()) return;
  _musicPlaying = _device.PlayMusic(mainThemeClip, true, 1.0f);
}

void SoundManager::StopMainMusic() {
  if (_device.IsMusicPlaying()) _device.StopMusic();
  _musicPlaying = false;
}

void SoundManager::SetSoundEnabled(bool enabled) {
  // This gates later PlaySound calls; it does not cut off an effect that is already sounding.
  _soundEnabled = enabled;
  _preferences.SaveSoundEnabled(enabled);
}

void SoundManager::SetMusicEnabled(bool enabled) {
  // Must be set before PlayMainMusic, which returns early while the flag is false.
  _musicEnabled = enabled;
  _preferences.SaveMusicEnabled(enabled);
  if (enabled)
    PlayMainMusic();
  else
    StopMainMusic();
}

// Ends the data-ready subscription and the scheduled loads, whose callbacks capture `this`; the
// destructor relies on it.
void SoundManager::Dispose() { compDisposable.Clear(); }

}  // namespace plumbelle
