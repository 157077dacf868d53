/*
 * Examines loaded game content and collects its findings as errors and warnings. CheckContent
 * hands the content to a short-lived Checker, whose Run copies the problems the content already
 * carries and then goes through the catalogue, the tables, the title data, the clouds, the story
 * and, on request, the pictures. The checks share nothing but the report they append to, and they
 * leave the content unchanged. Many of them compare one area with another, such as table entries
 * with the catalogue or cloud levels with the milestones. The reachability pass goes further and
 * simulates, day by day, which sources the player can have.
 */
#include "contentcheck/content_check.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "core/core_utils.h"
#include "core/json_reader.h"
#include "core/utils.h"
#include "platform/system/file_io.h"

namespace plumbelle::content {

namespace {

using nlohmann::json;

constexpr const char* kItemPicturesFile = "items.json";
// The position matters: CheckShop requires the product with the k-th SKU to carry the key k, so
// "com.android.gems.medium" must have key 1.
const char* const kGemPackSkus[] = {"com.android.gems.small",      "com.android.gems.medium",
                                    "com.android.gems.large",      "com.android.gems.verylarge",
                                    "com.android.gems.extralarge", "com.android.gems.ultralarge"};

std::string Key(ElementKey key) { return std::string(ToString(key)); }
// Joins family and level with a dot, such as "Gold.2" for a family named Gold. CheckCatalog and
// CheckPictures split the keys of the picture sheet at the same dot.
std::string ItemKey(ElementKey key, int level) { return Key(key) + "." + std::to_string(level); }

// Goes by the family's name, so a new family falls under the tag, table and reward checks for
// mystery boxes as soon as its name contains "MysteryBox".
bool IsMysteryBox(ElementKey key) { return Key(key).find("MysteryBox") != std::string::npos; }
bool IsCollectable(ElementKey key) {
  return key == ElementKey::Energy || key == ElementKey::Gem || key == ElementKey::Gold || key == ElementKey::Exps;
}

// One Checker serves one call: the checks append to a common report, and Run gives that report
// away at the end.
class Checker {
 public:
  Checker(const LoadedContent& content, const CheckOptions& options) : _c(content), _options(options) {}

  // The order of the calls affects just the order of the messages, since no check reads what
  // another has reported.
  CheckReport Run() {
    for (const auto& problem : _c.problems) _report.errors.push_back(problem);
    CheckCatalog();
    CheckTables();
    CheckRequiredItems();
    CheckTitleData();
    CheckClouds();
    CheckStory();
    CheckReachability();
    // An empty assets directory means that the pictures are not checked, rather than that they are
    // missing.
    if (!_options.assetsDirectory.empty()) CheckPictures();
    // A member is not moved implicitly on return, so without std::move the whole report would be
    // copied. Afterwards _report is moved from, so Run cannot deliver a second report.
    return std::move(_report);
  }

 private:
  void Error(const std::string& file, const std::string& id, const std::string& message) {
    _report.errors.push_back({file, id, message});
  }
  // Used where the content still fits together but something is unused or unusual, such as a table
  // that no item links or an order that no day opens.
  void Warning(const std::string& file, const std::string& id, const std::string& message) {
    _report.warnings.push_back({file, id, message});
  }

  const GameSettings& Settings() const { return _c.settings; }
  // Both forms of Find give a null pointer when nothing matches; callers test for that before they
  // read the item.
  ElementInfoPtr Find(std::string_view id) const { return Settings().FindElementWithId(id); }
  ElementInfoPtr Find(ElementKey key, int level) const {
    return Settings().FindInfoWithKeyLevel(key, level);
  }
  // Counts the family's items instead of taking the highest level. Items at levels 1, 2 and 4 give
  // 3, and CheckCatalog then notices the gap because it finds no item of level 3.
  int Levels(ElementKey key) const {
    int count = 0;
    for (const auto& info : Settings().elementInfos) count += info->key == key ? 1 : 0;
    return count;
  }
  // Returns a reference, so the empty case needs an object that outlives the call, which the
  // static vector provides. Missing extra data and missing linked_tables both come out as an empty
  // list, and callers can loop without a test.
  const std::vector<std::string>& Linked(const ElementInfo& info) const {
    static const std::vector<std::string> none;
    return info.elementExtraData && info.elementExtraData->linked_tables ? *info.elementExtraData->linked_tables : none;
  }
  bool Links(const ElementInfo& info, const std::string& table) const {
    const auto& linked = Linked(info);
    return std::find(linked.begin(), linked.end(), table) != linked.end();
  }

