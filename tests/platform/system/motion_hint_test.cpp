// The system's reduced-motion wish: PLUMBELLE_REDUCED_MOTION first, then GTK's settings.ini on a desktop.
#include "platform/system/motion_hint.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace plumbelle {
namespace {

// Sets (or unsets) an environment variable for one test and puts the old value back after it.
class ScopedEnv {
 public:
  // No value means unset, which differs from an empty string. The old value is copied, as setenv
  // may invalidate what getenv returned; the name is kept as a bare pointer and must outlive the
  // object, as a literal does.
  ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    // A variable that did not exist before is removed again, not left behind empty.
    if (_old) setenv(_name, _old->c_str(), 1);
    else unsetenv(_name);
  }

 private:
  const char* _name;
  std::optional<std::string> _old;
};

TEST(MotionHint, TheGamesOwnVariableSaysItForAnySystem) {
  struct Case {
    std::optional<std::string> value;
    std::optional<bool> said;
  };
  for (const Case& c : {Case{std::nullopt, std::nullopt}, Case{"", std::nullopt}, Case{"1", true}, Case{"yes", true},
                        Case{"0", false}, Case{"off", false}, Case{"false", false}}) {
    // Lives for one round of the loop, so each case starts from the original environment.
    ScopedEnv env("PLUMBELLE_REDUCED_MOTION", c.value);
    EXPECT_EQ(ReducedMotionFromEnvironment(), c.said) << c.value.value_or("(unset)");
  }
}

TEST(MotionHint, ADesktopWithGtkAnimationsOffAsksForLessMotionUnlessTheVariableSaysOtherwise) {
  test::TempDir config("motion-hint");
  // Points the lookup at an empty folder, so the settings of whoever runs the tests cannot decide
  // the result.
  ScopedEnv xdg("XDG_CONFIG_HOME", config.Path().string());
  ScopedEnv unset("PLUMBELLE_REDUCED_MOTION", std::nullopt);
  EXPECT_FALSE(SystemAsksForReducedMotion()) << "nothing written down: full motion";
  std::filesystem::create_directories(config / "gtk-3.0");
  struct Case {
    const char* ini;
    bool reduced;
  };
  for (const Case& c : {Case{"[Settings]\ngtk-enable-animations=0\n", true},
                        Case{"[Settings]\ngtk-theme-name=Adwaita\ngtk-enable-animations = false\n", true},
                        Case{"[Settings]\ngtk-enable-animations=1\n", false},
                        Case{"[Settings]\ngtk-theme-name=Adwaita\n", false}}) {
    // The stream is a temporary: it truncates the previous case's text and is closed at the end of
    // the statement, before the setting is read.
    std::ofstream(config / "gtk-3.0" / "settings.ini") << c.ini;
    EXPECT_EQ(SystemAsksForReducedMotion(), c.reduced) << c.ini;
    EXPECT_FALSE(SystemAsksForReducedMotion(false)) << "headless runs never read the desktop";
  }
  std::ofstream(config / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-enable-animations=0\n";
  // The file just written asks for less motion, as in the first case above, so a false here can
  // only come from the variable.
  ScopedEnv no("PLUMBELLE_REDUCED_MOTION", "0");
  EXPECT_FALSE(SystemAsksForReducedMotion());
}

}  // namespace
}  // namespace plumbelle
