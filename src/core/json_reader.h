// The one way JSON from outside the program (save entries, content, preferences, the store's file, replays)
// is read. A text beyond the size limit or nested deeper than the depth limit is refused before it is
// parsed: deep nesting would blow the stack in the JSON library's recursive copy and dump, and a huge text
// is never a real save or content file. A refused or malformed text is damaged input to the caller.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace plumbelle {

struct JsonLimits {
  std::size_t maxBytes = std::size_t{4} << 20;
  int maxDepth = 64;
};

template <typename Json>
struct JsonReadResult {
  std::optional<Json> value;
  std::string problem;  // why there is no value: "nested deeper than 64 levels", "not valid JSON", ...
  explicit operator bool() const { return value.has_value(); }
};

// Empty when `text` keeps within the limits, else what is wrong. Brackets inside strings do not count.
std::string CheckJsonLimits(std::string_view text, const JsonLimits& limits = {});

template <typename Json = nlohmann::json>
JsonReadResult<Json> ReadJson(std::string_view text, const JsonLimits& limits = {}) {
  if (std::string problem = CheckJsonLimits(text, limits); !problem.empty()) return {std::nullopt, problem};
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return {std::nullopt, "not valid JSON"};
  return {std::move(value), {}};
}

}  // namespace plumbelle
