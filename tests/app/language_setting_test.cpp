// The language row of the settings in the running game: a tap shows every text in the next language at once
// (the game scene is built again, with the settings open), and the choice outlives a restart in the device's
// preferences.
#include <gtest/gtest.h>

#include <fstream>

#include "app/application.h"
#include "app/economy_test_support.h"
#include "app/language_setting.h"
#include "board/board_attach.h"
#include "core/i18n.h"
#include "platform/prefs/file_preference_store.h"
#include "support/temp_dir.h"
#include "support/tutorial_behind.h"

namespace plumbelle {
namespace {

struct LanguageRun {
  LanguageRun(const std::filesystem::path& dir, std::string language) : app(env.rt, Options(dir, std::move(language))) {
    EXPECT_TRUE(app.Ok()) << app.Error();
    app.Start();
    env.h.Wait(2.0);
    if (env.rt.Find("Screens/ConsentDialog/Panel/Accept")) {
      env.h.Press("Screens/ConsentDialog/Panel/Accept");
      env.h.Wait(0.5);
    }
  }
  ~LanguageRun() { i18n::Use("en", nullptr); }
  static AppOptions Options(const std::filesystem::path& dir, std::string language) {
    AppOptions o = economytest::EconomyRun::Options(test::WithTutorialBehind(dir), {});
    o.language = std::move(language);
    o.systemLanguage = false;
    o.parts.orders = true;  // the board and the bar under it: texts outside the settings
    o.boardFactory = CreateBoardAttachFactory();
    return o;
  }
  std::string Text(const std::string& path) {
    auto texts = env.rt.Dump()["texts"];
    return texts.contains(path) ? texts[path].get<std::string>() : "<not shown>";
  }
  economytest::SizedRuntime env;
  Application app;
};

TEST(LanguageSetting, TheSettingsRowSwitchesEveryTextAtOnceAndTheChoiceIsKept) {
  test::TempDir dir("plumbelle-language");
  const auto data = dir / "data";
  {
    LanguageRun run(data, "en_XA");
    run.app.CurrentGameScene()->Screens().ShowSettings();
    run.env.h.Wait(0.5);
    const std::string pseudoTitle = run.Text("Screens/SettingsPopup/Panel/Title");
    EXPECT_EQ(pseudoTitle.front(), '[') << pseudoTitle;
    EXPECT_EQ(run.Text("Screens/SettingsPopup/Panel/languageRow/language/Label"), i18n::FindLanguage("en_XA")->name);
    EXPECT_NE(run.Text("Game/NavBar/Shop/Label"), "Shop");

    run.env.h.Press("Screens/SettingsPopup/Panel/languageRow/language");
    run.env.h.Wait(0.5);
    EXPECT_EQ(i18n::CurrentLanguage().code, "en");
    EXPECT_EQ(run.Text("Screens/SettingsPopup/Panel/Title"), "Settings") << "the settings are open again, in English";
    EXPECT_EQ(run.Text("Screens/SettingsPopup/Panel/languageRow/language/Label"), "English");
    EXPECT_EQ(run.Text("Game/NavBar/Shop/Label"), "Shop") << "the scene's texts too";
    EXPECT_EQ(run.app.PreferenceStore().GetString(LanguageSetting::kPreferenceKey), "en");
    run.app.SaveBeforeLeaving();
  }
  {
    LanguageRun run(data, "");
    EXPECT_EQ(i18n::CurrentLanguage().code, "en");
    EXPECT_EQ(run.Text("Game/NavBar/Shop/Label"), "Shop");
  }
}

TEST(LanguageSetting, WithOnlyEnglishShippedTheRowStaysAway) {
  test::TempDir dir("plumbelle-language");
  FakeClock clock;
  FilePreferenceStore prefs(dir / "prefs.json", clock);
  LanguageSetting languages(prefs, {.localeDir = dir / "no-locale", .useSystem = false});
  languages.Apply();
  EXPECT_EQ(languages.Offered(), std::vector<std::string>{"en"});
  EXPECT_EQ(i18n::CurrentLanguage().code, "en");
  prefs.SetString(LanguageSetting::kPreferenceKey, "de");  // chosen on a build that had German
  languages.Apply();
  EXPECT_EQ(i18n::CurrentLanguage().code, "en") << "a language whose catalogue is gone falls back to English";
}

}  // namespace
}  // namespace plumbelle