  // --- Item catalogue ---------------------------------------------------------------------------------------
  void CheckCatalog() {
    std::map<std::string, int> ids;
    std::map<std::pair<ElementKey, int>, std::string> byLevel;
    for (std::size_t i = 0; i < _c.catalog.size(); ++i) {
      const CatalogItem& item = _c.catalog[i];
      // Relies on elementInfos holding one entry per catalogue row in the same order. If it were
      // shorter, at() would throw instead of reading past the end.
      const ElementInfoPtr& info = Settings().elementInfos.at(i);
      // Comparing with 2 reports a repeated id once: a third use raises the count to 3 and adds no
      // further message.
      if (++ids[item.ItemId] == 2) Error(kCatalogFile, item.ItemId, "the id is used twice; lookups find only the first");
      const auto named = std::find(kElementKeyNames.begin(), kElementKeyNames.end(), item.ItemClass);
      if (named == kElementKeyNames.end()) {
        Error(kCatalogFile, item.ItemId, "class \"" + item.ItemClass + "\" names no item family (it would read as Tool)");
      }
      // Skipping the row here protects CheckItemRole, which dereferences the extra data without a
      // test of its own.
      if (!info->elementExtraData) {
        Error(kCatalogFile, item.ItemId, "has no custom data: it would be a level-1 item of no family size");
        continue;
      }
      const auto& extra = *info->elementExtraData;
      // An absent tier and one that ParseDecimal rejects both give an empty value, so one test
      // covers them together with values below 1. Such rows never reach byLevel, where they would
      // have no usable level.
      const auto tier = extra.tier ? ParseDecimal(*extra.tier) : std::nullopt;
      if (!tier || *tier < 1) {
        Error(kCatalogFile, item.ItemId, "\"tier\" must be a whole number from 1");
        continue;
      }
      if (*tier > info->maxLevel) {
        Error(kCatalogFile, item.ItemId,
              "tier " + std::to_string(*tier) + " is above the family's " + std::to_string(info->maxLevel) + " items");
      }
      // emplace leaves an existing entry alone, so where->second is still the id of the first item
      // and the message can name both. A third item of that level is compared with the first as
      // well.
      const auto [where, fresh] = byLevel.emplace(std::make_pair(info->key, *tier), item.ItemId);
      if (!fresh) {
        Error(kCatalogFile, item.ItemId, "is the second item of " + ItemKey(info->key, *tier) + " after \"" +
                                             where->second + "\"; only the first is ever used");
      }
      if (extra.reward && !ParseDecimal(*extra.reward)) Error(kCatalogFile, item.ItemId, "\"reward\" is not a number");
      CheckItemRole(item, *info);
    }
    // Every picture of the item sheet names an item the catalogue has.
    for (int index = 0;; ++index) {
      const std::string key = SpriteManager::ReturnKeyByIndex(index);
      // The loop has no count to go by; an empty key marks the end of the sheet.
      if (key.empty()) break;
      const auto dot = key.find('.');
      const auto family = CoreUtils::GetCheckedValue(std::string_view(key).substr(0, dot), ElementKey::Tool);
      if (!Find(family, std::stoi(key.substr(dot + 1)))) Error(kCatalogFile, key, "the item picture sheet has this item; the catalogue does not");
    }
    // The set reduces the catalogue to one entry per family, so a family's size and gaps are
    // reported once rather than once per item.
    std::set<ElementKey> families;
    for (const auto& info : Settings().elementInfos) families.insert(info->key);
    for (const ElementKey family : families) {
      const int levels = Levels(family);
      if (levels > kMaxFamilyLevels) {
        Error(kCatalogFile, Key(family), "has " + std::to_string(levels) + " levels; the item chain shows at most " +
                                             std::to_string(kMaxFamilyLevels));
      }
      for (int level = 1; level <= levels; ++level) {
        if (!Find(family, level)) Error(kCatalogFile, Key(family), "has no item of level " + std::to_string(level));
      }
    }
  }

  // Compares an item's tags with the role its family plays in the item bar. The extra data must be
  // present, which CheckCatalog makes sure of before it calls.
  void CheckItemRole(const CatalogItem& item, const ElementInfo& info) {
    const auto& extra = *info.elementExtraData;
    // Containers must link a table, but they are left out of the rules for tapped sources below,
    // including the one on cooldown tuning.
    const bool container = info.isBox || info.isCrate || info.isPiggyBank;
    if (container && !info.isSource) {
      Error(kCatalogFile, item.ItemId, "is a box, crate or piggy bank but links no table to hand out");
    }
    if (IsMysteryBox(info.key) && !info.isBox) Error(kCatalogFile, item.ItemId, "a mystery box needs the tag \"box\"");
    if ((info.key == ElementKey::Crate || info.key == ElementKey::FoodCrate || info.key == ElementKey::ToolCrate ||
         info.key == ElementKey::TruckCrate) && !info.isCrate) {
      Error(kCatalogFile, item.ItemId, "a crate needs the tags \"box\" and \"crate\"");
    }
    // Both flags are needed together; a piggy bank with just one of them is reported.
    if (info.key == ElementKey::PiggyBank && !(info.isBox && info.isPiggyBank)) {
      Error(kCatalogFile, item.ItemId, "a piggy bank needs the tags \"box\" and \"piggybank\"");
    }
    const FamilyRole role = RoleOf(info.key);
    // Helper is let through here and in the tuning check: its items may link tables, but they
    // never appear on the board.
    if (info.isSource && !container && role != FamilyRole::Source && info.key != ElementKey::Helper) {
      Error(kCatalogFile, item.ItemId, "is a source, but the item bar treats " + Key(info.key) +
                                           " as plain items (sold, never sped up)");
    }
    // Levels 1 to 3 of a source family may be mere steps on the way to the source and pass without
    // a table. Satellite has no such allowance and must be a source at any level.
    if (role == FamilyRole::Source && !info.isSource && (info.GetLevel() >= 4 || info.key == ElementKey::Satellite)) {
      Error(kCatalogFile, item.ItemId, "a source family item of level 4 or more must be a source: the item chain shows what it creates");
    }
    if ((role == FamilyRole::Box || role == FamilyRole::Crate) && !container) {
      Error(kCatalogFile, item.ItemId, "the item bar treats " + Key(info.key) + " as a box or crate; tag it so");
    }
    if (info.isSource && !container && info.key != ElementKey::Helper) {
      // The three values count as a set, because one missing value makes the defaults replace all
      // three. A row with just "cooldown_timer" gets the message about the set, and its own number
      // is not examined.
      const bool tuned = extra.cooldown_timer && extra.gems_speedup && extra.spawns_to_cooldown;
      if (!tuned) {
        Error(kCatalogFile, item.ItemId,
              "a source needs all of \"cooldown_timer\", \"gems_speedup\" and \"spawns_to_cooldown\" (else all "
              "three fall back to 2100 s, 4 gems, 40 taps)");
      } else {
        // Dereferencing is valid because tuned has established that all three values are present.
        // The loop runs over pointers so that the strings are not copied.
        for (const auto* text : {&*extra.cooldown_timer, &*extra.gems_speedup, &*extra.spawns_to_cooldown}) {
          const auto number = ParseDecimal(*text);
          if (!number || *number <= 0) Error(kCatalogFile, item.ItemId, "source tuning \"" + *text + "\" is not a positive number");
        }
      }
    }
    if (IsCollectable(info.key)) {
      if (!info.isConsumable) Error(kCatalogFile, item.ItemId, "a collectable needs \"consumable_usage_count\": 1");
      if (info.GetReward() <= 0) Error(kCatalogFile, item.ItemId, "a collectable needs a positive \"reward\"");
    }
  }

