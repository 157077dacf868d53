// The language row of the settings in the running game: it opens the list of languages, and a language chosen
// there shows every text at once (the game scene is built again, with the settings open, the game as it was),
// and the choice outlives a restart in the device's preferences.
#include <gtest/gtest.h>

#include "app/economy_test_support.h"
#include "app/language_setting.h"
#include "core/i18n.h"
#include "platform/prefs/file_preference_store.h"
#include "screens/main_screen_navigation_system.h"
#include "support/temp_dir.h"

namespace plumbelle {
namespace {

using economytest::EconomyRun;

// The current language belongs to the process, not to a run, so TearDown puts English back for the
// tests that follow. The runs live in the test body and are already destroyed when the directory
// is removed.
class LanguageSettingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    i18n::Use("en", nullptr);
    std::filesystem::remove_all(dir);
  }
  static void OpenSettings(EconomyRun& run) {
    run.Screens().ShowSettings();
    run.env.h.Wait(0.5);
  }
  // The path of the button itself; its text is found by adding "/Label".
  static constexpr const char* kRow = "Screens/SettingsPopup/Panel/languageRow/language";
  std::filesystem::path dir = economytest::UniqueDataDir();
};

TEST_F(LanguageSettingTest, TheSettingsRowSwitchesEveryTextAtOnceAndTheChoiceIsKept) {
  std::string chosen;
  {
    EconomyRun run(dir);
    // ASSERT, because the second entry of this list is read below and would not exist in a shorter
    // one.
    ASSERT_GE(run.app.Languages().Offered().size(), 2u) << "the build ships translations";
    EXPECT_EQ(i18n::CurrentLanguage().code, "en");
    OpenSettings(run);
    EXPECT_EQ(run.Text("Screens/SettingsPopup/Panel/Title"), "Settings");
    EXPECT_EQ(run.Text(std::string(kRow) + "/Label"), "English");

    run.env.h.Press(kRow);
    run.env.h.Wait(0.2);
    // Takes whichever language comes second, so the test does not depend on a particular
    // translation.
    chosen = run.app.Languages().Offered()[1];
    EXPECT_EQ(run.Text("Screens/SettingsPopup/Panel/Title"), "Language");
    EXPECT_EQ(run.Text("Screens/SettingsPopup/Panel/Languages/" + chosen + "/Label"), i18n::FindLanguage(chosen)->name);
    const auto before = run.env.rt.Dump();
    run.env.h.Press("Screens/SettingsPopup/Panel/Languages/" + chosen);
    run.env.h.Wait(0.5);
    const auto after = run.env.rt.Dump();
    // The game's own state is compared key by key, because the texts in the two dumps are meant to
    // differ.
    for (const char* kept : {"counters", "board", "queue", "story"})
      EXPECT_EQ(after[kept], before[kept]) << kept << " are the same after the scene is built again";
    EXPECT_EQ(i18n::CurrentLanguage().code, chosen);
    EXPECT_EQ(run.OpenScreens(), nlohmann::ordered_json::array({"SettingsPopup"})) << "open again after the switch";
    EXPECT_EQ(run.Text("Screens/SettingsPopup/Panel/Title"), _("Settings"));
    // Guards the check above: without a translation for this word, both sides there would be the
    // English text and the comparison would prove nothing.
    EXPECT_NE(_("Settings"), "Settings");
    EXPECT_EQ(run.Text(std::string(kRow) + "/Label"), i18n::CurrentLanguage().name);
    // Closes the reopened settings first, so that the shop is opened from the main screen of the
    // newly built scene.
    run.app.Navigation().BackToMainScreen();
    run.Screens().ShowShop();
    run.env.h.Wait(0.5);
    EXPECT_EQ(run.Text("Screens/ShopPopup/Panel/Title"), _("Shop")) << "the rest of the scene speaks it too";
    EXPECT_EQ(run.app.PreferenceStore().GetString(LanguageSetting::kPreferenceKey), chosen);
    run.app.SaveBeforeLeaving();
  }
  // The restart is simulated within one process, so the chosen language would still be in use.
  // Going back to English makes sure that the second run has to take it from the preferences.
  i18n::Use("en", nullptr);
  {
    EconomyRun run(dir);
    EXPECT_EQ(i18n::CurrentLanguage().code, chosen) << "the choice is kept over a restart";
    OpenSettings(run);
    EXPECT_EQ(run.Text("Screens/SettingsPopup/Panel/Title"), _("Settings"));
  }
}

// One preference store serves three settings objects in turn, and the order matters: "de" is
// stored while no catalogue exists, then passed over for a forced language, and at the end still
// found and applied. Neither the fallback nor the forced language may overwrite the stored choice.
TEST(LanguageSetting, TheCommandLineWinsAndAGoneCatalogueFallsBackToEnglish) {
  test::TempDir dir("plumbelle-language");
  FakeClock clock;
  FilePreferenceStore prefs(dir / "prefs.json", clock);
  // The directory does not exist, which leaves English as the one language on offer.
  LanguageSetting none(prefs, {.localeDir = dir / "no-locale"});
  EXPECT_EQ(none.Offered(), std::vector<std::string>{"en"});
  prefs.SetString(LanguageSetting::kPreferenceKey, "de");  // chosen on a build that had German
  none.Apply();
  EXPECT_EQ(i18n::CurrentLanguage().code, "en");

  const auto shipped = std::filesystem::path(PLUMBELLE_BINARY_DIR) / "assets" / "locale";
  LanguageSetting forced(prefs, {.localeDir = shipped, .forced = "en_XA"});
  forced.Apply();
  EXPECT_EQ(i18n::CurrentLanguage().code, "en_XA");
  LanguageSetting chosen(prefs, {.localeDir = shipped});
  chosen.Apply();
  EXPECT_EQ(i18n::CurrentLanguage().code, "de");
  // This test has no fixture to reset the language, so it does so itself.
  i18n::Use("en", nullptr);
}

}  // namespace
}  // namespace plumbelle
