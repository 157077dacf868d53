// Reading record fields from a JSON object where an absent or null key leaves the field as it was.
#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace plumbelle::json_fields {

inline void RequireObject(const nlohmann::ordered_json& j, const char* record) {
  if (!j.is_object()) throw std::invalid_argument(std::string(record) + " must be a JSON object");
}

// Reads into the existing value (nested records keep what their keys do not mention).
template <typename T>
void Read(const nlohmann::ordered_json& j, const char* key, T& field) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  it->get_to(field);
}

// Replaces the value with a freshly read one (nested records start from their own defaults).
template <typename T>
void ReadFresh(const nlohmann::ordered_json& j, const char* key, T& field) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  field = it->get<T>();
}

}  // namespace plumbelle::json_fields
