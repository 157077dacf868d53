/*
 * Formats numbers and durations for display and maps between names, indices and enums. The
 * duration texts all start from Split, which breaks seconds into parts, and the worded ones then
 * pick the units worth showing and pass them through the current language's patterns. Amounts are
 * shortened with integer arithmetic alone. The lookups at the end walk fixed tables whose order or
 * spelling matters. Nothing here keeps state between calls, but the worded texts depend on the
 * language in force at the time.
 */
#include "core/utils.h"


#include <array>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "core/i18n.h"

namespace plumbelle {

namespace {
struct Duration {
  std::int64_t days, hours, minutes, seconds, totalHours;
};

// Negative durations (a timer read just after it ran out) show as zero.
Duration Split(std::int64_t n) {
  if (n < 0) n = 0;
  // hours, minutes and seconds are remainders within the next larger unit, while totalHours runs
  // on past a day: 90061 gives 1 day, 1 hour, 1 minute, 1 second and 25 total hours.
  return {n / 86400, n / 3600 % 24, n / 60 % 60, n % 60, n / 3600};
}

std::string TwoDigits(std::int64_t v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(v));
  return buffer;
}

std::string N(std::int64_t v) { return std::to_string(v); }

// `scaled` counts units of 10^-decimals: the whole part, then the digits after the point without trailing
// zeros (1.2, 1.23, 1).
std::string Abbreviated(std::int64_t scaled, int decimals, const std::string& unit) {
  std::int64_t divisor = 1;
  for (int i = 0; i < decimals; ++i) divisor *= 10;
  std::string text = N(scaled / divisor);
  std::int64_t fraction = scaled % divisor;
  if (fraction != 0) {
    std::string digits = N(fraction);
    // The fraction lost its leading zeros as a number, so they are put back before the trailing
    // ones go: 105 with 2 decimals has fraction 5, becomes "05" and reads 1.05; 120 becomes "20",
    // then "2", and reads 1.2. The test for 0 above guarantees a digit at which the trimming
    // stops.
    digits.insert(0, static_cast<std::size_t>(decimals) - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += i18n::CurrentLanguage().decimalSeparator + digits;
  }
  return i18n::Format(unit, text);
}

}  // namespace

std::string Utils::FormatHours(std::int64_t t) { return TwoDigits(Split(t).hours) + ":"; }
std::string Utils::FormatMinutes(std::int64_t t) { return TwoDigits(Split(t).minutes) + ":"; }
std::string Utils::FormatSeconds(std::int64_t t) { return TwoDigits(Split(t).seconds); }

std::string Utils::GenerateShortTimeText(std::int64_t t) { return FormatHours(t) + FormatMinutes(t) + FormatSeconds(t); }

// Durations read "3m 20s" in English; each language writes its own units and order.
static std::string Seconds(std::int64_t s) { return i18n::Format(P_("duration", "{0}s"), s); }
static std::string Minutes(std::int64_t m) { return i18n::Format(P_("duration", "{0}m"), m); }
static std::string Hours(std::int64_t h) { return i18n::Format(P_("duration", "{0}h"), h); }
static std::string Days(std::int64_t d) { return i18n::Format(P_("duration", "{0}d"), d); }
static std::string MinutesSeconds(const Duration& d) { return i18n::Format(P_("duration", "{0}m {1}s"), d.minutes, d.seconds); }
static std::string HoursMinutes(std::int64_t h, std::int64_t m) { return i18n::Format(P_("duration", "{0}h {1}m"), h, m); }

std::string Utils::GenerateShortTimeTextHours(std::int64_t n) {
  // Exactly 60 still reads as seconds, "60s". Zero and negative values skip this line and end as
  // "0m".
  if (n > 0 && n <= 60) return Seconds(n);
  const Duration d = Split(n);
  // From an hour on the seconds are left out and days count as hours: 3605 reads "1h" and 90061
  // reads "25h 1m".
  if (d.totalHours >= 1) return d.minutes != 0 ? HoursMinutes(d.totalHours, d.minutes) : Hours(d.totalHours);
  return d.seconds != 0 ? MinutesSeconds(d) : Minutes(d.minutes);
}

std::string Utils::GenerateLongTimeTextDays(std::int64_t n, bool fullString) {
  if (n > 0 && n <= 60) return Seconds(n);
  const Duration d = Split(n);
  if (d.hours > 0 && d.totalHours < 24) return d.minutes == 0 ? Hours(d.hours) : HoursMinutes(d.hours, d.minutes);
  if (d.totalHours >= 24) {
    // The minutes are tested too, so 86400 reads "1d" but 86460, a minute more, does not pass for
    // a whole number of days.
    if (d.totalHours % 24 == 0 && d.minutes == 0) return Days(d.days);
    return fullString ? i18n::Format(P_("duration", "{0}d {1}h {2}m"), d.days, d.hours, d.minutes)
                      : i18n::Format(P_("duration", "{0}d {1}h"), d.days, d.hours) + " ";
  }
  return d.seconds == 0 ? Minutes(d.minutes) : MinutesSeconds(d);
}

// Whole-number arithmetic, so 2,100 reads 2.1K (single-precision floats gave 2.09K for 120 such values).
std::string Utils::NumberToString(std::int64_t number) {
  // Each step divides so that at most three digits remain and cuts off the rest without rounding:
  // 12,345 becomes 123 with one decimal, 12.3K, and 999,999 stays 999K instead of turning into
  // 1000K. Negative numbers come out in full here.
  if (number < 1'000) return N(number);
  if (number < 10'000) return Abbreviated(number / 10, 2, P_("thousands, abbreviated", "{0}K"));
  if (number < 100'000) return Abbreviated(number / 100, 1, P_("thousands, abbreviated", "{0}K"));
  if (number < 1'000'000) return Abbreviated(number / 1'000, 0, P_("thousands, abbreviated", "{0}K"));
  if (number < 10'000'000) return Abbreviated(number / 10'000, 2, P_("millions, abbreviated", "{0}M"));
  return Abbreviated(number / 100'000, 1, P_("millions, abbreviated", "{0}M"));
}

std::string Utils::ToRoman(int number) {
  if (number < 0 || number >= 4000) throw std::invalid_argument("insert value betwheen 1 and 3999");
  // The values must fall from row to row, as the loop takes the largest that fits; the pairs such
  // as CM and IV are rows of their own, so no subtraction rule is needed. 1994 takes M, CM, XC and
  // IV and gives MCMXCIV.
  static constexpr std::array<std::pair<int, const char*>, 13> kNumerals = {{{1000, "M"}, {900, "CM"}, {500, "D"},
      {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}}};
  std::string roman;
  for (const auto& [value, letters] : kNumerals) {
    while (number >= value) {
      roman += letters;
      number -= value;
    }
  }
  return roman;
}

int Utils::CompareDialogsByLengthAndDefault(const std::optional<std::string>& one, const std::optional<std::string>& two) {
  // A missing text sorts before any present one, two missing texts are equal, and a shorter text
  // comes before a longer one; the letters decide only between equal lengths.
  if (!one) return two ? -1 : 0;
  if (!two) return 1;
  if (one->size() != two->size()) return one->size() < two->size() ? -1 : 1;
  const int c = one->compare(*two);
  // compare promises only a sign, so this reduces it to -1, 0 or 1.
  return (c > 0) - (c < 0);
}

Color Extension::GetCharacterColor(Character character) {
  switch (character) {
    case Character::Valery: return {0.95f, 0.22f, 0.79f, 1};
    case Character::Jessica: return {0.86f, 0.22f, 0.18f, 1};
    case Character::Marcus: return {0.18f, 0.25f, 0.86f, 1};
    case Character::Dave: return {0.5f, 0.77f, 0.92f, 1};
    case Character::Emily: return {1, 0.69f, 0, 1};
    default: return {0.56f, 0.82f, 0.3f, 1};
  }
}

std::string SpriteManager::ReturnKeyByIndex(int index) {
  struct Row {
    ElementKey key;
    int levels;
  };
  // Each row takes as many consecutive indices as it has levels, so the order and counts fix every
  // index after them: Bakery covers 0 to 6, and index 7 is level 1 of Cafe. A row inserted in the
  // middle shifts all that follow. The levels add up to 148, so an index of 148 or more gives an
  // empty string.
  static constexpr std::array<Row, 30> kSheet = {{
      {ElementKey::Bakery, 7}, {ElementKey::Cafe, 10}, {ElementKey::Fruits, 8}, {ElementKey::ToolBox, 5},
      {ElementKey::Tool, 8}, {ElementKey::Garden, 6}, {ElementKey::Supermarket, 5}, {ElementKey::Cleaning, 9},
      {ElementKey::Groceries, 7}, {ElementKey::ShoppingBag, 5}, {ElementKey::Clothes, 8},
      {ElementKey::Accessories, 8}, {ElementKey::Electricity, 4}, {ElementKey::Lights, 3},
      {ElementKey::Satellite, 3}, {ElementKey::Electronics, 5}, {ElementKey::Hobbies, 4}, {ElementKey::Art, 6},
      {ElementKey::Sports, 5}, {ElementKey::PiggyBank, 1}, {ElementKey::Gold, 6}, {ElementKey::EnergyChest, 1},
      {ElementKey::Energy, 5}, {ElementKey::YellowMysteryBox, 1}, {ElementKey::RedMysteryBox, 1},
      {ElementKey::GreenMysteryBox, 1}, {ElementKey::Crate, 3}, {ElementKey::Gem, 4}, {ElementKey::Exps, 5},
      {ElementKey::Hidden, 4},
  }};
  if (index < 0) return "";
  int first = 0;
  for (const auto& row : kSheet) {
    if (index < first + row.levels) return std::string(ToString(row.key)) + "." + std::to_string(index - first + 1);
    first += row.levels;
  }
  return "";
}

Backgrounds SpriteManager::ReturnEnumByString(std::string_view s) {
  std::string lower(s);
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The names are compared with the lowered text, so an entry with a capital would never match.
  static constexpr std::array<std::pair<std::string_view, Backgrounds>, 11> kNames = {{
      {"bakery", Backgrounds::Bakery}, {"park", Backgrounds::Park}, {"supermarket_1", Backgrounds::Supermarket_1},
      {"supermarket_2", Backgrounds::Supermarket_2}, {"electronics", Backgrounds::Electronics},
      {"garden", Backgrounds::Garden}, {"hobbies", Backgrounds::Hobbies}, {"outside", Backgrounds::Outside},
      {"cafe", Backgrounds::Cafe}, {"clothes", Backgrounds::Clothes}, {"tools", Backgrounds::Tools},
  }};
  for (const auto& [name, background] : kNames)
    if (name == lower) return background;
  return Backgrounds::Default;
}

std::string DisplayName(std::string_view name) {
  auto isCapital = [](char c) { return c >= 'A' && c <= 'Z'; };
  std::string out;
  out.reserve(name.size() + 4);
  for (std::size_t i = 0; i < name.size(); ++i) {
    // An underscore before a capital becomes the space, and ++i consumes that capital so that the
    // next branch does not add a second one: "Piggy_Bank" and "PiggyBank" both give "Piggy Bank".
    // Before anything else the underscore stays, as in "Supermarket_1".
    if (i > 0 && name[i] == '_' && i + 1 < name.size() && isCapital(name[i + 1])) {
      out += ' ';
      out += name[++i];
    } else if (i > 0 && isCapital(name[i])) {
      out += ' ';
      out += name[i];
    } else {
      out += name[i];
    }
  }
  return out;
}

}  // namespace plumbelle