  // --- Random tables ----------------------------------------------------------------------------------------
  void CheckTables() {
    // Maps a table to the first item that links it. The loop over the items fills it and the loop
    // over the tables then looks for tables without an entry, so the two loops cannot change
    // places.
    std::map<std::string, std::string> owner;
    for (const auto& info : Settings().elementInfos) {
      for (const auto& name : Linked(*info)) {
        if (!_c.tables.count(name)) {
          Error(kCatalogFile, info->id, "links the table \"" + name + "\", which " + kTablesFile + " does not have");
          // An unknown table has no size to look up, and at() below would throw for it.
          continue;
        }
        const auto [first, fresh] = owner.emplace(name, info->id);
        // An item that names the same table twice passes, since the stored id is its own. When two
        // items share a table, the later one is reported.
        if (!fresh && first->second != info->id) {
          Error(kCatalogFile, info->id, "links \"" + name + "\", already linked by \"" + first->second +
                                            "\"; a table belongs only to the first item that links it");
        }
        const bool shown = info->key != ElementKey::Helper;  // the level rewards never show in the chain popup
        if (shown && static_cast<int>(_c.tables.at(name).size()) > kMaxShownTableEntries) {
          Error(kTablesFile, name, "has " + std::to_string(_c.tables.at(name).size()) +
                                       " entries; the item chain popup shows at most " +
                                       std::to_string(kMaxShownTableEntries));
        }
      }
    }
    for (const auto& [name, table] : _c.tables) {
      if (!owner.count(name)) Warning(kTablesFile, name, "no item links this table");
      if (table.empty()) Error(kTablesFile, name, "is empty");
      for (const auto& entry : table) {
        if (!Find(entry.ItemId)) Error(kTablesFile, name, "names the item \"" + entry.ItemId + "\", which the catalogue does not have");
        if (entry.Weight <= 0) Error(kTablesFile, name, "gives \"" + entry.ItemId + "\" a weight below 1");
        // An unknown id has been reported above; testing item first keeps this line from reading
        // through a null pointer.
        if (const auto item = Find(entry.ItemId); item && item->key == ElementKey::Hidden) {
          Error(kTablesFile, name, "hands out a picture-only Hidden item");
        }
      }
    }
  }

  void RequireTable(const std::string& itemId, const std::string& table) {
    const auto item = Find(itemId);
    if (!item) return;  // reported by RequireItem
    if (!Links(*item, table)) Error(kCatalogFile, itemId, "must link the table \"" + table + "\"");
  }
  void RequireItem(const std::string& id, const std::string& why) {
    if (!Find(id)) Error(kCatalogFile, id, "is missing: " + why);
  }

  // Covers items and tables that are asked for by a fixed id or level, so renaming one in the
  // catalogue would break something outside it. The text after each id completes the message "is
  // missing: ...".
  void CheckRequiredItems() {
    RequireItem("cafe1_croissant", "a source tapped during the tutorial places it");
    RequireItem("level_reward", "it holds the rewards of every player level");
    RequireItem("energy_box", "the shop's daily energy chest");
    RequireItem("piggy_bank_1", "the shop's free daily piggy bank");
    RequireItem("crate_tool", "crate rewards name it");
    RequireItem("yellow_mystery_box", "mystery box rewards name it");
    // RequireTable stays silent when the item is absent, so each item named here also needs its
    // RequireItem line above; otherwise its absence would go unreported.
    RequireTable("energy_box", "energy_explevel_5");
    RequireTable("piggy_bank_1", "piggy_bank");
    if (!Find(ElementKey::Gold, 2)) Error(kCatalogFile, "Gold", "needs level 2: an expired bubble turns into it");
    if (Levels(ElementKey::Exps) != 5) Error(kCatalogFile, "Exps", "needs exactly 5 levels: merges make level-1 experience of 5 levels");
    // The ids demanded follow from the catalogue itself: four Gold items ask for gold_level_1 to
    // gold_level_4. This checks how the items are named, not how many there should be.
    for (int level = 1; level <= Levels(ElementKey::Gold); ++level) {
      RequireItem("gold_level_" + std::to_string(level), "gold rewards are queued by this id");
    }
    if (const auto box = Settings().FindInfoWithKeyLevel(ElementKey::YellowMysteryBox, 1)) {
      // Uses the same limit that caps the level in RequireBoxTable, so that each table name formed
      // there for this box is demanded here too.
      for (int level = 1; level <= kYellowBoxTableLevels; ++level) {
        RequireTable(box->id, "yellow_mystery_box_explevel_" + std::to_string(level));
      }
    }
    const auto levelReward = Find("level_reward");
    const int topLevel = Settings().LevelProgressInfoList.player_levels.empty()
                             ? 0
                             : Settings().LevelProgressInfoList.player_levels.back().level;
    // Level 1 is where the player starts, so rewards begin at 2. The loop goes one level past the
    // top: a missing table is accepted there, but the boxes in an existing one are still checked.
    // With 30 levels it runs from 2 to 31. If level_reward is missing the loop is skipped, as
    // RequireItem has already reported that.
    for (int level = 2; levelReward && level <= topLevel + 1; ++level) {
      const std::string table = "explevel_" + std::to_string(level);
      const auto rewards = Settings().FindRewardForLevel(level);
      if (level <= topLevel && (!rewards || rewards->empty())) {
        Error(kCatalogFile, "level_reward", "has no table \"" + table + "\": reaching level " +
                                                std::to_string(level) + " would pay nothing");
      }
      // value_or turns an absent list into an empty one. The temporary it returns lives for the
      // whole loop because the range binds to it directly.
      for (const auto& reward : rewards.value_or(std::vector<ElementInfoPtr>{})) {
        if (IsMysteryBox(reward->key)) RequireBoxTable(*reward, level, "level_reward table " + table);
      }
    }
  }

