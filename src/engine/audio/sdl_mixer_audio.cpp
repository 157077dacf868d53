/*
 * Plays sound effects and one music track through SDL_mixer. Open brings up the device; after that
 * LoadSound must run for a key before PlaySound can use it, and later calls for that key act on
 * the channel it was given then. Mute flags and volume factors are kept here and combined when a
 * mixer volume is set.
 */
#include "engine/audio/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace plumbelle::audio {

namespace {
// The clamp matters as much as the scale: a negative volume would make SDL_mixer report the
// current one instead of setting it. With a maximum of 128, 0.5 gives 64.
int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::Open() {
  if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Warning(std::string("No audio: ") + SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::Warning(std::string("No audio device: ") + Mix_GetError());
    return nullptr;
  }
  // Drops the default channels, so channel numbers start at 0 and follow the order in which
  // LoadSound meets new keys.
  Mix_AllocateChannels(0);
  return std::unique_ptr<SdlMixerAudio>(new SdlMixerAudio());
}

SdlMixerAudio::~SdlMixerAudio() {
  // Playback stops before the chunks and the music are freed, and both are freed while the device
  // is still open.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [key, sound] : _sounds) Mix_FreeChunk(sound.chunk);
  if (_music) Mix_FreeMusic(_music);
  Mix_CloseAudio();
  Mix_Quit();
}

bool SdlMixerAudio::LoadSound(const std::string& key, const std::string& path) {
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) {
    log::Warning("Sound \"" + key + "\" not loaded from " + path + ": " + Mix_GetError());
    return false;
  }
  // A key loaded again keeps its channel. The new file has already loaded here, so a failed reload
  // leaves the old sound usable.
  if (auto it = _sounds.find(key); it != _sounds.end()) {
    Mix_HaltChannel(it->second.channel);
    Mix_FreeChunk(it->second.chunk);
    it->second.chunk = chunk;
    return true;
  }
  const int channel = static_cast<int>(_sounds.size());
  Mix_AllocateChannels(channel + 1);
  _sounds[key] = {chunk, channel};
  return true;
}

void SdlMixerAudio::PlaySound(const std::string& key, bool loop, float volume) {
  auto it = _sounds.find(key);
  if (it == _sounds.end()) {
    if (_reported.insert(key).second) log::Warning("Sound \"" + key + "\" was never loaded");
    return;
  }
  if (_soundsMuted) return;
  // The overall sound volume is read at this moment; a loop already playing keeps its level until
  // it is played again.
  Mix_Volume(it->second.channel, ToMixVolume(volume * _soundVolume));
  Mix_PlayChannel(it->second.channel, it->second.chunk, loop ? -1 : 0);
}

void SdlMixerAudio::StopSound(const std::string& key) {
  if (auto it = _sounds.find(key); it != _sounds.end()) Mix_HaltChannel(it->second.channel);
}

int SdlMixerAudio::ChannelOf(const std::string& key) const {
  const auto it = _sounds.find(key);
  return it == _sounds.end() ? -1 : it->second.channel;
}

bool SdlMixerAudio::IsSoundPlaying(const std::string& key) const {
  const int channel = ChannelOf(key);
  // The test for -1 is needed because Mix_Playing(-1) counts the playing channels of all sounds.
  return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerAudio::StopAllSounds() { Mix_HaltChannel(-1); }

bool SdlMixerAudio::PlayMusic(const std::string& path, bool loop, float volume) {
  Mix_HaltMusic();
  if (_music) Mix_FreeMusic(_music);
  _music = Mix_LoadMUS(path.c_str());
  if (!_music) {
    log::Warning("Music not loaded from " + path + ": " + Mix_GetError());
    return false;
  }
  _trackVolume = volume;
  ApplyMusicVolume();
  return Mix_PlayMusic(_music, loop ? -1 : 1) == 0;
}

void SdlMixerAudio::StopMusic() { Mix_HaltMusic(); }
bool SdlMixerAudio::IsMusicPlaying() const { return Mix_PlayingMusic() != 0; }

void SdlMixerAudio::SetSoundsMuted(bool muted) {
  _soundsMuted = muted;
  if (muted) Mix_HaltChannel(-1);
}

void SdlMixerAudio::SetMusicMuted(bool muted) {
  // Muted music runs on at volume 0 and can be heard again after unmuting, while muted effects are
  // halted and do not come back.
  _musicMuted = muted;
  ApplyMusicVolume();
}

void SdlMixerAudio::SetMusicVolume(float volume) {
  _musicVolume = volume;
  ApplyMusicVolume();
}

void SdlMixerAudio::ApplyMusicVolume() {
  Mix_VolumeMusic(_musicMuted ? 0 : ToMixVolume(_musicVolume * _trackVolume));
}

void SdlMixerAudio::Pause() {
  Mix_Pause(-1);
  Mix_PauseMusic();
}

void SdlMixerAudio::Resume() {
  Mix_Resume(-1);
  Mix_ResumeMusic();
}

}  // namespace plumbelle::audio
