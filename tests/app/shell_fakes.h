// Small stand-ins the shell's tests share: a player data service with a state and settings in memory, and a
// headless runtime with its harness.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "core/game_settings.h"
#include "data/game_state.h"
#include "data/player_data_access.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "data/shared_values.h"
#include "engine/runtime/harness.h"
#include "engine/runtime/runtime.h"
#include "screens/main_screen_navigation_system.h"
#include "screens/navigation_system.h"
#include "screens/popup_screen.h"

namespace plumbelle::shelltest {

inline void UseHeadlessSdl() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

class FakePlayerData final : public PlayerDataAccess {
 public:
  FakePlayerData() {
    state.taskGameState = std::make_shared<TaskGameState>();
    for (int level = 1; level <= 5; ++level) settings.LevelProgressInfoList.player_levels.push_back({level, level * 10});
  }
  rx::ReactiveProperty<bool>& IsDataReady() override { return ready; }
  GameState& GetCurrentState() override { return state; }
  GameSettings& GetCurrentGameSettings() override { return settings; }
  void CalculateEmittedEnergy() override { ++energyCredits; }
  void SaveCurrentData() override { ++saves; }
  std::string CustomId() const override { return "test-device"; }

  rx::ReactiveProperty<bool> ready{false};
  GameState state;
  GameSettings settings;
  int energyCredits = 0;
  int saves = 0;
};

// A headless runtime (fake clock, null audio) and the harness that steps it.
struct HeadlessRuntime {
  HeadlessRuntime() : rt(Config()), h(rt) {}
  static runtime::RuntimeConfig Config() {
    UseHeadlessSdl();
    runtime::RuntimeConfig config;
    config.headless = true;
    config.assetDir = PLUMBELLE_BINARY_DIR "/assets";
    return config;
  }
  runtime::Runtime rt;
  runtime::Harness h;
};

// The screens' test rig: a headless runtime, preferences in memory, the screen stack and the game scene's
// opener on it (no sound).
// A plain titled popup standing in for a screen whose content the test does not look at.
struct StandInScreen : PopupScreen {
  StandInScreen(ui::Node& parent, const std::string& name)
      : PopupScreen(parent, name, {.panelSize = {880, 860}, .title = name}) {}
};

struct ScreenRig {
  ScreenRig() { screens.Construct(nav, nullptr); }
  HeadlessRuntime env;
  MemoryPreferenceStore store;
  SharedValues shared;
  PreferenceHelper prefs{store, env.rt.GetClock(), env.rt.GetScheduler(), shared};
  NavigationSystem nav;
  MainScreenNavigationSystem screens{env.rt.GetScheduler(), prefs};
};

}  // namespace plumbelle::shelltest