  // A mystery box earned at `level` opens into the table of that level.
  bool RequireBoxTable(const ElementInfo& box, int level, const std::string& where) {
    // Turns the family's name into lower case with underscores: YellowMysteryBox becomes
    // "yellow_mystery_box". The first letter gets no underscore, or the name would begin with one.
    const std::string name = [&] {
      std::string family = Key(box.key);
      std::string lower;
      for (std::size_t i = 0; i < family.size(); ++i) {
        // The casts to unsigned char are needed because isupper and tolower have undefined
        // behaviour for negative char values.
        if (i > 0 && std::isupper(static_cast<unsigned char>(family[i]))) lower += '_';
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(family[i])));
      }
      return lower;
    }();
    // Above kYellowBoxTableLevels the yellow box keeps using its last table, while other boxes use
    // the player's level as it is.
    const int tableLevel = box.key == ElementKey::YellowMysteryBox ? std::min(level, kYellowBoxTableLevels) : level;
    const std::string table = name + "_explevel_" + std::to_string(tableLevel);
    // The result lets CheckOrder stop at the first missing table; CheckRequiredItems ignores it.
    if (Links(box, table)) return true;
    Error(kCatalogFile, box.id, where + " gives it at level " + std::to_string(level) + ", so it must link \"" + table + "\"");
    return false;
  }
  // Takes the last entry, which is the highest level as long as the list rises the way
  // CheckTitleData demands. An empty list gives 0, so loops from 1 to the top level do not run.
  int TopLevel() const {
    const auto& levels = Settings().LevelProgressInfoList.player_levels;
    return levels.empty() ? 0 : levels.back().level;
  }

  // --- Title data -------------------------------------------------------------------------------------------
  void CheckTitleData() {
    const auto& levels = Settings().LevelProgressInfoList.player_levels;
    const std::string progress = TitleFile("level_progress");
    if (levels.empty()) Error(progress, "", "has no player levels");
    // The index fixes the expected level: entry 0 must be 1, entry 1 must be 2. With 1, 2, 4, 5
    // both 4 and 5 are reported, because a gap shifts the entries behind it.
    for (std::size_t i = 0; i < levels.size(); ++i) {
      if (levels[i].level != static_cast<int>(i) + 1) {
        Error(progress, std::to_string(levels[i].level), "levels must run 1, 2, 3 ... without gaps");
      }
      if (levels[i].exp_req <= 0) Error(progress, std::to_string(levels[i].level), "\"exp_req\" must be above 0");
    }
    const int topLevel = levels.empty() ? 0 : levels.back().level;

    const auto& milestones = Settings().LevelMilestones.level_milestones;
    const std::string milestoneFile = TitleFile("level_milestones");
    if (milestones.size() < 6) {
      Error(milestoneFile, "", "has " + std::to_string(milestones.size()) + " milestones; the board has six cloud areas");
    }
    for (std::size_t i = 0; i < milestones.size(); ++i) {
      if (milestones[i] < 2 || milestones[i] > topLevel) {
        Error(milestoneFile, std::to_string(milestones[i]), "is not a level the player can reach (2 .. " + std::to_string(topLevel) + ")");
      }
      // Equal neighbours are an error too, so 5, 5 is reported just as 5, 4 is. The test on i
      // keeps the first entry from being compared with one before the start.
      if (i > 0 && milestones[i] <= milestones[i - 1]) Error(milestoneFile, std::to_string(milestones[i]), "milestones must rise");
    }

    const std::string boxFile = TitleFile("mystery_box_levels");
    // Collects the levels that have a row so that the loop below can look for holes. The order of
    // the rows does not matter.
    std::set<int> boxLevels;
    for (const auto& row : Settings().MysteryBoxLevels.mystery_box_levels) {
      boxLevels.insert(row.level);
      if (row.cooldown < 0 || row.gems_to_speedup < 0) Error(boxFile, std::to_string(row.level), "negative unlock time or price");
    }
    for (int level = 1; level <= topLevel; ++level) {
      if (!boxLevels.count(level)) {
        Error(boxFile, std::to_string(level), "no row: a box earned at this level would open at once for free");
      }
    }

    const std::string bubbleFile = TitleFile("bubble_probability");
    for (const auto& row : Settings().BubbleProbabilities.bubble_probability) {
      if (row.probability < 0 || row.probability > 100) {
        Error(bubbleFile, std::to_string(row.item_level), "a probability is a percentage from 0 to 100");
      }
    }
    // Rows are demanded from level 4 up to the family limit; lower levels may do without one.
    for (int level = 4; level <= kMaxFamilyLevels; ++level) {
      const auto& rows = Settings().BubbleProbabilities.bubble_probability;
      if (std::none_of(rows.begin(), rows.end(), [&](const BubbleProbability& r) { return r.item_level == level; })) {
        Error(bubbleFile, std::to_string(level), "no row: every merge up to this level would place a bubble");
      }
    }
    CheckShop();
    CheckInitTable();
  }

