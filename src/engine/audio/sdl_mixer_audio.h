// SdlMixerAudio: the SDL_mixer back end. Each loaded effect gets a channel of its own, so replaying a sound
// cuts only itself; music streams from its file and loops.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/audio_device.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace plumbelle::audio {

class SdlMixerAudio final : public AudioDevice {
 public:
  // Null when no audio device can be opened (the caller falls back to NullAudio).
  static std::unique_ptr<SdlMixerAudio> Open();
  ~SdlMixerAudio() override;

  std::string Name() const override { return "sdl_mixer"; }
  bool LoadSound(const std::string& key, const std::string& path) override;
  bool HasSound(const std::string& key) const override { return _sounds.count(key) > 0; }
  void PlaySound(const std::string& key, bool loop, float volume) override;
  void StopSound(const std::string& key) override;
  void StopAllSounds() override;
  bool PlayMusic(const std::string& path, bool loop, float volume) override;
  void StopMusic() override;
  bool IsMusicPlaying() const override;
  void SetSoundsMuted(bool muted) override;
  void SetMusicMuted(bool muted) override;
  bool SoundsMuted() const override { return _soundsMuted; }
  bool MusicMuted() const override { return _musicMuted; }
  void SetSoundVolume(float volume) override { _soundVolume = volume; }
  void SetMusicVolume(float volume) override;
  void Pause() override;
  void Resume() override;

  // The mixer channel a loaded effect plays on (-1 for unknown keys), and whether it is sounding now.
  int ChannelOf(const std::string& key) const;
  bool IsSoundPlaying(const std::string& key) const;

 private:
  SdlMixerAudio() = default;
  void ApplyMusicVolume();

  struct Sound {
    Mix_Chunk* chunk;
    int channel;
  };
  std::map<std::string, Sound> _sounds;
  std::set<std::string> _reported;
  Mix_Music* _music = nullptr;
  float _soundVolume = 1.0f;
  float _musicVolume = 1.0f;
  float _trackVolume = 1.0f;
  bool _soundsMuted = false;
  bool _musicMuted = false;
};

}  // namespace plumbelle::audio
