/*
 * Resolves the start language, loads it, and handles later switches. The constructor collects the
 * offered codes once; Apply takes the first hit among the forced code, the stored choice and the
 * system's locales, with English last. Choose loads before it stores, so a code that fails to load
 * never replaces the stored choice.
 */
#include "app/language_setting.h"

#include <SDL.h>

#include <algorithm>

#include "core/i18n.h"
#include "data/preference_store.h"
#include "engine/log/log.h"

namespace plumbelle {

LanguageSetting::LanguageSetting(IPreferenceStore& preferences, LanguageSettingOptions options)
    : _preferences(preferences), _options(std::move(options)) {
  _offered = i18n::OfferedLanguages(_options.localeDir, _options.forced == "en_XA");
}

std::string LanguageSetting::StartLanguage() const {
  const auto offered = [this](const std::string& code) {
    return std::find(_offered.begin(), _offered.end(), code) != _offered.end();
  };
  if (!_options.forced.empty()) return _options.forced;
  // A stored code whose catalogue is not offered falls through to the next source instead of being
  // loaded.
  if (const std::string chosen = _preferences.GetString(kPreferenceKey); offered(chosen)) return chosen;
  if (_options.useSystem)
    for (const auto& locale : SystemLocales())
      if (auto match = i18n::MatchLocale(locale, _offered)) return *match;
  return "en";
}

void LanguageSetting::Apply() {
  const std::string code = StartLanguage();
  std::string error;
  if (!i18n::LoadLanguage(_options.localeDir, code, &error)) {
    log::Warning("The game stays in English: " + error);
    i18n::LoadLanguage(_options.localeDir, "en");
  }
  // Logs what is loaded now, which after a failed load differs from the code asked for.
  log::Info("Language: " + i18n::CurrentLanguage().code);
}

bool LanguageSetting::Choose(const std::string& code) {
  std::string error;
  if (!i18n::LoadLanguage(_options.localeDir, code, &error)) {
    log::Warning("Cannot switch the language: " + error);
    return false;
  }
  _preferences.SetString(kPreferenceKey, code);
  _preferences.Save();
  return true;
}

std::vector<std::string> SystemLocales() {
  std::vector<std::string> locales;
  if (SDL_Locale* preferred = SDL_GetPreferredLocales()) {
    // SDL ends the list with an entry whose language is null, and country may be null too: "de"
    // with "AT" gives "de_AT", without a country just "de".
    for (const SDL_Locale* l = preferred; l->language; ++l)
      locales.push_back(std::string(l->language) + (l->country ? "_" + std::string(l->country) : ""));
    SDL_free(preferred);
  }
  return locales;
}

}  // namespace plumbelle
