/*
 * Exercises the SDL mixer backend on a headless SDL, with generated tones in a temporary directory
 * as its sounds. Before each test the fixture opens the driver and writes the files, or skips the
 * test when no device opens. The tests load sounds under keys, play, mute or stop them and ask the
 * backend what is playing. Playback runs in real time, so the lengths of the tones matter to the
 * checks.
 */
#include "engine/audio/sdl_mixer_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/log/log.h"
#include "engine/support/headless_sdl.h"

using namespace plumbelle;

namespace {

// A mono 16-bit WAV of a soft tone.
void WriteTone(const std::filesystem::path& file, double seconds, double hertz) {
  const std::uint32_t rate = 22050;
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::vector<std::int16_t> pcm(samples);
  for (std::uint32_t i = 0; i < samples; ++i)
    pcm[i] = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265 * hertz * i / rate));
  std::ofstream out(file, std::ios::binary);
  // Both helpers write the machine's own byte order, while WAV numbers are little-endian, so the
  // two have to agree.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The size counts what follows it: 36 bytes of header and 2 bytes a sample. A 2 s tone has 44100
  // samples, so 36 + 88200 = 88236.
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  // The 16 bytes of format that follow are PCM, one channel, sample rate, bytes per second, bytes
  // per sample frame and bits per sample.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(samples * 2));
}

class MixerAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    enginetest::UseHeadlessSdl();
    audio = enginetest::StartSystemDriver([] { return audio::SdlMixerAudio::Open(); });
    if (!audio) GTEST_SKIP() << "no audio device, not even the dummy one";
    // The effects last 2 s so that they are still sounding when checked. The music lasts only 0.3
    // s, so it must loop to outlive the 500 ms delay.
    WriteTone(dir / "merge.wav", 2.0, 440);
    WriteTone(dir / "tap.wav", 2.0, 660);
    WriteTone(dir / "music.wav", 0.3, 220);
  }
  void TearDown() override { audio.reset(); }

  // Named after the running test, so tests do not overwrite each other's files.
  std::filesystem::path dir =
      enginetest::TempDir(std::string("mixer_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<audio::SdlMixerAudio> audio;
};

TEST_F(MixerAudio, EveryEffectHasAChannelOfItsOwnSoAReplayCutsOnlyItself) {
  ASSERT_TRUE(audio->LoadSound("merge", (dir / "merge.wav").string()));
  ASSERT_TRUE(audio->LoadSound("tap", (dir / "tap.wav").string()));
  EXPECT_NE(audio->ChannelOf("merge"), audio->ChannelOf("tap"));
  audio->PlaySound("merge", false, 1.0f);
  audio->PlaySound("tap", false, 1.0f);
  audio->PlaySound("merge", false, 1.0f);
  EXPECT_TRUE(audio->IsSoundPlaying("merge"));
  EXPECT_TRUE(audio->IsSoundPlaying("tap"));
  audio->StopSound("tap");
  EXPECT_FALSE(audio->IsSoundPlaying("tap"));
  EXPECT_TRUE(audio->IsSoundPlaying("merge"));
}

TEST_F(MixerAudio, MutedEffectsStopAndStaySilent) {
  ASSERT_TRUE(audio->LoadSound("merge", (dir / "merge.wav").string()));
  // Started as a loop, so it cannot have ended by itself when the next check finds it silent.
  audio->PlaySound("merge", true, 1.0f);
  audio->SetSoundsMuted(true);
  EXPECT_FALSE(audio->IsSoundPlaying("merge"));
  audio->PlaySound("merge", false, 1.0f);
  EXPECT_FALSE(audio->IsSoundPlaying("merge"));
  audio->SetSoundsMuted(false);
  audio->PlaySound("merge", false, 1.0f);
  EXPECT_TRUE(audio->IsSoundPlaying("merge"));
}

TEST_F(MixerAudio, MusicStreamsAndLoops) {
  ASSERT_TRUE(audio->PlayMusic((dir / "music.wav").string(), true, 0.8f));
  EXPECT_TRUE(audio->IsMusicPlaying());
  SDL_Delay(500);  // longer than the track: a looping track is still playing
  EXPECT_TRUE(audio->IsMusicPlaying());
  audio->StopMusic();
  EXPECT_FALSE(audio->IsMusicPlaying());
}

TEST_F(MixerAudio, MissingFilesAndUnknownKeysAreLoggedNotFatal) {
  LogCapture log;
  EXPECT_FALSE(audio->LoadSound("ghost", (dir / "none.wav").string()));
  EXPECT_FALSE(audio->HasSound("ghost"));
  audio->PlaySound("ghost", false, 1.0f);
  audio->PlaySound("ghost", false, 1.0f);
  EXPECT_FALSE(audio->PlayMusic((dir / "none.ogg").string(), true, 1.0f));
  EXPECT_TRUE(log.Contains("Sound \"ghost\" not loaded"));
  // The three are the failed load, the first play of the unknown key and the failed music; the
  // second play adds none.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3u) << "an unknown key is reported once";
}

}  // namespace
