/*
 * Turns an item's custom data JSON into optional texts and reads numbers out of them only when
 * asked. ParseElementExtraData fills the record through TextField; GetLevel and GetReward later
 * pass the stored tier and reward to ParseNumberText, so a bad number is logged on each call, not
 * at load. Drop tables form a list searched by name, and ItemRewardText builds on GetReward.
 */
#include "core/element_info.h"

#include <nlohmann/json.hpp>

#include "core/core_utils.h"
#include "core/json_reader.h"
#include "engine/log/log.h"

namespace plumbelle {

namespace {
using nlohmann::json;

// A missing key and a JSON null both give nullopt silently; a wrong type is logged first. Numbers
// keep their JSON spelling, so 3 becomes "3" and 2.5 becomes "2.5".
std::optional<std::string> TextField(const json& obj, const char* key, std::string_view itemId) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  log::Error("Custom data of \"" + std::string(itemId) + "\": \"" + key + "\" is neither text nor number; ignored");
  return std::nullopt;
}

int ParseNumberText(const std::optional<std::string>& text, int whenMissing, std::string_view field,
                    const std::string& itemId) {
  // An empty text counts as missing: it gives the fallback without a log line.
  if (!text || text->empty()) return whenMissing;
  if (const auto value = ParseDecimal(*text)) return *value;
  log::Error("The " + std::string(field) + " \"" + *text + "\" of item \"" + itemId +
             "\" is not a whole number; read as " + std::to_string(whenMissing));
  return whenMissing;
}
}  // namespace

std::optional<ElementExtraData> ParseElementExtraData(std::string_view text, std::string_view itemId) {
  auto read = ReadJson<json>(text);
  // The backend may hand the object over wrapped in a JSON string.
  if (read && read.value->is_string()) read = ReadJson<json>(read.value->get<std::string>());
  // Only one layer of string wrapping is removed above, so an object wrapped twice is still a
  // string here and is rejected.
  if (!read || !read.value->is_object()) {
    log::Error("Custom data of \"" + std::string(itemId) + "\" is not a JSON object; the item has none");
    return std::nullopt;
  }
  const json& root = *read.value;
  ElementExtraData data;
  data.tier = TextField(root, "tier", itemId);
  data.gems_speedup = TextField(root, "gems_speedup", itemId);
  data.cooldown_timer = TextField(root, "cooldown_timer", itemId);
  data.spawns_to_cooldown = TextField(root, "spawns_to_cooldown", itemId);
  data.reward = TextField(root, "reward", itemId);
  if (const auto it = root.find("linked_tables"); it != root.end() && !it->is_null()) {
    if (it->is_array()) {
      std::vector<std::string> tables;
      // Entries that are not strings are dropped silently: ["a", 5] gives {"a"}, and [] gives a
      // present but empty list.
      for (const auto& name : *it)
        if (name.is_string()) tables.push_back(name.get<std::string>());
      data.linked_tables = std::move(tables);
    } else {
      log::Error("Custom data of \"" + std::string(itemId) + "\": linked_tables is not a list; ignored");
    }
  }
  return data;
}

int ElementInfo::GetLevel() const {
  if (!elementExtraData) return 1;
  return ParseNumberText(elementExtraData->tier, 1, "tier", id);
}

int ElementInfo::GetReward() const {
  if (!elementExtraData) return 0;
  return ParseNumberText(elementExtraData->reward, 0, "reward", id);
}

// The pointer leads into the dropTables vector, so a later AddDropTable may move the storage and
// leave it dangling.
const DropTable* ElementInfo::FindDropTable(std::string_view tableName) const {
  if (!dropTables) return nullptr;
  for (const auto& named : *dropTables)
    if (named.name == tableName) return &named.table;
  return nullptr;
}

void ElementInfo::AddDropTable(std::string tableName, DropTable table) {
  if (!dropTables) dropTables.emplace();
  if (FindDropTable(tableName)) return;
  dropTables->push_back({std::move(tableName), std::move(table)});
}

std::string GainText(int amount) { return "+" + std::to_string(amount); }

std::string CountText(int count) { return "×" + std::to_string(count); }

std::string ItemRewardText(const ElementInfo* item, int count) {
  // A null item or one that is not consumable is worth 0 and falls back to the count. With count
  // 3, a consumable whose reward is "5" gives "+15"; one without a reward gives "×3".
  const int worth = item && item->isConsumable ? item->GetReward() : 0;
  return worth > 0 ? GainText(worth * count) : CountText(count);
}

}  // namespace plumbelle
