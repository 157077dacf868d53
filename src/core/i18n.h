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
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace plumbelle::i18n {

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