  void CheckShop() {
    const std::string file = TitleFile("shop_items");
    const auto& products = Settings().ProductInfos;
    // Here k is both the index of the SKU and the key its row must have: the fourth pack, at index
    // 3, needs key 3.
    for (std::size_t k = 0; k < std::size(kGemPackSkus); ++k) {
      const auto row = std::find_if(products.begin(), products.end(),
                                    [&](const ProductInfo& p) { return p.android_sku == kGemPackSkus[k]; });
      if (row == products.end()) {
        Error(file, kGemPackSkus[k], "no row for this gem pack");
      } else if (static_cast<std::size_t>(row->key) != k || row->GetProductType() != ProductType::iap || row->gem_income <= 0) {
        Error(file, kGemPackSkus[k], "must be an \"iap\" row with key " + std::to_string(k) + " and a gem income");
      }
    }
    // At least one product of each of these types is needed; the "iap" type is covered by the gem
    // packs above.
    for (const auto& [type, name] : {std::pair{ProductType::gems, "gems"}, std::pair{ProductType::gold, "gold"},
                                    std::pair{ProductType::free, "free"}}) {
      if (std::none_of(products.begin(), products.end(), [&](const ProductInfo& p) { return p.GetProductType() == type; })) {
        Error(file, name, "no product of this type");
      }
    }
    for (const auto& product : products) {
      // An empty element_id is allowed and simply means there is no catalogue item to look up.
      if (!product.element_id.empty() && !Find(product.element_id)) {
        Error(file, product.name, "shows the item \"" + product.element_id + "\", which the catalogue does not have");
      }
    }
  }

