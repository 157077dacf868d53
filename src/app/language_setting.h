// Which language the game speaks: the player's choice in the settings (kept in the preference store, not in
// the saved game), else the system's preferred languages, else English. Only languages whose catalogue
// ships in the assets' locale folder are offered.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace plumbelle {

class IPreferenceStore;

struct LanguageSettingOptions {
  std::filesystem::path localeDir;
  // A language asked for on the command line: wins over the player's choice and is not stored.
  std::string forced;
  // Ask the system which languages the player prefers (a player's window; headless runs play in English).
  bool useSystem = false;
};

class LanguageSetting {
 public:
  static constexpr const char* kPreferenceKey = "language";

  LanguageSetting(IPreferenceStore& preferences, LanguageSettingOptions options);
  // Loads the language the game starts in.
  void Apply();
  const std::vector<std::string>& Offered() const { return _offered; }
  // Shows `code` from now on and keeps it as the player's choice; false when it cannot be loaded.
  bool Choose(const std::string& code);

 private:
  std::string StartLanguage() const;

  IPreferenceStore& _preferences;
  LanguageSettingOptions _options;
  std::vector<std::string> _offered;
};

// The system's preferred locales, most wanted first ("de-AT", "en"): SDL asks the OS, or the browser's
// navigator.languages in a web build.
std::vector<std::string> SystemLocales();

}  // namespace plumbelle
