// AudioDevice: what the game's sound manager plays through. Sounds are short effects loaded up front under a
// key; music is one streamed, looping track. Sounds and music are muted separately.
#pragma once

#include <string>

namespace plumbelle::audio {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual std::string Name() const = 0;
  // Loads an effect file under `key`; false (logged) when it cannot be read.
  virtual bool LoadSound(const std::string& key, const std::string& path) = 0;
  virtual bool HasSound(const std::string& key) const = 0;
  // Plays a loaded effect at volume 0..1; unknown keys are logged once and ignored.
  virtual void PlaySound(const std::string& key, bool loop = false, float volume = 1.0f) = 0;
  virtual void StopSound(const std::string& key) = 0;
  virtual void StopAllSounds() = 0;

  virtual bool PlayMusic(const std::string& path, bool loop = true, float volume = 1.0f) = 0;
  virtual void StopMusic() = 0;
  virtual bool IsMusicPlaying() const = 0;

  virtual void SetSoundsMuted(bool muted) = 0;
  virtual void SetMusicMuted(bool muted) = 0;
  virtual bool SoundsMuted() const = 0;
  virtual bool MusicMuted() const = 0;
  virtual void SetSoundVolume(float volume) = 0;  // master volume of the effects, 0..1
  virtual void SetMusicVolume(float volume) = 0;

  // The application went to the background / came back.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
};

}  // namespace plumbelle::audio
