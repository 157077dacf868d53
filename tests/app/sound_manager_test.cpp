// Sound effects and music over the null audio device: loading once the data is ready, the two switches.
#include "app/sound_manager.h"

#include <gtest/gtest.h>

#include "app/shell_fakes.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "data/shared_values.h"
#include "engine/audio/null_audio.h"

namespace plumbelle {
namespace {

// Runs a real SoundManager over a device that records what it is asked to play. Whatever the
// manager should find at its start, such as a saved switch or a sound list, is set before Make().
class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest() : prefs(store, clock, scheduler, shared) {}
  // Construct() hands over data that is not ready yet, so the manager stays without sounds until
  // Ready().
  std::unique_ptr<SoundManager> Make() {
    auto sound = std::make_unique<SoundManager>(device, scheduler, prefs.Audio(), "/assets");
    sound->Construct(data);
    return sound;
  }
  void Ready() {
    data.ready = true;
    scheduler.Advance(0.016);  // effects load one frame later
  }

  // The order matters: prefs is built from the store, clock, scheduler and shared values, so they
  // must be declared before it.
  FakeClock clock;
  rx::Scheduler scheduler;
  MemoryPreferenceStore store;
  SharedValues shared;
  PreferenceHelper prefs;
  audio::NullAudio device;
  shelltest::FakePlayerData data;
};

TEST_F(SoundManagerTest, EffectsLoadOnceTheDataIsReadyAndTheThemeStartsLooping) {
  auto sound = Make();
  sound->PlaySound(Audio::button_tap);
  EXPECT_TRUE(device.PlayedSounds().empty());  // nothing loaded yet
  Ready();
  EXPECT_EQ(sound->AudioDataList().size(), kAudioNames.size() - 1);  // every key but the theme
  EXPECT_TRUE(device.HasSound("item_merge"));
  EXPECT_EQ(device.CurrentMusic(), "/assets/music/main_theme.wav");
  sound->PlaySound(Audio::item_merge);
  // The tap asked for before loading was dropped, not kept for later, so the merge is the only
  // entry.
  ASSERT_EQ(device.PlayedSounds().size(), 1u);
  EXPECT_EQ(device.PlayedSounds()[0].key, "item_merge");
}

TEST_F(SoundManagerTest, SoundSwitchedOffPlaysNothingAndLeavesTheMusicAlone) {
  auto sound = Make();
  Ready();
  sound->SetSoundEnabled(false);
  sound->PlaySound(Audio::button_tap);
  EXPECT_TRUE(device.PlayedSounds().empty());
  EXPECT_TRUE(device.IsMusicPlaying());
  EXPECT_FALSE(prefs.Audio().IsSoundEnabled());
  sound->SetSoundEnabled(true);
}

TEST_F(SoundManagerTest, MusicSwitchedOffAtStartWaitsUntilItIsSwitchedOn) {
  prefs.Audio().SaveMusicEnabled(false);
  auto sound = Make();
  Ready();
  EXPECT_FALSE(device.IsMusicPlaying());
  // The theme's clip is known even while the music is off, and the switch alone then starts it.
  EXPECT_FALSE(sound->MainThemeClip().empty());
  sound->SetMusicEnabled(true);
  EXPECT_TRUE(device.IsMusicPlaying());
  EXPECT_TRUE(prefs.Audio().IsMusicEnabled());
}

TEST_F(SoundManagerTest, TheSettingsSoundListIsUsedWhenThereIsOne) {
  // This list replaces the built-in one. Of its two entries the theme becomes the music, which
  // leaves one effect, and both paths are taken from the asset folder.
  data.settings.AudioSettingses = {{Audio::button_tap, "custom/tap.ogg"}, {Audio::main_theme, "custom/theme.ogg"}};
  auto sound = Make();
  Ready();
  ASSERT_EQ(sound->AudioDataList().size(), 1u);
  EXPECT_EQ(sound->AudioDataList()[0].Clip, "/assets/custom/tap.ogg");
  EXPECT_EQ(device.CurrentMusic(), "/assets/custom/theme.ogg");
  sound->PlaySound(Audio::item_merge);  // not in the list: nothing
  EXPECT_TRUE(device.PlayedSounds().empty());
}

}  // namespace
}  // namespace plumbelle
