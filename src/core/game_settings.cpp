/*
 * Builds the item catalogue, fills the tuning tables from their texts and answers lookups on both.
 * SetCatalog has to run before ParseInitTable, which stores the entries it finds by id. The
 * lookups scan from the front and return the first match, so list order decides between
 * duplicates. Bubble draws go through one Random pointer, which leads either to the caller's
 * generator or to the record's own.
 */
#include "core/game_settings.h"

#include <algorithm>
#include <random>
#include <unordered_map>

#include "core/core_utils.h"
#include "engine/log/log.h"

namespace plumbelle {

namespace {
constexpr std::string_view kLevelRewardId = "level_reward";
constexpr std::string_view kExpLevelPrefix = "explevel_";

bool HasTag(const CatalogItem& item, std::string_view tag) {
  return std::find(item.Tags.begin(), item.Tags.end(), tag) != item.Tags.end();
}

// familySize is the number of catalogue items with the same ItemClass text; the caller counts it
// because one item can't tell.
ElementInfo MakeEntry(const CatalogItem& item, int familySize) {
  ElementInfo info;
  info.id = item.ItemId;
  info.name = item.DisplayName;
  info.description = item.Description;
  info.prices = item.VirtualCurrencyPrices;
  info.key = CoreUtils::GetCheckedValue(std::string_view(item.ItemClass), ElementKey::Tool);
  info.isBox = HasTag(item, "box");
  info.isCrate = HasTag(item, "crate");
  info.isPiggyBank = HasTag(item, "piggybank");
  // Only a usage count of exactly 1 makes a consumable; a missing count or a count of 2 does not.
  info.isConsumable = item.ConsumableUsageCount.has_value() && *item.ConsumableUsageCount == 1;
  if (item.CustomData) info.elementExtraData = ParseElementExtraData(*item.CustomData, item.ItemId);
  const auto& extra = info.elementExtraData;
  info.isSource = extra && extra->linked_tables && !extra->linked_tables->empty();
  // An entry without a tier has level 1 and so gets the family size too: 8 in a family of eight.
  // Without custom data, or with a level below 1, maxLevel stays 0.
  if (extra && info.GetLevel() > 0) info.maxLevel = familySize;
  // The three texts are taken together or not at all: a source with a cooldown_timer of "600" but
  // no gems_speedup gets "2100". An entry that is not a source gets the defaults even if it has
  // all three.
  if (extra && info.isSource && extra->cooldown_timer && extra->gems_speedup && extra->spawns_to_cooldown) {
    info.gems_speedup = *extra->gems_speedup;
    info.cooldown_timer = *extra->cooldown_timer;
    info.spawns_to_cooldown = *extra->spawns_to_cooldown;
  } else {
    info.gems_speedup = "4";
    info.cooldown_timer = "2100";
    info.spawns_to_cooldown = "40";
  }
  return info;
}
}  // namespace

// Scans the whole catalogue on each call, which suits a single item; SetCatalog counts the
// families once instead.
ElementInfo MakeElementInfo(const CatalogItem& item, const std::vector<CatalogItem>& catalog) {
  const auto familySize = std::count_if(catalog.begin(), catalog.end(),
                                        [&](const CatalogItem& other) { return other.ItemClass == item.ItemClass; });
  return MakeEntry(item, static_cast<int>(familySize));
}

// A generator passed in is not owned and must outlive this record or be replaced through
// SetRandom.
GameSettings::GameSettings(Random* random) : _random(random) {
  if (!_random) {
    _ownRandom = std::make_unique<SeededRandom>(std::random_device{}());
    _random = _ownRandom.get();
  }
}

ElementInfoPtr GameSettings::FindElementWithId(std::string_view elementId) const {
  for (const auto& info : elementInfos)
    if (info && info->id == elementId) return info;
  return nullptr;
}

ElementInfoPtr GameSettings::FindInfoWithKeyLevel(ElementKey key, int level) const {
  for (const auto& info : elementInfos)
    if (info && info->key == key && info->GetLevel() == level) return info;
  return nullptr;
}

bool GameSettings::CheckBubbleSpawningProbability(int itemLevel) {
  // Drawn before the row is looked up, so a level without a row uses up a draw as well. With a
  // probability of 30, a draw of 29 passes and 30 does not.
  const int draw = _random->Next(100);
  for (const auto& row : BubbleProbabilities.bubble_probability)
    if (row.item_level == itemLevel) return draw < row.probability;
  return true;
}

ElementInfoPtr GameSettings::FindElementInfoWithLinkedTable(std::string_view tableKey) const {
  for (const auto& info : elementInfos) {
    if (!info || !info->elementExtraData || !info->elementExtraData->linked_tables) continue;
    const auto& tables = *info->elementExtraData->linked_tables;
    if (std::find(tables.begin(), tables.end(), tableKey) != tables.end()) return info;
  }
  return nullptr;
}

std::optional<LevelProgressInfo> GameSettings::FindLevelProgressInfo(int level) const {
  for (const auto& row : LevelProgressInfoList.player_levels)
    if (row.level == level) return row;
  return std::nullopt;
}

std::optional<MysteryBoxLevel> GameSettings::FindMysteryBoxLevel(int level) const {
  for (const auto& row : MysteryBoxLevels.mystery_box_levels)
    if (row.level == level) return row;
  return std::nullopt;
}

std::optional<std::vector<ElementInfoPtr>> GameSettings::FindRewardForLevel(int level) const {
  // Level 5 reads the table "explevel_5". MakeEntry attaches no drop tables, so the result is
  // nullopt until they are added to this item after SetCatalog.
  const auto rewardItem = FindElementWithId(kLevelRewardId);
  if (!rewardItem) return std::nullopt;
  const DropTable* table = rewardItem->FindDropTable(std::string(kExpLevelPrefix) + std::to_string(level));
  if (!table) return std::nullopt;
  std::vector<ElementInfoPtr> rewards;
  // Weights are ignored and ids not in the catalogue are skipped, so the list can be shorter than
  // the table, or empty without being nullopt.
  for (const auto& entry : *table)
    if (auto info = FindElementWithId(entry.itemId)) rewards.push_back(std::move(info));
  return rewards;
}

void GameSettings::SetCatalog(const std::vector<CatalogItem>& catalog) {
  // Items of a family may lie anywhere in the list, so the sizes must be complete before the first
  // entry is built.
  std::unordered_map<std::string, int> familySizes;
  for (const auto& item : catalog) ++familySizes[item.ItemClass];
  // Entries are made anew, not updated: pointers held from before still lead to the old ones, and
  // drop tables added to those are not carried over.
  elementInfos.clear();
  elementInfos.reserve(catalog.size());
  for (const auto& item : catalog)
    elementInfos.push_back(std::make_shared<ElementInfo>(MakeEntry(item, familySizes[item.ItemClass])));
}

void GameSettings::ParseInitTable(std::string_view initTableJson) {
  InitTableInfo = ReadInitTableInfo(initTableJson);
  // Resolved once, against the catalogue of this moment; an unknown item_id gives null. A later
  // SetCatalog does not refresh these columns.
  for (auto& row : InitTableInfo.rows)
    for (auto& column : row.columns) column.elementInfo = FindElementWithId(column.item_id);
}

void GameSettings::ParseLevelProgress(std::string_view levelProgressJson) {
  LevelProgressInfoList = ReadLevelProgressInfoList(levelProgressJson);
}

void GameSettings::ParseLevelMilestones(std::string_view levelMilestones) {
  LevelMilestones = ReadLevelMilestones(levelMilestones);
}

void GameSettings::ParseMysteryBoxLevels(std::string_view mysteryBoxLevels) {
  MysteryBoxLevels = ReadMysteryBoxLevels(mysteryBoxLevels);
}

void GameSettings::ParseShopElements(std::string_view shopItems) { ProductInfos = ReadShopItems(shopItems).shop_items; }

void GameSettings::ParseBubbleProbalities(std::string_view probabilities) {
  BubbleProbabilities = ReadBubbleProbabilityList(probabilities);
}

void GameSettings::ParseCloudLayout(std::string_view clouds) {
  std::string error;
  CloudLayout layout = CloudLayout::Parse(clouds, &error);
  // Having no areas is the sign of failure, whether or not Parse gave an error. The built-in areas
  // then replace even a layout that an earlier call had loaded.
  if (layout.areas.empty()) {
    log::Error("Settings table clouds is not read (" + (error.empty() ? std::string("no milestones") : error) +
               "); using the built-in areas");
    layout = CloudLayout::Default();
  }
  Clouds = std::move(layout);
}

void GameSettings::ParseLegalPages(std::string_view pages) { LegalPages = ReadLegalPages(pages); }

}  // namespace plumbelle
