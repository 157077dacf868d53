// Draws the economy's screens headless at the window size and at the full canvas size and writes the
// pictures next to the build (<build>/screenshots/economy_*.png) for a person to look at.
#include <gtest/gtest.h>

#include "app/economy_test_support.h"
#include "screens/main_screen_navigation_system.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;

class EconomyScreenshots : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EconomyScreenshots, EveryScreenDraws) {
  const auto [width, height] = GetParam();
  const fs::path out = fs::path(PLUMBELLE_BINARY_DIR) / "screenshots";
  fs::create_directories(out);
  const fs::path data = economytest::UniqueDataDir();
  {
    economytest::EconomyRun run(data, {}, width, height);
    auto shot = [&](const std::string& name) {
      const fs::path file = out / ("economy_" + name + "_" + std::to_string(width) + ".png");
      EXPECT_TRUE(run.env.h.Screenshot(file.string())) << name;
    };
    run.State().energy = 0;
    run.Screens().ShowOutOfEnergyPopUp();
    run.env.h.Wait(0.5);
    shot("out_of_energy");
    run.env.h.Press("Screens/OutOfEnergyPopup/Panel/ShowAd/WatchAd");
    run.env.h.Wait(2.0);
    shot("video");
    run.env.h.Press("AdsVideo/Close");
    run.env.h.Wait(0.6);
    run.Screens().ShowOutOfEnergyPopUp();
    run.env.h.Wait(0.5);
    shot("out_of_energy_used");
    run.env.h.Press("Screens/OutOfEnergyPopup/Panel/Close");
    run.env.h.Wait(0.5);
    run.State().IncrementGemsCash(25);
    run.Screens().ShowShop();
    run.env.h.Wait(0.5);
    shot("shop");
    run.env.h.Press("Screens/ShopPopup/Panel/Daily/free_piggy/InStock/Buy");
    run.env.h.Wait(0.5);
    shot("shop_confirm_piggy");
    run.env.h.Press("Screens/ConfirmationPopup/Panel/Ok");
    run.env.h.Wait(0.5);
    run.env.h.Press("Screens/ShopPopup/Panel/Gems/gems_large/InStock/Buy");
    run.env.h.Wait(0.3);
    shot("store_sheet");
    run.env.h.Press("StoreSheet/Panel/Buy");
    run.env.h.Wait(0.3);
    shot("purchase_received");
    run.app.Navigation().BackToMainScreen();
    run.env.h.Wait(0.5);
    run.Screens().ShowSettings();
    run.env.h.Wait(0.5);
    shot("settings");
    run.app.Navigation().BackToMainScreen();
    run.env.h.Wait(0.5);
    run.Screens().ShowRateUsPopUp();
    run.env.h.Wait(0.5);
    shot("rate_us");
    run.env.h.Press("Screens/RateUsPopup/Panel/Page1/Cancel");
    run.env.h.Wait(0.2);
    shot("rate_us_page2");
  }
  fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EconomyScreenshots,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}));

}  // namespace
}  // namespace plumbelle
