// The bar's Orders button carries the count of orders ready to hand in on its top-right corner; its caption,
// however long in a language, ends before the count.
#include "tasks/view/nav_bar_view.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/i18n.h"
#include "engine/runtime/runtime.h"
#include "engine/support/headless_sdl.h"
#include "engine/ui/text_fit.h"

namespace plumbelle {
namespace {

// SDL is switched to headless here, before the Runtime that takes this config is built.
runtime::RuntimeConfig Headless() {
  enginetest::UseHeadlessSdl();
  runtime::RuntimeConfig config;
  config.headless = true;
  return config;
}

TEST(NavBarView, TheOrdersCaptionEndsBeforeTheCountInEveryShippedLanguage) {
  const std::filesystem::path locale = std::filesystem::path(PLUMBELLE_BINARY_DIR) / "assets" / "locale";
  const auto languages = i18n::OfferedLanguages(locale, true);
  // With English alone the loop would pass without testing a translation, so missing catalogues
  // stop the test.
  ASSERT_GT(languages.size(), 1u) << "no catalogue built in " << locale;
  for (const auto& code : languages) {
    SCOPED_TRACE(code);
    if (code == "en") i18n::Use("en", nullptr);
    else ASSERT_TRUE(i18n::LoadLanguage(locale, code));
    // A fresh runtime and bar for each language, made after the switch, so the caption is created
    // in that language.
    runtime::Runtime rt(Headless());
    NavBarView bar(rt.UiRoot(), {});
    bar.SetReadyOrders(3);
    rt.Step(1.0 / 60);
    const ui::Node* badge = rt.UiRoot().FindByPath("NavBar/Tasks/Badge");
    ASSERT_NE(badge, nullptr);
    // Mapped to world space to compare it with the measured ink, the extent of the drawn letters.
    const Rect count = badge->WorldMatrix().MapRectBounds(badge->LocalRect());
    // Without this flag a hidden or renamed label would skip both checks and still pass.
    bool found = false;
    for (const auto& text : ui::MeasureVisibleTexts(rt.UiRoot(), rt.GetGraphics())) {
      if (text.path != "NavBar/Tasks/Label") continue;
      found = true;
      EXPECT_FALSE(text.overflows) << text.text;
      EXPECT_LE(text.ink.Right(), count.x) << '"' << text.text << "\" runs under the count";
    }
    EXPECT_TRUE(found) << "the Orders caption is not shown";
  }
  // The language outlives the test, so English is put back for those that follow.
  i18n::Use("en", nullptr);
}

}  // namespace
}  // namespace plumbelle
