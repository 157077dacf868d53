// The settings and rate-us popups in the running game on the real preferences, links and clipboard.
#include <gtest/gtest.h>

#include "app/economy_test_support.h"
#include "app/system_links.h"
#include "build_settings.h"
#include "data/player_data.h"
#include "data/preference_helper.h"
#include "screens/main_screen_navigation_system.h"

namespace plumbelle {
namespace {

using economytest::EconomyRun;
using Json = nlohmann::ordered_json;

// Each restart is a second EconomyRun on the same directory. The first run sits in its own block,
// so it is destroyed before the next one reads the saved data.
class SettingsPopupTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Checks that the settings are the one open screen. A failed ASSERT leaves this helper but not
  // the test that called it.
  void Open(EconomyRun& run) {
    run.Screens().ShowSettings();
    run.env.h.Wait(0.5);
    ASSERT_EQ(run.OpenScreens(), Json::array({"SettingsPopup"}));
  }
  std::filesystem::path dir = economytest::UniqueDataDir();
};

TEST_F(SettingsPopupTest, SoundAndMusicSwitchesPersistAcrossARestart) {
  {
    EconomyRun run(dir);
    Open(run);
    // The preferences are read straight after the presses, with no wait, so the switches have to
    // write them at once.
    run.env.h.Press("Screens/SettingsPopup/Panel/sound");
    run.env.h.Press("Screens/SettingsPopup/Panel/music");
    EXPECT_FALSE(run.app.Preferences().Audio().IsSoundEnabled());
    EXPECT_FALSE(run.app.Preferences().Audio().IsMusicEnabled());
  }
  {
    EconomyRun run(dir);
    EXPECT_FALSE(run.app.Preferences().Audio().IsSoundEnabled());
    EXPECT_FALSE(run.app.Preferences().Audio().IsMusicEnabled());
    Open(run);
    // Turns on one of the two switches to show that they are stored separately: sound has to stay
    // off.
    run.env.h.Press("Screens/SettingsPopup/Panel/music");
    EXPECT_TRUE(run.app.Preferences().Audio().IsMusicEnabled());
    EXPECT_FALSE(run.app.Preferences().Audio().IsSoundEnabled());
  }
}

TEST_F(SettingsPopupTest, TheMotionSwitchTakesEffectAtOnceAndPersistsAcrossARestart) {
  // Looks the button up anew on each call, since a second run has its own nodes. The result is not
  // checked for null, so the settings must be open when it is called.
  auto icon = [](EconomyRun& run) {
    return run.env.rt.UiRoot().FindByPathAs<ui::Button>("Screens/SettingsPopup/Panel/motion")->Sprite();
  };
  {
    EconomyRun run(dir);
    EXPECT_FALSE(run.env.rt.Tweens().ReducedMotion());
    Open(run);
    EXPECT_EQ(icon(run), "icons/motion");
    run.env.h.Press("Screens/SettingsPopup/Panel/motion");
    EXPECT_TRUE(run.env.rt.Tweens().ReducedMotion()) << "in effect while the popup is still up";
    EXPECT_EQ(run.env.rt.Dump()["reducedMotion"], true);
    EXPECT_EQ(icon(run), "icons/motion_off");
  }
  {
    EconomyRun run(dir);
    // Read before the settings are opened, so the saved switch must be applied by the start itself
    // and not by the popup.
    EXPECT_TRUE(run.env.rt.Tweens().ReducedMotion()) << "from the first frame of the next start";
    Open(run);
    EXPECT_EQ(icon(run), "icons/motion_off");
    run.env.h.Press("Screens/SettingsPopup/Panel/motion");
    EXPECT_FALSE(run.env.rt.Tweens().ReducedMotion());
  }
}

TEST_F(SettingsPopupTest, ShowsTheBackendPlayerIdNotTheLoginIdAndCopiesIt) {
  EconomyRun run(dir);
  Open(run);
  const std::string id = run.app.GetPlayerData().PlayerId();
  // An empty id would let the comparisons below pass without showing anything.
  ASSERT_FALSE(id.empty());
  EXPECT_NE(id, run.app.GetPlayerData().CustomId());
  EXPECT_EQ(run.Text("Screens/SettingsPopup/Panel/Id/Value"), id);
  EXPECT_EQ(run.Text("Screens/SettingsPopup/Panel/Id/Hint"), "Tap to copy");
  run.env.h.Press("Screens/SettingsPopup/Panel/Id");
  EXPECT_EQ(run.app.Clipboard().GetText(), id);
  EXPECT_EQ(run.Text("Screens/SettingsPopup/Panel/Id/Hint"), "Copied");
  // Closes and reopens the popup in the same run, so the hint cannot simply be kept by the popup
  // that did the copying.
  run.env.h.Press("Screens/SettingsPopup/Panel/Cancel");
  run.env.h.Wait(0.5);
  Open(run);
  EXPECT_EQ(run.Text("Screens/SettingsPopup/Panel/Id/Hint"), "Copied") << "the clipboard still holds the id";
}

TEST_F(SettingsPopupTest, MailAndLinksGoToTheSystem) {
  EconomyRun run(dir);
  Open(run);
  // The order of the presses decides the order of the recorded links: mail first, then privacy,
  // then terms.
  for (const char* button : {"WriteUs", "Privacy", "Terms"})
    run.env.h.Press(std::string("Screens/SettingsPopup/Panel/") + button);
  const auto& opened = run.app.Urls().Opened();
  ASSERT_EQ(opened.size(), 3u);
  // rfind with position 0 can match at the very start alone, which makes it a prefix test.
  EXPECT_EQ(opened[0].rfind("mailto:", 0), 0u);
  // Subject and body have to be percent-encoded to survive in a link: %20 is a space and %3A a
  // colon, so the body begins with "platform: ". The address before this part and the platform
  // after it are left unchecked.
  EXPECT_NE(opened[0].find("?subject=Plumbelle%20feedback&body=platform%3A%20"), std::string::npos);
  // The pages that come with the content, which exist.
  for (const auto& [url, page] : {std::pair{opened[1], "privacy.html"}, std::pair{opened[2], "terms.html"}}) {
    EXPECT_EQ(url.rfind("file://", 0), 0u) << url;
    EXPECT_TRUE(url.ends_with(std::string("/content/legal/") + page)) << url;
    EXPECT_TRUE(std::filesystem::is_regular_file(url.substr(7))) << url;
  }
}

TEST_F(SettingsPopupTest, RateUsGivesItsEnergyOncePerInstallationAndReportsTheButtons) {
  {
    EconomyRun run(dir);
    run.State().energy = 50;
    run.Screens().ShowRateUsPopUp();
    run.env.h.Wait(1.5);
    // 50 + 10 = 60 before any button is pressed: the energy comes with the popup being shown,
    // whatever the player answers.
    EXPECT_EQ(run.State().energy.Value(), 60);
    // Declining does not close the popup but leads to its second page, where feedback can be sent.
    run.env.h.Press("Screens/RateUsPopup/Panel/Page1/Cancel");
    EXPECT_TRUE(run.Shown("Screens/RateUsPopup/Panel/Page2"));
    run.env.h.Press("Screens/RateUsPopup/Panel/Page2/Feedback");
    run.env.h.Wait(0.5);
    EXPECT_EQ(run.OpenScreens(), Json::array());
    EXPECT_EQ(run.app.Urls().Opened().size(), 1u);
    // Asking for the popup a second time must do nothing, so the request itself is harmless to
    // repeat and the caller need not remember the first one.
    run.Screens().ShowRateUsPopUp();
    run.env.h.Wait(1.5);
    EXPECT_EQ(run.OpenScreens(), Json::array()) << "once only";
    const std::string events = run.EventLog();
    // One event for the popup and one for each button pressed on the way through the two pages.
    for (const char* event : {"progression.rate_us.shown", "progression.rate_us.no_button.clicked",
                              "progression.rate_us.feedback_button.clicked"})
      EXPECT_NE(events.find(event), std::string::npos) << event;
  }
  // The same directory after the first run is gone: the popup's one showing must have been saved,
  // not just remembered in memory.
  EconomyRun run(dir);
  run.Screens().ShowRateUsPopUp();
  run.env.h.Wait(1.5);
  EXPECT_EQ(run.OpenScreens(), Json::array()) << "not again after a restart";
}

TEST_F(SettingsPopupTest, RateOpensTheProjectPage) {
  EconomyRun run(dir);
  run.Screens().ShowRateUsPopUp();
  run.env.h.Wait(0.5);
  // Rating takes the other way out of the first page: it closes the popup directly and opens a
  // single link.
  run.env.h.Press("Screens/RateUsPopup/Panel/Page1/Rate");
  run.env.h.Wait(0.5);
  EXPECT_EQ(run.OpenScreens(), Json::array());
  ASSERT_EQ(run.app.Urls().Opened().size(), 1u);
  EXPECT_EQ(run.app.Urls().Opened()[0], build::kProjectUrl);
  EXPECT_NE(run.EventLog().find("progression.rate_us.rate_button.clicked"), std::string::npos);
}

}  // namespace
}  // namespace plumbelle
