// The tuning tables the backend sends as JSON texts: initial board, player levels, milestones, mystery-box
// levels, bubble chances and shop products, with the readers that turn each text into its record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/core_utils.h"

namespace plumbelle {

class ElementInfo;

struct InitColumnInfo {
  std::int32_t column = 0;  // as the designers wrote it; placement goes by position in the list
  bool is_box = false;      // the cell starts hidden
  bool is_disabled = false; // the cell starts disabled (unless is_box)
  std::string item_id;
  std::shared_ptr<ElementInfo> elementInfo;  // resolved from item_id; empty for an empty cell
};

struct InitRawInfo {
  std::int32_t row_id = 0;  // as written; the i-th row of the list is board row 8 - i
  std::vector<InitColumnInfo> columns;
};

struct InitTableInfo {
  std::vector<InitRawInfo> rows;  // top row first
};

struct LevelProgressInfo {
  std::int32_t level = 0;
  std::int32_t exp_req = 0;  // experience needed to leave this level
};

struct LevelProgressInfoList {
  std::vector<LevelProgressInfo> player_levels;
};

struct LevelMilestones {
  std::vector<std::int32_t> level_milestones;
};

struct MysteryBoxLevel {
  std::int32_t level = 0;
  std::int32_t cooldown = 0;         // unlock time in seconds
  std::int32_t gems_to_speedup = 0;  // gems to open at once
};

struct MysteryBoxLevels {
  std::vector<MysteryBoxLevel> mystery_box_levels;
};

struct BubbleProbability {
  std::int32_t item_level = 0;
  std::int32_t probability = 0;  // percent
};

struct BubbleProbabilityList {
  std::vector<BubbleProbability> bubble_probability;
};

enum class ProductType : std::int32_t { iap = 0, free = 1, gold = 2, gems = 3 };
inline constexpr std::array<std::string_view, 4> kProductTypeNames = {"iap", "free", "gold", "gems"};
template <>
struct EnumNames<ProductType> {
  static constexpr std::span<const std::string_view> value{kProductTypeNames};
};

enum class MarketProductKeys : std::int32_t {
  gems_small = 0, gems_medium, gems_large, gems_very_large, gems_extra_large, gems_ultra_large,
  energy_with_gems, energy_with_gold, free_piggy
};
inline constexpr std::array<std::string_view, 9> kMarketProductKeysNames = {
    "gems_small", "gems_medium", "gems_large", "gems_very_large", "gems_extra_large", "gems_ultra_large",
    "energy_with_gems", "energy_with_gold", "free_piggy"};
template <>
struct EnumNames<MarketProductKeys> {
  static constexpr std::span<const std::string_view> value{kMarketProductKeysNames};
};

struct ProductInfo {
  std::string type;        // names a ProductType, any case
  std::string element_id;  // catalogue entry shown or given
  double price = 0.0;
  std::string name;
  std::int32_t gem_income = 0;
  std::int32_t energy_income = 0;
  std::string android_sku;
  std::string ios_sku;
  bool isNonConsumable = false;
  MarketProductKeys key = MarketProductKeys::gems_small;

  const std::string& GetSku() const { return android_sku; }
  ProductType GetProductType() const { return CoreUtils::GetCheckedValue(type, ProductType::iap); }
};

// Where the terms of use and the privacy policy are read (title data "legal_pages"): a web address, or the
// path of a page shipped in the content folder. A missing or empty field keeps the shipped page.
struct LegalPages {
  std::string terms = "legal/terms.html";
  std::string privacy = "legal/privacy.html";
};
LegalPages ReadLegalPages(std::string_view text);

struct ShopItems {
  std::vector<ProductInfo> shop_items;
};

// The game's sounds; the clips behind them are assets of the engine side.
enum class Audio : std::int32_t {
  button_tap = 0, collectables_tap, gameboard_transition, item_merge, level_up, main_theme, source_tap_spawn,
  source_tap_spawn_bubble, task_completion, bubble_item_appears, bubble_item_purchased
};
inline constexpr std::array<std::string_view, 11> kAudioNames = {
    "button_tap", "collectables_tap", "gameboard_transition", "item_merge", "level_up", "main_theme",
    "source_tap_spawn", "source_tap_spawn_bubble", "task_completion", "bubble_item_appears",
    "bubble_item_purchased"};

struct AudioSettings {
  Audio AudioKey = Audio::button_tap;
  std::string AudioClip;  // the sound asset's name
};

// Readers of the backend's texts. A text that is not valid JSON, or whose fields have the wrong JSON types, is
// logged as an error and gives an empty record; unknown keys are ignored and missing keys keep their defaults.
InitTableInfo ReadInitTableInfo(std::string_view json);  // leaves elementInfo empty
LevelProgressInfoList ReadLevelProgressInfoList(std::string_view json);
LevelMilestones ReadLevelMilestones(std::string_view json);
MysteryBoxLevels ReadMysteryBoxLevels(std::string_view json);
ShopItems ReadShopItems(std::string_view json);
BubbleProbabilityList ReadBubbleProbabilityList(std::string_view json);

}  // namespace plumbelle
