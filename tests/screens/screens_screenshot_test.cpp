// Draws every screen of the shell headless and writes the pictures next to the build
// (<build>/screenshots/shell_*.png) for a person to look at; checks that each one was written.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/application.h"
#include "app/game_scene.h"
#include "app/player_data_adapter.h"
#include "app/shell_fakes.h"
#include "core/element_key.h"
#include "data/game_state.h"
#include "engine/ui/text.h"
#include "screens/main_screen_navigation_system.h"
#include "support/temp_dir.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;

// Starts the whole application on a headless runtime and walks it from loading through consent
// into the game, then opens the popups one after another, saving a picture at each stop. The order
// matters, since each step acts on the screen the one before it left. The checks cover that the
// pictures were written, not what they show.
TEST(ShellScreenshots, EveryScreenDrawsHeadless) {
  const fs::path out = fs::path(PLUMBELLE_BINARY_DIR) / "screenshots";
  fs::create_directories(out);
  const test::TempDir temp("plumbelle_shell_screenshots");
  // A new folder for each run, so no earlier save or consent decides which screens come up.
  const fs::path data = temp / "data";
  shelltest::HeadlessRuntime env;
  AppOptions options;
  options.dataDir = data;
  options.contentDir = PLUMBELLE_SOURCE_DIR "/content";
  options.assetDir = PLUMBELLE_BINARY_DIR "/assets";
  options.launchApps = false;
  options.parts.economy = true;
  Application app(env.rt, options);
  app.Start();
  // Uses EXPECT, so one failed picture is reported by name and the rest are still drawn.
  auto shot = [&](const std::string& name) {
    const fs::path file = out / ("shell_" + name + ".png");
    EXPECT_TRUE(env.h.Screenshot(file.string())) << name;
    EXPECT_TRUE(fs::exists(file)) << name;
  };
  env.h.Wait(0.65);
  shot("loading");
  env.h.Wait(1.3);
  shot("consent");
  // A finger held on the privacy link: the link turns blue.
  auto* legal = env.rt.Find("Screens/ConsentDialog/Panel/Text");
  ASSERT_TRUE(legal);
  auto& legalText = static_cast<ui::Text&>(*legal);
  // Link 1 is the second in the text. Its box is in the text's own coordinates and must be
  // converted, because the pointer works in canvas coordinates.
  const Vec2 privacy = legalText.LocalToCanvas(legalText.LinkBoxes(env.rt.GetGraphics(), 1).front().Center());
  env.rt.Input().PointerDown(privacy, env.rt.RealTime());
  env.h.Frame();
  shot("consent_link_pressed");
  // Ends the touch without lifting the finger, so it does not count as a tap on the link.
  env.rt.Input().Cancel();
  env.h.Frame();
  env.h.Press("Screens/ConsentDialog/Panel/Accept");
  env.h.Wait(0.5);
  ASSERT_NE(app.CurrentGameScene(), nullptr);
  auto& state = app.PlayerDataView().GetCurrentState();
  state.IncrementGold(123450);
  state.IncrementGemsCash(85);
  state.IncrementExp(7);
  state.DecrementEnergy(12);
  env.h.Wait(1.0);
  shot("game");
  auto& screens = app.CurrentGameScene()->Screens();
  screens.ShowSimpleMessage("Not enough gems", 1.5f);
  env.h.Wait(0.5);
  shot("message");
  // With the 0.5 s before, this passes the message's 1.5 s, which keeps it out of the next
  // picture.
  env.h.Wait(1.5);
  screens.ShowConfirmation("icons/energy", "10", ElementKey::Energy, "Buy 100 energy?", [] {});
  env.h.Frame();
  shot("confirmation");
  // Takes the popup down at once; otherwise the next one would open on top of it or wait behind
  // its transition.
  app.Navigation().BackToMainScreen();
  screens.ShowLevelUpPopup(2);
  env.h.Wait(0.5);
  shot("levelup");
  app.Navigation().BackToMainScreen();
  screens.Open<screen::OutOfEnergy>();
  // Catches the popup while it is still coming in. The next wait brings the total to 0.45 s, when
  // it stands still.
  env.h.Wait(0.15);
  shot("outofenergy_transition");
  env.h.Wait(0.3);
  shot("outofenergy");
  app.Navigation().BackToMainScreen();
  screens.ShowLoading();
  env.h.Frame();
  shot("loadingpopup");
}

}  // namespace
}  // namespace plumbelle
