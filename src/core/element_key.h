// Item families, item states and story backdrops, with their names as the content writes them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace plumbelle {

enum class ElementKey : std::int32_t {
  ToolBox = 0, Tool, Cleaning, Energy, EnergyChest, YellowMysteryBox, RedMysteryBox, GreenMysteryBox,
  FoodCrate, ToolCrate, TruckCrate, Cafe, Fruits, Garden, Groceries, Clothes, Accessories, Lights,
  Technology, Electronics, Art, Sports, Bakery, Supermarket, ShoppingBag, Electricity, Hobbies, PiggyBank,
  Gold, MysteryBox, Crate, Gem, Exps, Hidden, Satellite, Helper
};

inline constexpr std::array<std::string_view, 36> kElementKeyNames = {
    "ToolBox", "Tool", "Cleaning", "Energy", "EnergyChest", "YellowMysteryBox", "RedMysteryBox",
    "GreenMysteryBox", "FoodCrate", "ToolCrate", "TruckCrate", "Cafe", "Fruits", "Garden", "Groceries",
    "Clothes", "Accessories", "Lights", "Technology", "Electronics", "Art", "Sports", "Bakery", "Supermarket",
    "ShoppingBag", "Electricity", "Hobbies", "PiggyBank", "Gold", "MysteryBox", "Crate", "Gem", "Exps",
    "Hidden", "Satellite", "Helper"};

inline constexpr std::string_view ToString(ElementKey key) {
  const auto i = static_cast<std::size_t>(key);
  return i < kElementKeyNames.size() ? kElementKeyNames[i] : std::string_view{};
}

// The families with a mystery-box unlock state: every family whose name contains "MysteryBox".
inline constexpr bool IsMysteryBoxFamily(ElementKey key) { return ToString(key).find("MysteryBox") != std::string_view::npos; }

enum class ElementStatus : std::int32_t { enabled = 0, disabled = 1, hidden = 2 };

inline constexpr std::array<std::string_view, 3> kElementStatusNames = {"enabled", "disabled", "hidden"};

// Story backdrops; there is no value 0.
enum class Backgrounds : std::int32_t {
  Bakery = 1, Park, Supermarket_2, Electronics, Garden, Hobbies, Outside, Cafe, Supermarket_1, Clothes, Tools,
  Default
};

inline constexpr std::array<std::string_view, 13> kBackgroundsNames = {
    "", "Bakery", "Park", "Supermarket_2", "Electronics", "Garden", "Hobbies", "Outside", "Cafe",
    "Supermarket_1", "Clothes", "Tools", "Default"};

// Story characters; there is no value 0 (views use 0 for "no character").
enum class Character : std::int32_t { Valery = 1, Jessica, Marcus, GrandmaMargie, Dave, Emily, MeProgressBar };

inline constexpr std::array<std::string_view, 8> kCharacterNames = {
    "", "Valery", "Jessica", "Marcus", "GrandmaMargie", "Dave", "Emily", "MeProgressBar"};

enum class Emotion : std::int32_t { Default = 0, Alternative = 1 };

}  // namespace plumbelle
