// Draws the economy's screens headless at the window size and at the full canvas size and writes the
// pictures next to the build (<build>/screenshots/economy_*.png) for a person to look at.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/economy_test_support.h"
#include "screens/main_screen_navigation_system.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;

using economytest::EconomyRun;

// One step of the walk through the screens: what is done, how long it settles, and the picture taken then.
struct Step {
  std::function<void(EconomyRun&)> act;
  double settle;
  const char* shot;  // null: no picture
};

std::function<void(EconomyRun&)> Press(std::string path) {
  return [path = std::move(path)](EconomyRun& run) { run.env.h.Press(path); };
}

std::function<void(EconomyRun&)> BackToMainScreen() {
  return [](EconomyRun& run) { run.app.Navigation().BackToMainScreen(); };
}

const Step kWalk[] = {
    {[](EconomyRun& run) {
       run.State().energy = 0;
       run.Screens().ShowOutOfEnergyPopUp();
     },
     0.5, "out_of_energy"},
    {Press("Screens/OutOfEnergyPopup/Panel/ShowAd/WatchAd"), 2.0, "video"},
    {Press("AdsVideo/Close"), 0.6, nullptr},
    {[](EconomyRun& run) { run.Screens().ShowOutOfEnergyPopUp(); }, 0.5, "out_of_energy_used"},
    {Press("Screens/OutOfEnergyPopup/Panel/Close"), 0.5, nullptr},
    {[](EconomyRun& run) {
       run.State().IncrementGemsCash(25);
       run.Screens().ShowShop();
     },
     0.5, "shop"},
    {Press("Screens/ShopPopup/Panel/Daily/free_piggy/InStock/Buy"), 0.5, "shop_confirm_piggy"},
    {Press("Screens/ConfirmationPopup/Panel/Ok"), 0.5, nullptr},
    {Press("Screens/ShopPopup/Panel/Gems/gems_large/InStock/Buy"), 0.3, "store_sheet"},
    {Press("StoreSheet/Panel/Buy"), 0.3, "purchase_received"},
    {BackToMainScreen(), 0.5, nullptr},
    {[](EconomyRun& run) { run.Screens().ShowSettings(); }, 0.5, "settings"},
    {BackToMainScreen(), 0.5, nullptr},
    {[](EconomyRun& run) { run.Screens().ShowRateUsPopUp(); }, 0.5, "rate_us"},
    {Press("Screens/RateUsPopup/Panel/Page1/Cancel"), 0.2, "rate_us_page2"},
};

class EconomyScreenshots : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EconomyScreenshots, EveryScreenDraws) {
  const auto [width, height] = GetParam();
  const fs::path out = fs::path(PLUMBELLE_BINARY_DIR) / "screenshots";
  fs::create_directories(out);
  const fs::path data = economytest::UniqueDataDir();
  {
    EconomyRun run(data, {}, width, height);
    for (const Step& step : kWalk) {
      step.act(run);
      run.env.h.Wait(step.settle);
      if (!step.shot) continue;
      const fs::path file = out / ("economy_" + std::string(step.shot) + "_" + std::to_string(width) + ".png");
      EXPECT_TRUE(run.env.h.Screenshot(file.string())) << step.shot;
    }
  }
  fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EconomyScreenshots,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}));

}  // namespace
}  // namespace plumbelle
