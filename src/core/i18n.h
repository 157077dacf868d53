// Translated texts. Every text a player reads goes through one of these, so the message catalogue of the
// chosen language can replace it; English is the source text and what is shown when a language lacks a
// message. The markers below are also the keywords the catalogue template is extracted with:
//   _("Settings")                         a text
//   P_("button", "Open")                  a text with a context, where one English word has two meanings
//   NP_("{0} gem", "{0} gems", n)         a text with plural forms, chosen by the language's own rule
//   N_("Sorry not enough gems")           only marks a text for the catalogue (kept English, translated on use)
// Numbered placeholders {0} {1} are filled by Format, so translators may reorder them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace plumbelle::i18n {

class Catalogue;

// A language the game can speak: its catalogue's code ("pt_BR"), its own name for itself, and how it writes
// numbers.
struct Language {
  std::string code;
  std::string name;
  std::string groupSeparator;   // between thousands: "," in English, "." in German
  std::string decimalSeparator;
  int minimumGroupingDigits = 1;  // 2: a four-digit number stays ungrouped (Spanish "1234", "12.345")
  // A calendar date: {0} the year, {1} the month, {2} the day ("{1}/{2}/{0}" gives 1/3/2027).
  std::string datePattern = "{1}/{2}/{0}";
  bool twoDigitDate = false;  // 03.01.2027 rather than 3.1.2027
};

// Every language the game knows how to write, English first. A language is offered when its catalogue ships.
const std::vector<Language>& KnownLanguages();
const Language* FindLanguage(std::string_view code);
// The code of the known language a system locale ("de-AT", "pt_BR.UTF-8", "fr") asks for, among `offered`;
// nullopt when none fits. A region the game lacks falls back to the language ("es-MX" -> "es"; "pt" or
// "pt-PT" -> "pt_BR", the one Portuguese it has).
std::optional<std::string> MatchLocale(std::string_view systemLocale, const std::vector<std::string>& offered);

// The language shown now ("en" until another is chosen) and its catalogue (null for English).
const Language& CurrentLanguage();
// Shows `code` with `catalogue` from now on; English when the catalogue is null.
void Use(const std::string& code, std::shared_ptr<const Catalogue> catalogue);
// Reads DIR/CODE.mo and shows that language; English for "en". False (and `error` says why) when the file is
// missing or damaged: the language shown does not change then.
bool LoadLanguage(const std::filesystem::path& dir, const std::string& code, std::string* error = nullptr);
// The codes with a catalogue in `dir` (CODE.mo), English first; `withPseudo` adds the test language "en_XA".
std::vector<std::string> OfferedLanguages(const std::filesystem::path& dir, bool withPseudo = false);

// A whole number as the current language writes it: 12,345 / 12.345 / 12 345.
std::string FormatNumber(std::int64_t n);
// A calendar date as the current language writes it: 1/3/2027, 03.01.2027, 03/01/2027.
std::string FormatDate(int year, int month, int day);

// The text of `msgid` (in `context`, "" for none) in the current language.
std::string Translate(std::string_view msgid);
std::string Translate(std::string_view context, std::string_view msgid);
// The form of a text with plurals that the current language uses for `n`.
std::string TranslatePlural(std::string_view context, std::string_view singular, std::string_view plural,
                            std::int64_t n);

// `pattern` with each {0}, {1}, … replaced by that argument; "{{" and "}}" are literal braces. A placeholder
// without an argument is left as written, so a faulty translation shows its mistake instead of crashing.
std::string FormatList(std::string_view pattern, std::initializer_list<std::string_view> args);

template <typename T>
std::string ArgumentText(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    return FormatNumber(static_cast<std::int64_t>(value));  // "2,000 gems", "2.000 Juwelen"
  } else {
    return std::to_string(value);
  }
}

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  const std::string texts[] = {std::string(), ArgumentText(args)...};
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return FormatList(pattern, {std::string_view(texts[I + 1])...});
  }(std::index_sequence_for<Args...>{});
}

}  // namespace plumbelle::i18n

#define _(msgid) ::plumbelle::i18n::Translate(msgid)
#define N_(msgid) msgid
#define P_(context, msgid) ::plumbelle::i18n::Translate(context, msgid)
#define NP_(singular, plural, n) ::plumbelle::i18n::TranslatePlural("", singular, plural, n)
