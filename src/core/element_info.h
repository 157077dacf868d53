// One entry of the item catalogue: a family at a level, with its flags, random tables and source tuning.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/element_key.h"
#include "core/settings_tables.h"

namespace plumbelle {

// The catalogue item's custom data. Every field may be missing; numbers travel as texts.
struct ElementExtraData {
  std::optional<std::string> tier;
  std::optional<std::vector<std::string>> linked_tables;
  std::optional<std::string> gems_speedup;
  std::optional<std::string> cooldown_timer;
  std::optional<std::string> spawns_to_cooldown;
  std::optional<std::string> reward;
};

// Reads custom data from its JSON text. Texts are taken as they are; a number is accepted and written as text.
// Returns none (and logs an error) when the text is not a JSON object.
std::optional<ElementExtraData> ParseElementExtraData(std::string_view json, std::string_view itemId);

// A random table in the order the backend listed it: item id -> weight.
struct DropTableEntry {
  std::string itemId;
  std::uint32_t weight = 0;
  bool operator==(const DropTableEntry&) const = default;
};
using DropTable = std::vector<DropTableEntry>;

struct NamedDropTable {
  std::string name;
  DropTable table;
};
// An entry's random tables, in the order they were attached.
using DropTables = std::vector<NamedDropTable>;

class ElementInfo {
 public:
  ElementKey key = ElementKey::ToolBox;
  bool isSource = false;
  bool isConsumable = false;
  std::optional<ElementExtraData> elementExtraData;
  std::string id;
  std::string name;
  std::string description;
  std::vector<std::string> tags;  // declared by the content, not read by the game
  std::map<std::string, std::uint32_t> prices;
  std::optional<DropTables> dropTables;
  std::int32_t maxLevel = 0;
  bool isBox = false;
  bool isCrate = false;
  // Hand-over values the board writes just before it places a queued item; read by the spawn that follows.
  std::int32_t OnPlayerLevelReceived = 0;
  std::optional<MysteryBoxLevel> mysteryBoxLevel;
  std::string crateLinkedTable;
  // Source tuning as texts ("4", "2100", "40" unless the catalogue gives all three).
  std::string gems_speedup;
  std::string cooldown_timer;
  std::string spawns_to_cooldown;
  bool isPiggyBank = false;

  // The level within the family: the tier text, 1 when there is none; a bad text is logged and read as 1.
  int GetLevel() const;
  // The amount a collected item adds to its resource: 0 when there is none; a bad text is logged and read as 0.
  int GetReward() const;

  // The random table of that name, or null.
  const DropTable* FindDropTable(std::string_view tableName) const;
  // Stores a random table under its name, creating the table map when there is none; a name already held
  // keeps its first table.
  void AddDropTable(std::string tableName, DropTable table);
};

using ElementInfoPtr = std::shared_ptr<ElementInfo>;

// What a reward is worth, written the same way under its picture on every screen: what adds to a counter says
// how much ("+12": gems, experience, and collectables such as coins and energy, which pay when collected), any
// other item says how many ("×1").
std::string GainText(int amount);
std::string CountText(int count);
// `count` pieces of the catalogue item `item` as a reward: what they pay when collected, else how many.
std::string ItemRewardText(const ElementInfo* item, int count);

}  // namespace plumbelle
