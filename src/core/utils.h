// Stateless text helpers: duration, number and Roman-numeral texts, the order of dialog lines, story
// characters' name colours, item picture keys, backdrop names and display names of enumerators.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/element_key.h"
#include "engine/gfx/color.h"  // a plain value type, shared with the views
#include "engine/time/clock.h"

namespace plumbelle {

namespace detail {
template <typename T>
concept HasOptionalTextId = requires(const T& t) {
  { t.id } -> std::convertible_to<std::optional<std::string>>;
};
}  // namespace detail

struct Utils {
  // HH:MM:SS of a duration; days are not shown.
  static std::string GenerateShortTimeText(std::int64_t timeInSeconds);
  // 45s, 3m 20s, 5m, 2h 5m, 3h — for item and energy timers.
  static std::string GenerateShortTimeTextHours(std::int64_t timeInSeconds);
  // As above with days: 1d, 3d 5h 20m (fullString) or "3d 5h " (without).
  static std::string GenerateLongTimeTextDays(std::int64_t timeInSeconds, bool fullString);
  static std::string FormatHours(std::int64_t t);    // "01:"
  static std::string FormatMinutes(std::int64_t t);  // "02:"
  static std::string FormatSeconds(std::int64_t t);  // "05"
  // 999, 1.23K, 12.3K, 123K, 1.23M, 12.3M (rounded down).
  static std::string NumberToString(std::int64_t number);
  // Throws std::invalid_argument for values from 4000 up and below 0; 0 gives "".
  static std::string ToRoman(int number);
  // Orders dialog lines by id: a missing id first, then shorter ids, then by text ("d9" before "d10").
  // Negative, zero or positive like a comparison.
  static int CompareDialogsByLengthAndDefault(const std::optional<std::string>& one, const std::optional<std::string>& two);
  template <detail::HasOptionalTextId Dialog>
  static int CompareDialogsByLengthAndDefault(const Dialog& one, const Dialog& two) {
    return CompareDialogsByLengthAndDefault(std::optional<std::string>(one.id), std::optional<std::string>(two.id));
  }
};

struct Extension {
  // Seconds from 1970-01-01 00:00:00 UTC to the given UTC date and time.
  static std::int64_t TotalSeconds(const LocalDateTime& utc) { return SecondsFromUtc(utc); }
  // The colour of a story character's name.
  static Color GetCharacterColor(Character character);
};

struct SpriteManager {
  // The item key ("Bakery.3") of a picture of the item sheet; "" past the sheet.
  static std::string ReturnKeyByIndex(int indexOfSprite);
  // The backdrop of a name (any case); Default for anything else.
  static Backgrounds ReturnEnumByString(std::string_view s);
};

// An enumerator name as players read it: a blank before every capital that is not the first character, an
// underscore before such a capital dropped ("GrandmaMargie" -> "Grandma Margie", "YellowMysteryBox" ->
// "Yellow Mystery Box").
std::string DisplayName(std::string_view enumeratorName);

}  // namespace plumbelle
