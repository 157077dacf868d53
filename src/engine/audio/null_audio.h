// NullAudio: plays nothing, remembers what it was asked (tests read it). For headless runs.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace plumbelle::audio {

// Implements the audio device without sound: calls only update flags, a set of loaded keys, the
// music path and a log of played effects, which the accessors expose. Stopping a sound leaves the
// log alone, so it is a history and not a list of what is sounding now.
class NullAudio final : public AudioDevice {
 public:
  struct Played {
    std::string key;
    bool loop;
    float volume;
  };

  std::string Name() const override { return "null"; }
  // Succeeds without looking at the path, so a missing file goes unnoticed here.
  bool LoadSound(const std::string& key, const std::string&) override {
    _sounds.insert(key);
    return true;
  }
  bool HasSound(const std::string& key) const override { return _sounds.count(key) > 0; }
  // Plays are logged even for keys that were not loaded and while paused; only muting drops them.
  void PlaySound(const std::string& key, bool loop, float volume) override {
    if (!_soundsMuted) _played.push_back({key, loop, volume});
  }
  void StopSound(const std::string&) override {}
  void StopAllSounds() override {}
  bool PlayMusic(const std::string& path, bool, float) override {
    _music = path;
    return true;
  }
  void StopMusic() override { _music.clear(); }
  // A stored path counts as playing even while music is muted or paused, and an empty path counts
  // as stopped.
  bool IsMusicPlaying() const override { return !_music.empty(); }
  void SetSoundsMuted(bool muted) override { _soundsMuted = muted; }
  void SetMusicMuted(bool muted) override { _musicMuted = muted; }
  bool SoundsMuted() const override { return _soundsMuted; }
  bool MusicMuted() const override { return _musicMuted; }
  void SetSoundVolume(float) override {}
  void SetMusicVolume(float) override {}
  void Pause() override { _paused = true; }
  void Resume() override { _paused = false; }

  const std::vector<Played>& PlayedSounds() const { return _played; }
  const std::string& CurrentMusic() const { return _music; }
  bool IsPaused() const { return _paused; }

 private:
  std::set<std::string> _sounds;
  std::vector<Played> _played;
  std::string _music;
  bool _soundsMuted = false;
  bool _musicMuted = false;
  bool _paused = false;
};

}  // namespace plumbelle::audio
