// Small helpers of the board rules: enum names from content texts, time stamps, the ring search over cells.
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/element_key.h"
#include "engine/random/random.h"
#include "engine/time/clock.h"

namespace plumbelle {

// A cell of the board: x is the column (0 at the left), y the row (0 at the bottom). (-1, -1) means none.
struct CellIndex {
  int x = -1;
  int y = -1;
  bool operator==(const CellIndex&) const = default;
  bool IsNone() const { return x == -1 || y == -1; }
};

inline constexpr CellIndex kNoCell{-1, -1};

// The names of an enumeration, indexed by value; an empty name marks a number that is no value.
// Specialise for every enumeration GetCheckedValue reads.
template <typename E>
struct EnumNames;

template <>
struct EnumNames<ElementKey> {
  static constexpr std::span<const std::string_view> value{kElementKeyNames};
};
template <>
struct EnumNames<ElementStatus> {
  static constexpr std::span<const std::string_view> value{kElementStatusNames};
};
template <>
struct EnumNames<Backgrounds> {
  static constexpr std::span<const std::string_view> value{kBackgroundsNames};
};
template <>
struct EnumNames<Character> {
  static constexpr std::span<const std::string_view> value{kCharacterNames};
};

namespace detail {
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}
}  // namespace detail

// Reads a decimal integer the way the content writes it ("12", " 7", "+3", "-1"); none for anything else.
std::optional<std::int32_t> ParseDecimal(std::string_view text);

struct CoreUtils {
  // The value of E named by `value` (any case) or written as its number; `defaultValue` for anything else,
  // including no text and numbers that name no value.
  template <typename E>
  static E GetCheckedValue(std::string_view value, E defaultValue) {
    const std::span<const std::string_view> names = EnumNames<E>::value;
    const std::string_view text = detail::Trim(value);
    if (text.empty()) return defaultValue;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!names[i].empty() && detail::EqualsIgnoringCase(names[i], text)) return static_cast<E>(i);
    }
    if (const auto number = ParseDecimal(text)) {
      if (*number >= 0 && static_cast<std::size_t>(*number) < names.size() && !names[*number].empty()) {
        return static_cast<E>(*number);
      }
    }
    return defaultValue;
  }
  template <typename E>
  static E GetCheckedValue(const std::string& value, E defaultValue) {
    return GetCheckedValue<E>(std::string_view(value), defaultValue);
  }
  template <typename E>
  static E GetCheckedValue(const char* value, E defaultValue) {
    return value ? GetCheckedValue<E>(std::string_view(value), defaultValue) : defaultValue;
  }
  // No text at all gives `defaultValue`.
  template <typename E>
  static E GetCheckedValue(const std::optional<std::string>& value, E defaultValue) {
    return value ? GetCheckedValue<E>(std::string_view(*value), defaultValue) : defaultValue;
  }

  // Seconds from 1970-01-01 00:00:00 UTC to the given UTC date and time.
  static std::int64_t TotalSeconds(const LocalDateTime& utc) { return SecondsFromUtc(utc); }

  // The first cell around `startSearch` for which `predicate` holds, walking rings of growing distance;
  // each ring clockwise (y grows upwards) from its top-left corner. The start cell itself is never tested,
  // cells off the board are skipped. (-1, -1) when no cell qualifies.
  template <typename Predicate>
  static CellIndex FindNearestNeighborWithCondition(CellIndex matrixDimensions, CellIndex startSearch,
                                                    Predicate&& predicate) {
    const int X = matrixDimensions.x;
    const int Y = matrixDimensions.y;
    const int sx = startSearch.x;
    const int sy = startSearch.y;
    const int maxRadius = std::max(X, Y) - 1;
    if (maxRadius < 1) return kNoCell;
    auto inside = [X, Y](int x, int y) { return x >= 0 && x < X && y >= 0 && y < Y; };
    for (int i = 1; i <= maxRadius; ++i) {
      int y = sy + i;
      if (y >= 0 && y < Y) {
        for (int x = sx - i; x <= sx + i; ++x)
          if (inside(x, y) && predicate(CellIndex{x, y})) return {x, y};
      }
      int x = sx + i;
      if (x >= 0 && x < X) {
        for (y = sy + i - 1; y >= sy - i + 1; --y)
          if (inside(x, y) && predicate(CellIndex{x, y})) return {x, y};
      }
      y = sy - i;
      if (y >= 0 && y < Y) {
        for (x = sx + i; x >= sx - i; --x)
          if (inside(x, y) && predicate(CellIndex{x, y})) return {x, y};
      }
      x = sx - i;
      if (x >= 0 && x < X) {
        for (y = sy - i + 1; y <= sy + i - 1; ++y)
          if (inside(x, y) && predicate(CellIndex{x, y})) return {x, y};
      }
    }
    return kNoCell;
  }

  static bool CheckIndices(int xSize, int ySize, int x, int y) { return x >= 0 && x < xSize && y >= 0 && y < ySize; }
  static int GetRandomIndex(int dim, Random& random) { return random.Next(dim); }
};

}  // namespace plumbelle