  void CheckInitTable() {
    const std::string file = TitleFile("init_table");
    const auto& rows = Settings().InitTableInfo.rows;
    // Just the upper limits are enforced; a table with fewer rows, or a row with fewer columns, is
    // accepted.
    if (rows.size() > static_cast<std::size_t>(kBoardRows)) Error(file, "", "has more rows than the board's 9");
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].columns.size() > static_cast<std::size_t>(kBoardColumns)) {
        Error(file, "row " + std::to_string(r), "has more columns than the board's 7");
      }
      for (const auto& column : rows[r].columns) {
        // An id without elementInfo is one that did not resolve to an item. A cell with an empty
        // id is meant to be empty and passes.
        if (!column.item_id.empty() && !column.elementInfo) {
          Error(file, column.item_id, "is not in the catalogue (the cell would start empty)");
        }
      }
    }
  }

  // --- Clouds -----------------------------------------------------------------------------------------------
  void CheckClouds() {
    const auto& milestones = Settings().LevelMilestones.level_milestones;
    if (_c.clouds.size() != 6) Error(kCloudsFile, "", "needs six cloud areas, one per milestone");
    // The position in the list carries meaning: area i belongs to milestone i + 1, so the first
    // area must be milestone 1 and open at the level in milestones[0].
    for (std::size_t i = 0; i < _c.clouds.size(); ++i) {
      const CloudArea& area = _c.clouds[i];
      const std::string id = "milestone " + std::to_string(area.milestone);
      if (area.milestone != static_cast<int>(i) + 1) Error(kCloudsFile, id, "milestones must be listed 1 to 6");
      // The bound on i is needed because the number of areas and the number of milestones are
      // checked separately and may differ.
      if (i < milestones.size() && area.level != milestones[i]) {
        Error(kCloudsFile, id, "opens at level " + std::to_string(area.level) + " but level_milestones says " +
                                   std::to_string(milestones[i]));
      }
      if (area.milestone > 4 && area.furtherGroup) Error(kCloudsFile, id, "only milestones 1 to 4 have a further group");
    }
    // The tutorial's cells must be in play from the start.
    for (const auto cell : {CellIndex{2, 1}, CellIndex{3, 1}, CellIndex{4, 1}, CellIndex{3, 0}, CellIndex{2, 0}}) {
      if (_c.UnderCloud(cell.x, cell.y, {})) {
        Error(kCloudsFile, "", "cell (" + std::to_string(cell.x) + ", " + std::to_string(cell.y) +
                                   ") of the tutorial lies under a cloud");
      }
    }
  }

  // --- Story ------------------------------------------------------------------------------------------------
  void CheckStory() {
    const PlayerTaskData& story = _c.story;
    for (int d = 1; d <= kDays; ++d) {
      if (!story.FindDayById(std::to_string(d))) Error(kStoryFile, "day " + std::to_string(d), "is missing");
    }
    // If day 1 is absent, the loop above has reported it and there is nothing to compare here.
    if (const DayData* first = story.FindDayById("1")) {
      if (first->initialDayTasks != std::vector<std::string>{"Task1"} || first->requiredToComplete != 5) {
        Error(kStoryFile, "day 1", "must open \"Task1\" alone and need 5 hand-ins, as a new player's record starts");
      }
    }
    for (const auto& task : story.tasks()) CheckOrder(task);
    for (const auto& s : story.stories()) {
      // The else keeps an empty story to one message: none_of is true for an empty list, so Emily
      // would be reported as absent too.
      if (s.dialogs.empty()) Error(kStoryFile, s.id, "the story has no lines");
      else if (std::none_of(s.dialogs.begin(), s.dialogs.end(), [](const Dialog& d) { return d.character == Character::Emily; })) {
        Error(kStoryFile, s.id, "Emily, the player's character, takes part in every dialog");
      }
      // Goes by the listed ids rather than by s.dialogs, so an id without a line is noticed even
      // when the story's other lines are there.
      for (const auto& id : s.dialogIds) {
        if (!story.dialogs().Find(id)) Error(kStoryFile, s.id, "names the line \"" + id + "\", which does not exist");
      }
    }
    for (const auto& dialog : story.dialogs()) {
      // An enum variable can hold a number that none of its names stands for, hence the range test
      // on the plain integer.
      const int who = static_cast<int>(dialog.character);
      if (who < 1 || who > 6) Error(kStoryFile, dialog.id, "the speaker must be one of the six characters (1 .. 6)");
      // Together the two tests demand that isLeft is true exactly when Emily speaks.
      if (dialog.character == Character::Emily && !dialog.isLeft) Error(kStoryFile, dialog.id, "Emily always stands on the left");
      if (dialog.character != Character::Emily && dialog.isLeft) Error(kStoryFile, dialog.id, "only Emily stands on the left");
      if (dialog.text.empty()) Error(kStoryFile, dialog.id, "the line has no text");
      // size() counts bytes, not letters, so UTF-8 text with accented characters reaches the limit
      // sooner: an "é" counts as 2.
      if (dialog.text.size() > kMaxDialogLineBytes) Warning(kStoryFile, dialog.id, "the line is long for the speech box; split it");
      if (dialog.emotion != Emotion::Default && dialog.emotion != Emotion::Alternative) {
        Error(kStoryFile, dialog.id, "the emotion must be 0 or 1: each character has two pictures");
      }
    }
    // CheckDay fills this across the days, so it must live outside the loop. The days run upwards,
    // which makes the earliest day the one an order belongs to; orders without an entry afterwards
    // get the warning below.
    std::map<std::string, std::string> dayOfOrder;
    for (int d = 1; d <= kDays; ++d) {
      if (const DayData* day = story.FindDayById(std::to_string(d))) CheckDay(*day, dayOfOrder);
    }
    for (const auto& task : story.tasks()) {
      if (!dayOfOrder.count(task.id)) Warning(kStoryFile, task.id, "no day ever opens this order");
    }
  }

  void CheckOrder(const TaskData& task) {
    const std::string& id = task.id;
    if (!TaskNumber(id)) Error(kStoryFile, id, "an order id needs digits: they are its number in analytics");
    const int who = static_cast<int>(task.character);
    if (who < 1 || who > 6) Error(kStoryFile, id, "the character must be one of the six (1 .. 6)");
    // Counts the places the requirements take on the order's card. Gold takes one place whatever
    // the sum, an item one per piece, so 2 of an item and 300 gold make 3.
    int slots = 0;
    for (const auto& r : task.requirements) {
      if (r.quantity < 1) Error(kStoryFile, id, "a requirement asks for no items");
      if (r.elementKey == ElementKey::Gold) {
        slots += 1;
        continue;
      }
      // max makes a quantity of 0 or less, already reported above, take one slot instead of
      // lowering the sum.
      slots += std::max(1, r.quantity);
      if (!Find(r.elementKey, r.level)) Error(kStoryFile, id, "asks for " + ItemKey(r.elementKey, r.level) + ", which the catalogue does not have");
      else if (RoleOf(r.elementKey) != FamilyRole::Item) {
        Warning(kStoryFile, id, "asks for " + ItemKey(r.elementKey, r.level) + ", which is not a plain item");
      }
    }
    if (task.requirements.empty()) Error(kStoryFile, id, "asks for nothing");
    if (slots > kMaxRequirementSlots) {
      Error(kStoryFile, id, "needs " + std::to_string(slots) + " requirement slots; a card has " + std::to_string(kMaxRequirementSlots));
    }
    if (static_cast<int>(task.rewards.size()) > kMaxRewards) Error(kStoryFile, id, "has more than 2 rewards");
    for (const auto& reward : task.rewards) {
      // The family decides which field matters: gems and experience go by amount, gold forms an
      // item id from rewardLevel, and other families need a catalogue item at that level. The
      // branches for boxes and plain items must come after the lookup, since they rely on the item
      // being there.
      const auto key = static_cast<ElementKey>(reward.elementKey);
      if (key == ElementKey::Gem || key == ElementKey::Exps) {
        if (reward.amount <= 0) Error(kStoryFile, id, "a gem or experience reward needs an amount");
      } else if (key == ElementKey::Gold) {
        RequireItem("gold_level_" + std::to_string(reward.rewardLevel), "order \"" + id + "\" pays it");
      } else if (!Find(key, reward.rewardLevel)) {
        Error(kStoryFile, id, "pays " + ItemKey(key, reward.rewardLevel) + ", which the catalogue does not have");
      } else if (IsMysteryBox(key)) {
        // An order is handed in at whatever level the player has reached: the box needs a table for each.
        for (int level = 1; level <= TopLevel(); ++level) {
          // Without the break, a box that lacks its tables would produce one message for each
          // level up to the top.
          if (!RequireBoxTable(*Find(key, reward.rewardLevel), level, "order \"" + id + "\"")) break;
        }
      } else if (reward.amount <= 0) {
        Error(kStoryFile, id, "an item reward needs an amount");
      }
    }
    int extras = 0;
    for (const auto* extra : {&task.crateReward, &task.piggyReward, &task.energyReward}) {
      // This test has to come first, because the lines below read through *extra.
      if (!IsRewardPresent(*extra)) continue;
      ++extras;
      const auto item = Find((*extra)->itemId);
      if (!item) {
        Error(kStoryFile, id, "the extra reward \"" + (*extra)->itemId + "\" is not in the catalogue");
      } else if (!(*extra)->linkedTable.empty() && !Links(*item, (*extra)->linkedTable)) {
        Error(kStoryFile, id, "the extra reward \"" + item->id + "\" does not link \"" + (*extra)->linkedTable + "\"");
      }
    }
    if (extras > kMaxExtraRewards) Error(kStoryFile, id, "has more than one extra reward");
    // The lookup gets lower-case text, so the case used in the story data does not matter. A
    // result of Default is taken as "no match".
    if (SpriteManager::ReturnEnumByString(Lower(task.story_type)) == Backgrounds::Default) {
      Error(kStoryFile, id, "\"story_type\" \"" + task.story_type + "\" is none of the eleven backdrops");
    }
    if (!task.GetCurrentStory()) {
      Error(kStoryFile, id, "no story matches its \"storyIds\": accepting it would play nothing");
    } else {
      const auto& lines = task.GetCurrentStory()->dialogs;
      if (std::none_of(lines.begin(), lines.end(), [&](const Dialog& d) { return d.character == task.character; })) {
        Warning(kStoryFile, id, "the ordering character never speaks in its story");
      }
    }
    // These ids link orders into chains. CheckDay and CheckReachability follow just the first id
    // and silently stop at a dead link, so it is this loop that reports one.
    for (const auto& next : task.nextTasksIds) {
      const TaskData* follow = _c.story.FindTaskDataById(next);
      if (!follow) {
        Error(kStoryFile, id, "opens \"" + next + "\", which does not exist");
      } else if (follow->character != task.character) {
        Error(kStoryFile, id, "opens \"" + next + "\" of another character: the card turns to the next order of the same character");
      }
    }
    if (task.nextTasksIds.size() > 1) Error(kStoryFile, id, "opens more than one order: a character has one open order at a time");
  }

  static std::string Lower(std::string text) {
    for (auto& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
  }

  // Follows each order the day opens through its successors, counts them and notes the day in
  // dayOfOrder. That map belongs to CheckStory and carries over from day to day, which is how an
  // order opened on two days is found.
  void CheckDay(const DayData& day, std::map<std::string, std::string>& dayOfOrder) {
    const std::string id = "day " + day.id;
    std::set<Character> characters;
    int orders = 0;
    for (const auto& start : day.initialDayTasks) {
      const TaskData* task = _c.story.FindTaskDataById(start);
      if (!task) {
        Error(kStoryFile, id, "opens \"" + start + "\", which does not exist");
        continue;
      }
      // Just the opening orders enter the set; CheckOrder already demands that a follow-up has the
      // same character as the order before it.
      if (!characters.insert(task->character).second) {
        Error(kStoryFile, id, "opens two orders of one character; a character has one open order at a time");
      }
      // The set ends the walk when an order comes up again: a ring A, B, A stops at the second A
      // with 2 orders counted, where it would otherwise run for ever. An order with two successors
      // in a row adds 3.
      for (std::set<std::string> chain; task && chain.insert(task->id).second;) {
        ++orders;
        const auto [where, fresh] = dayOfOrder.emplace(task->id, day.id);
        if (!fresh) Error(kStoryFile, task->id, "is opened on day " + where->second + " and again on day " + day.id);
        task = task->nextTasksIds.empty() ? nullptr : _c.story.FindTaskDataById(task->nextTasksIds.front());
      }
    }
    if (static_cast<int>(characters.size()) > kMaxCharactersPerDay) Error(kStoryFile, id, "has more than five characters");
    // Follow-ups count towards the limit: a day that opens two orders, one of them with a single
    // follow-up, may require 1 to 3 hand-ins.
    if (day.requiredToComplete < 1 || day.requiredToComplete > orders) {
      Error(kStoryFile, id, "needs " + std::to_string(day.requiredToComplete) + " hand-ins but opens " +
                                std::to_string(orders) + " orders");
    }
  }

  // --- Reachability -----------------------------------------------------------------------------------------
  // What the player can make by a day: items handed out without end by the sources they can have (from the
  // first board, merged up from it, or paid by earlier orders), and everything merged up from those. Finite
  // gifts (boxes, crates) are not counted, so an order that only a lucky crate could serve is reported.
  struct Supply {
    std::set<std::string> sources;        // ids of the sources the player can have
    std::map<ElementKey, int> lowest;     // lowest level of a family the sources hand out
  };

  // Records the source and the lowest level at which it supplies each family. A source already
  // recorded is left at once. A box is recorded too, but its contents do not enter lowest because
  // they are a finite gift.
  void AddSource(Supply& supply, const ElementInfo& source) {
    if (!supply.sources.insert(source.id).second || !source.dropTables || source.isBox) return;
    // Just the first of the source's tables is taken into account.
    const DropTable& table = source.dropTables->front().table;
    for (const auto& entry : table) {
      if (const auto item = Find(entry.itemId)) {
        auto [it, fresh] = supply.lowest.emplace(item->key, item->GetLevel());
        // The lowest level wins because the higher ones can be merged from it: a family handed out
        // at level 3 by one source and at level 1 by another ends up with 1.
        if (!fresh) it->second = std::min(it->second, item->GetLevel());
      }
    }
  }

  // Sources of a family whose lower levels are handed out endlessly can be merged up to.
  void Close(Supply& supply) {
    // Passes repeat until one adds nothing, because a new source may supply a family whose own
    // source stands earlier in the list. The loop ends because added sources are stored in
    // supply.sources and skipped from then on.
    for (bool grew = true; grew;) {
      grew = false;
      for (const auto& info : Settings().elementInfos) {
        if (!info->isSource || info->isBox || supply.sources.count(info->id)) continue;
        const auto it = supply.lowest.find(info->key);
        // Merging leads upwards, so a family supplied from level 2 reaches its sources of level 2
        // and above, but not one of level 1.
        if (it != supply.lowest.end() && it->second <= info->GetLevel()) {
          AddSource(supply, *info);
          grew = true;
        }
      }
    }
  }

  void CheckReachability() {
    // Without a catalogue no source could be found, and the orders asking for items would all be
    // reported as out of reach.
    if (_c.settings.elementInfos.empty()) return;
    Supply supply;
    // The first board: count every family's items per level and merge them up as far as pairs go.
    std::map<ElementKey, std::map<int, int>> counts;
    for (const auto& row : Settings().InitTableInfo.rows) {
      for (const auto& column : row.columns) {
        if (column.elementInfo) ++counts[column.elementInfo->key][column.elementInfo->GetLevel()];
      }
    }
    for (auto& [family, levels] : counts) {
      // Goes from low to high so that merged items take part in the next merge. Five items of
      // level 1 give 2 of level 2; with 1 already there that makes 3, which give 1 of level 3. The
      // lower count is not reduced, because the player may also leave those items unmerged.
      for (int level = 1; level <= kMaxFamilyLevels; ++level) {
        if (levels[level] >= 2) levels[level + 1] += levels[level] / 2;
        if (levels[level] > 0) {
          // The board contributes its sources alone; plain items lying on it are finite and do not
          // enter the supply.
          if (const auto info = Find(family, level); info && info->isSource) AddSource(supply, *info);
        }
      }
    }
    Close(supply);
    // The days must run in order because supply grows along the way: a day is measured against the
    // first board and the rewards of the days before it.
    for (int d = 1; d <= kDays; ++d) {
      const DayData* day = _c.story.FindDayById(std::to_string(d));
      if (!day) continue;
      std::vector<const TaskData*> paid;
      for (const auto& start : day->initialDayTasks) {
        std::set<std::string> chain;
        for (const TaskData* task = _c.story.FindTaskDataById(start); task && chain.insert(task->id).second;
             task = task->nextTasksIds.empty() ? nullptr : _c.story.FindTaskDataById(task->nextTasksIds.front())) {
          for (const auto& r : task->requirements) {
            if (r.elementKey == ElementKey::Gold) continue;
            const auto it = supply.lowest.find(r.elementKey);
            // The family must be supplied at the requested level or below. A lowest level of 1
            // serves an order for level 3 through merging; a lowest level of 4 does not.
            if (it == supply.lowest.end() || it->second > r.level) {
              Error(kStoryFile, task->id, "asks for " + ItemKey(r.elementKey, r.level) + " on day " + day->id +
                                              ", but no source the player can have by then makes that family at or below that level");
            }
          }
          paid.push_back(task);
        }
      }
      // What today's orders pay serves tomorrow (a follow-up's own reward may not be there yet when it is asked).
      for (const TaskData* task : paid) {
        for (const auto& reward : task->rewards) {
          const auto key = static_cast<ElementKey>(reward.elementKey);
          if (const auto info = Find(key, reward.rewardLevel); info && info->isSource) AddSource(supply, *info);
        }
      }
      // Has to follow the rewards, so that sources merged up from what the new ones hand out are
      // counted from the next day on.
      Close(supply);
    }
  }

  // --- Pictures ---------------------------------------------------------------------------------------------
  void CheckPictures() {
    const auto path = _options.assetsDirectory / kItemPicturesFile;
    const std::string file = "assets/" + std::string(kItemPicturesFile);
    auto read = ReadTextFile(path);
    if (!read) {
      // One message stands for the whole file; going on would report each picture as missing.
      Error(file, "", "cannot be read: " + read.Error);
      return;
    }
    std::map<std::string, int> levels;  // family -> pictures
    // at() and get() throw on a missing key or a wrong type, and a failed parse is turned into an
    // exception too, so one handler covers a malformed file.
    try {
      auto parsed = ReadJson<json>(read.Text);
      if (!parsed) throw std::runtime_error("the text is " + parsed.problem);
      const json& recipes = *parsed.value;
      for (const auto& family : recipes.at("families")) {
        const std::string name = family.at("family").get<std::string>();
        if (family.contains("levels")) levels[name] = static_cast<int>(family["levels"].size());
        // If a family has both lists, the count of "covers" replaces that of "levels". A family
        // with neither gets no entry and counts as having no pictures.
        if (family.contains("covers")) levels[name] = static_cast<int>(family["covers"].size());
      }
    } catch (const std::exception& error) {
      Error(file, "", std::string("cannot be read: ") + error.what());
      return;
    }
    // Takes the pictures to be listed from level 1 without gaps, so the count decides: 8 pictures
    // cover levels 1 to 8, and level 9 is missing.
    auto has = [&](const std::string& family, int level) {
      const auto it = levels.find(family);
      return it != levels.end() && it->second >= level;
    };
    for (int index = 0;; ++index) {
      const std::string key = SpriteManager::ReturnKeyByIndex(index);
      if (key.empty()) break;
      const auto dot = key.find('.');
      if (!has(key.substr(0, dot), std::stoi(key.substr(dot + 1)))) Error(file, key, "the item picture sheet needs this picture");
    }
    // The catalogue is compared separately from the sheet above, since either may need a picture
    // the other does not name.
    for (const auto& info : Settings().elementInfos) {
      if (info->key == ElementKey::Helper) continue;  // never on the board
      if (!has(Key(info->key), info->GetLevel())) Error(file, ItemKey(info->key, info->GetLevel()), "no picture for the catalogue item \"" + info->id + "\"");
    }
  }

  // References, not copies: content and options must live as long as the Checker. CheckContent
  // meets this by creating it and calling Run in one expression.
  const LoadedContent& _c;
  const CheckOptions& _options;
  CheckReport _report;
};

}  // namespace

CheckReport CheckContent(const LoadedContent& content, const CheckOptions& options) {
  return Checker(content, options).Run();
}

// Gives "file [id]: message", or "file: message" when the id is empty, as it is for findings about
// a file as a whole.
std::string FormatProblem(const Problem& problem) {
  return problem.file + (problem.id.empty() ? "" : " [" + problem.id + "]") + ": " + problem.message;
}

}  // namespace plumbelle::content
