/*
 * Pins down the exact output of the text, number, sorting, colour and name helpers, mostly through
 * tables of inputs and expected results. The cases sit around the points where a format changes,
 * such as 60 and 61 seconds or 999 and 1000. Several expected strings contain deliberate details
 * like trailing blanks or colons, which callers may see as they are.
 */
#include "core/utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace plumbelle {
namespace {

// Takes any callable, so both static functions and lambdas fit; the input is printed on failure to
// show which row broke.
template <typename F>
void ExpectTexts(F format, const std::vector<std::pair<std::int64_t, std::string>>& cases) {
  for (const auto& [input, expected] : cases) EXPECT_EQ(format(input), expected) << input;
}

// Whole days are dropped: 90000 is one day plus 3600 seconds and shows as one hour. Negative input
// shows as zero.
TEST(Utils, ShortTimeTextIsAClockWithoutDays) {
  ExpectTexts(Utils::GenerateShortTimeText,
              {{3725, "01:02:05"}, {90000, "01:00:00"}, {0, "00:00:00"}, {59, "00:00:59"}, {86399, "23:59:59"}, {-5, "00:00:00"}});
  // The hour and minute pieces carry their own colon, so the three joined give "01:02:05".
  EXPECT_EQ(Utils::FormatHours(3725), "01:");
  EXPECT_EQ(Utils::FormatMinutes(3725), "02:");
  EXPECT_EQ(Utils::FormatSeconds(3725), "05");
}

TEST(Utils, ShortTimeTextHoursForTimers) {
  // Seconds alone are used up to and including 60; 61 becomes "1m 1s". From an hour on seconds are
  // dropped, so 3659 is "1h", and hours keep growing past 24 instead of turning into days.
  ExpectTexts(Utils::GenerateShortTimeTextHours,
              {{45, "45s"}, {60, "60s"}, {61, "1m 1s"}, {200, "3m 20s"}, {300, "5m"}, {0, "0m"}, {3600, "1h"},
               {3660, "1h 1m"}, {7500, "2h 5m"}, {86400, "24h"}, {91800, "25h 30m"}, {3659, "1h"}, {-3, "0m"}});
}

TEST(Utils, LongTimeTextDays) {
  auto full = [](std::int64_t n) { return Utils::GenerateLongTimeTextDays(n, true); };
  auto brief = [](std::int64_t n) { return Utils::GenerateLongTimeTextDays(n, false); };
  // Once there are days, the brief form stops at hours and ends with a blank: 86460 gives "1d 0h
  // ". An exact number of days shows the days alone.
  ExpectTexts(brief, {{86400, "1d"}, {90000, "1d 1h "}, {3600, "1h"}, {5400, "1h 30m"}, {30, "30s"}, {0, "0m"},
                      {600, "10m"}, {630, "10m 30s"}, {172800, "2d"}, {86460, "1d 0h "}});
  // The full form adds minutes after the hours: 278400 is 3 days (259200), 5 hours (18000) and 20
  // minutes (1200).
  ExpectTexts(full, {{278400, "3d 5h 20m"}, {86400, "1d"}, {90000, "1d 1h 0m"}});
}

TEST(Utils, NumberToStringAbbreviatesRoundingDown) {
  // At most three digits are kept up to 999 of a unit, and the rest is cut, so 999999 is "999K"
  // rather than "1M". Trailing zeros go too: 1200 is "1.2K".
  ExpectTexts(Utils::NumberToString, {{0, "0"}, {999, "999"}, {1000, "1K"}, {1234, "1.23K"}, {1239, "1.23K"}, {1200, "1.2K"},
                                      {9999, "9.99K"}, {12345, "12.3K"}, {99999, "99.9K"}, {123456, "123K"},
                                      {999999, "999K"}, {1000000, "1M"}, {1234567, "1.23M"}, {12345678, "12.3M"},
                                      {-5, "-5"}});
}

// Values where rounding down in single precision lost a hundredth.
TEST(Utils, NumberToStringRoundsDownTheExactValue) {
  // The nearest float to 1.05 lies slightly below it, so cutting to hundredths could give 1.04.
  // The last row shows that M is the largest unit, with one decimal kept.
  ExpectTexts(Utils::NumberToString, {{1050, "1.05K"}, {2100, "2.1K"}, {2110, "2.11K"}, {1060, "1.06K"},
                                      {10'500, "10.5K"}, {1'050'000, "1.05M"}, {2'100'000, "2.1M"},
                                      {12'345'678'901, "12345.6M"}});
}

TEST(Utils, ToRomanBuildsSubtractiveNumerals) {
  // 1994 splits into 1000, 900, 90 and 4, giving M, CM, XC and IV. Zero is accepted and gives an
  // empty text.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, ""}, {1, "I"}, {4, "IV"}, {9, "IX"}, {14, "XIV"}, {40, "XL"}, {90, "XC"}, {400, "CD"}, {1994, "MCMXCIV"},
      {3999, "MMMCMXCIX"}};
  for (const auto& [n, roman] : cases) EXPECT_EQ(Utils::ToRoman(n), roman) << n;
}

TEST(Utils, ToRomanRejectsValuesOutsideItsRange) {
  for (const int n : {4000, 10000, -1}) {
    try {
      Utils::ToRoman(n);
      // Reached when nothing was thrown; the failure is not fatal, so the remaining values are
      // still tried.
      ADD_FAILURE() << n;
    } catch (const std::invalid_argument& e) {
      // The message is compared character by character, spelling included.
      EXPECT_STREQ(e.what(), "insert value betwheen 1 and 3999");
    }
  }
}

struct Line {
  std::optional<std::string> id;
};

TEST(Utils, DialogLinesSortByMissingIdThenLengthThenText) {
  std::vector<Line> lines = {{"d10"}, {"d9"}, {std::nullopt}, {"a10"}, {"d1"}};
  std::sort(lines.begin(), lines.end(),
            [](const Line& x, const Line& y) { return Utils::CompareDialogsByLengthAndDefault(x, y) < 0; });
  std::vector<std::optional<std::string>> ids;
  for (const auto& l : lines) ids.push_back(l.id);
  // Length outranks the alphabet: "d9" has two characters and so precedes "a10", while "a10" and
  // "d10" are equally long and compare as text.
  EXPECT_EQ(ids, (std::vector<std::optional<std::string>>{std::nullopt, "d1", "d9", "a10", "d10"}));
  EXPECT_EQ(Utils::CompareDialogsByLengthAndDefault(std::nullopt, std::nullopt), 0);
  EXPECT_EQ(Utils::CompareDialogsByLengthAndDefault(std::string("x"), std::nullopt), 1);
  EXPECT_EQ(Utils::CompareDialogsByLengthAndDefault(std::string("d2"), std::string("d2")), 0);
}

TEST(Utils, TotalSecondsCountsFromTheEpoch) {
  EXPECT_EQ(Extension::TotalSeconds({1970, 1, 2, 0, 0, 5}), 86405);
}

TEST(Utils, CharacterColours) {
  EXPECT_EQ(Extension::GetCharacterColor(Character::Valery), (Color{0.95f, 0.22f, 0.79f, 1}));
  EXPECT_EQ(Extension::GetCharacterColor(Character::Jessica), (Color{0.86f, 0.22f, 0.18f, 1}));
  EXPECT_EQ(Extension::GetCharacterColor(Character::Marcus), (Color{0.18f, 0.25f, 0.86f, 1}));
  EXPECT_EQ(Extension::GetCharacterColor(Character::Dave), (Color{0.5f, 0.77f, 0.92f, 1}));
  EXPECT_EQ(Extension::GetCharacterColor(Character::Emily), (Color{1, 0.69f, 0, 1}));
  EXPECT_EQ(Extension::GetCharacterColor(Character::GrandmaMargie), (Color{0.56f, 0.82f, 0.3f, 1}));
  // The value 0 gets the same colour as GrandmaMargie.
  EXPECT_EQ(Extension::GetCharacterColor(static_cast<Character>(0)), (Color{0.56f, 0.82f, 0.3f, 1}));
}

// Indexes run on from family to family, with levels starting at 1: Cafe begins at 7, so 16 gives
// 16 - 7 + 1 = 10. Adding a level to one family would shift those after it. Indexes outside the
// sheet, here -1 and 148, give an empty key.
TEST(Utils, ItemSheetIndexesNameFamilyAndLevel) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "Bakery.1"},     {6, "Bakery.7"},   {7, "Cafe.1"},          {16, "Cafe.10"},  {17, "Fruits.1"},
      {25, "ToolBox.1"},   {30, "Tool.1"},    {93, "Satellite.1"},    {116, "PiggyBank.1"}, {117, "Gold.1"},
      {123, "EnergyChest.1"}, {129, "YellowMysteryBox.1"}, {131, "GreenMysteryBox.1"}, {134, "Crate.3"},
      {139, "Exps.1"},     {147, "Hidden.4"}, {148, ""},              {-1, ""}};
  for (const auto& [index, key] : cases) EXPECT_EQ(SpriteManager::ReturnKeyByIndex(index), key) << index;
}

TEST(Utils, BackdropNamesIgnoreCase) {
  EXPECT_EQ(SpriteManager::ReturnEnumByString("Bakery"), Backgrounds::Bakery);
  EXPECT_EQ(SpriteManager::ReturnEnumByString("SUPERMARKET_1"), Backgrounds::Supermarket_1);
  EXPECT_EQ(SpriteManager::ReturnEnumByString("supermarket_2"), Backgrounds::Supermarket_2);
  EXPECT_EQ(SpriteManager::ReturnEnumByString("tools"), Backgrounds::Tools);
  EXPECT_EQ(SpriteManager::ReturnEnumByString("outside"), Backgrounds::Outside);
  EXPECT_EQ(SpriteManager::ReturnEnumByString("beach"), Backgrounds::Default);
  EXPECT_EQ(SpriteManager::ReturnEnumByString(""), Backgrounds::Default);
}

// An inner underscore before a capital is replaced by the blank, but one before a digit or small
// letter stays. A leading underscore stays as well, so "_Ab" becomes "_ Ab".
TEST(Utils, DisplayNamePutsABlankBeforeInnerCapitals) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"GrandmaMargie", "Grandma Margie"}, {"YellowMysteryBox", "Yellow Mystery Box"}, {"Cafe", "Cafe"},
      {"Supermarket_2", "Supermarket_2"},  {"Grandma_Margie", "Grandma Margie"},     {"_Ab", "_ Ab"},
      {"ABC", "A B C"},                    {"", ""},                                 {"energy_with_Gems", "energy_with Gems"}};
  for (const auto& [name, shown] : cases) EXPECT_EQ(DisplayName(name), shown) << name;
}

}  // namespace
}  // namespace plumbelle
