#include "core/i18n.h"

namespace plumbelle::i18n {

std::string Translate(std::string_view msgid) { return std::string(msgid); }

std::string Translate(std::string_view /*context*/, std::string_view msgid) { return std::string(msgid); }

std::string TranslatePlural(std::string_view /*context*/, std::string_view singular, std::string_view plural,
                            std::int64_t n) {
  return std::string(n == 1 ? singular : plural);
}

std::string FormatList(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      std::size_t close = pattern.find('}', i + 1);
      std::string_view digits = close == std::string_view::npos ? std::string_view() : pattern.substr(i + 1, close - i - 1);
      bool numeric = !digits.empty() && digits.size() <= 2 &&
                     digits.find_first_not_of("0123456789") == std::string_view::npos;
      if (numeric) {
        std::size_t index = std::stoul(std::string(digits));
        if (index < args.size()) {
          out += *(args.begin() + index);
          i = close;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

}  // namespace plumbelle::i18n
