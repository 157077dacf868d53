// The whole game in-process for the economy's screens: a headless runtime, the application on its own
// temporary data directory (a second run on the same directory is a restart), and small helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>

#include "app/application.h"
#include "app/game_scene.h"
#include "app/player_data_adapter.h"
#include "app/shell_fakes.h"
#include "data/game_state.h"
#include "platform/analytics/event_log.h"
#include "platform/system/random_id.h"
#include "support/tutorial_behind.h"

namespace plumbelle::economytest {

// Builds a path and nothing more: no directory is created here. Callers keep the path for the
// length of a test, so that a second run can open the same data, and remove it themselves. The
// random suffix keeps tests running side by side out of each other's data.
inline std::filesystem::path UniqueDataDir() {
  return std::filesystem::temp_directory_path() / ("plumbelle_economy_" + RandomHexId(8));
}

// A headless runtime whose screenshots have the given size.
struct SizedRuntime {
  explicit SizedRuntime(int width = 540, int height = 960) : rt(Config(width, height)), h(rt) {}
  static runtime::RuntimeConfig Config(int width, int height) {
    auto config = shelltest::HeadlessRuntime::Config();
    config.screenshotWidth = width;
    config.screenshotHeight = height;
    return config;
  }
  // The harness is built on the runtime, so the runtime has to be declared first: members are
  // constructed in this order and destroyed in reverse.
  runtime::Runtime rt;
  runtime::Harness h;
};

// Construction carries the game all the way to its main scene, so a test body can start pressing
// buttons at once. The checks are EXPECT because ASSERT returns from the function, which a
// constructor does not allow; a failed start is therefore reported but the test body still runs.
struct EconomyRun {
  explicit EconomyRun(const std::filesystem::path& dir, SimulatedAdsOptions ads = {}, int shotWidth = 540,
                      int shotHeight = 960, std::optional<bool> debugPanel = std::nullopt)
      : dataDir(test::WithTutorialBehind(dir)), env(shotWidth, shotHeight), app(env.rt, Options(dir, ads, debugPanel)) {
    EXPECT_TRUE(app.Ok()) << app.Error();
    app.Start();
    env.h.Wait(2.0);
    if (env.rt.Find("Screens/ConsentDialog/Panel/Accept")) {
      env.h.Press("Screens/ConsentDialog/Panel/Accept");
      env.h.Wait(0.5);
    }
    EXPECT_EQ(env.rt.Dump()["scene"], "GameScene");
  }
  static AppOptions Options(const std::filesystem::path& dir, SimulatedAdsOptions ads,
                            std::optional<bool> debugPanel = std::nullopt) {
    AppOptions o;
    o.debugPanel = debugPanel;
    o.dataDir = dir;
    o.contentDir = PLUMBELLE_SOURCE_DIR "/content";
    o.assetDir = PLUMBELLE_BINARY_DIR "/assets";
    o.launchApps = false;
    o.ads = ads;
    o.parts.economy = true;
    return o;
  }
  GameState& State() { return app.PlayerDataView().GetCurrentState(); }
  MainScreenNavigationSystem& Screens() { return app.CurrentGameScene()->Screens(); }
  nlohmann::ordered_json OpenScreens() { return env.rt.Dump()["screens"]; }
  // A node that is missing and a node that is inactive, itself or through a parent, both count as
  // not shown.
  bool Shown(const std::string& path) {
    auto* node = env.rt.Find(path);
    return node && node->ActiveInHierarchy();
  }
  // The placeholder makes a comparison fail with a readable message when the path has no text in
  // the dump.
  std::string Text(const std::string& path) {
    auto texts = env.rt.Dump()["texts"];
    return texts.contains(path) ? texts[path].get<std::string>() : "<not shown>";
  }
  std::string EventLog() {
    std::ifstream in(dataDir / EventLog::kFileName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The order matters: the data directory is prepared before the application is built on it, and
  // the application, which uses the runtime, is destroyed before the runtime.
  std::filesystem::path dataDir;
  SizedRuntime env;
  Application app;
};

}  // namespace plumbelle::economytest
