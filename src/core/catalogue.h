// One language's compiled message catalogue (gettext's binary .mo format, as msgfmt writes it): the
// translation of each English text, by context, with the plural forms and the language's plural rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/plural_rule.h"

namespace plumbelle::i18n {

class Catalogue {
 public:
  // The catalogue in `bytes`; nullopt (and `error` says why) when they are not a whole .mo file.
  static std::optional<Catalogue> FromMo(std::string_view bytes, std::string* error = nullptr);

  // The translation of `msgid` in `context` ("" for none), or nullopt when the catalogue has none.
  std::optional<std::string_view> Find(std::string_view context, std::string_view msgid) const;
  // The form for n of a text with plurals, or nullopt when the catalogue has none.
  std::optional<std::string_view> FindPlural(std::string_view context, std::string_view singular, std::int64_t n) const;

  // A header field ("Language", "Plural-Forms"), "" when missing.
  std::string Header(std::string_view field) const;
  struct Message {
    std::string context;
    std::string msgid;
    std::string plural;              // "" for a text without plurals
    std::vector<std::string> forms;  // one translation, or one per plural form
  };
  // Every translated message, for checks over a whole catalogue.
  std::vector<const Message*> Messages() const;

 private:
  // Key: the context, '\x04', the English (singular) text, as the .mo file stores it.
  std::unordered_map<std::string, Message> _messages;
  std::string _header;
  PluralRule _plurals;
};

}  // namespace plumbelle::i18n
