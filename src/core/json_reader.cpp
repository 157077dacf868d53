// The size and depth check that runs before any outside JSON is parsed.
#include "core/json_reader.h"

namespace plumbelle {

std::string CheckJsonLimits(std::string_view text, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes) {
    return "larger than " + std::to_string(limits.maxBytes) + " bytes (" + std::to_string(text.size()) + ")";
  }
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > limits.maxDepth) return "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;  // unbalanced closers are the parser's to refuse
        break;
      default: break;
    }
  }
  return {};
}

}  // namespace plumbelle
