// A language's plural rule, as a catalogue's "Plural-Forms" header writes it ("nplurals=2; plural=(n > 1);"):
// the C-like expression over n that picks the form of a text for a count.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plumbelle::i18n {

class PluralRule {
 public:
  // English's rule: one form for 1, another for every other count.
  PluralRule();
  // The rule of a "Plural-Forms" value; nullopt (and `error` says why) when it does not parse.
  static std::optional<PluralRule> Parse(std::string_view pluralForms, std::string* error = nullptr);

  // The form for n, always within [0, the rule's nplurals).
  int FormFor(std::int64_t n) const;

  struct Node;

 private:
  int _forms = 2;
  std::shared_ptr<const Node> _expression;
};

}  // namespace plumbelle::i18n
