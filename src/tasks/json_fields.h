// Reading record fields from a JSON object where an absent or null key leaves the field as it was.
// Numbers are read strictly: a whole-number field takes only a whole number in its range (1.5, 1e308 and
// 18446744073709551615 are refused, not rounded or wrapped), so damaged records are reported, never changed.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace plumbelle::json_fields {

inline void RequireObject(const nlohmann::ordered_json& j, const char* record) {
  if (!j.is_object()) throw std::invalid_argument(std::string(record) + " must be a JSON object");
}

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};

template <typename T>
T Get(const nlohmann::ordered_json& v, const std::string& what) {
  if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(Get<std::underlying_type_t<T>>(v, what));
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (!v.is_number_integer()) throw std::invalid_argument(what + " must be a whole number");
    const bool fits = v.is_number_unsigned()
                          ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                          : v.get<std::int64_t>() >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                                (std::is_unsigned_v<T> || v.get<std::int64_t>() <= static_cast<std::int64_t>(
                                                                                        std::numeric_limits<T>::max()));
    if (!fits) throw std::out_of_range(what + " is out of range");
    return v.is_number_unsigned() ? static_cast<T>(v.get<std::uint64_t>()) : static_cast<T>(v.get<std::int64_t>());
  } else if constexpr (IsVector<T>::value) {
    if (!v.is_array()) throw std::invalid_argument(what + " must be a list");
    T list;
    list.reserve(v.size());
    for (const auto& item : v) list.push_back(Get<typename T::value_type>(item, what + " item"));
    return list;
  } else {
    return v.get<T>();
  }
}

// Reads into the existing value (nested records keep what their keys do not mention).
template <typename T>
void Read(const nlohmann::ordered_json& j, const char* key, T& field) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || IsVector<T>::value) {
    field = Get<T>(*it, std::string("\"") + key + "\"");
  } else {
    it->get_to(field);
  }
}

// Replaces the value with a freshly read one (nested records start from their own defaults).
template <typename T>
void ReadFresh(const nlohmann::ordered_json& j, const char* key, T& field) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  field = Get<T>(*it, std::string("\"") + key + "\"");
}

}  // namespace plumbelle::json_fields
