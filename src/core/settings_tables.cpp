/*
 * Turns each JSON text into its record in layers: a public reader names the table and its
 * top-level list, ReadTable parses the text and guards the whole fill, ReadList walks the entries
 * and a small function per record type reads the fields. Read and ReadList throw on a wrong type
 * at any depth, and ReadTable catches it, so one wrong field empties its whole table. The legal
 * pages take a separate, more lenient path in which each field is judged alone. The readers share
 * no state and can be called in any order.
 */
#include "core/settings_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <nlohmann/json.hpp>

#include "core/json_reader.h"
#include "engine/log/log.h"

namespace plumbelle {

namespace {
using nlohmann::json;

// A number that an integer field of type T can hold (a fraction is dropped on reading).
template <typename T>
bool FitsInteger(const json& value) {
  using Limits = std::numeric_limits<T>;
  // Unsigned values go first because is_number_integer is true for them as well, and one above the
  // int64 range would turn negative in the branch below.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    return v >= static_cast<std::int64_t>(Limits::min()) && v <= static_cast<std::int64_t>(Limits::max());
  }
  // The bounds are one wider than T's because the fraction is dropped: for an int32 field
  // 2147483647.5 still reads as 2147483647, while 2147483648.0 is refused.
  const double v = value.get<double>();
  return std::isfinite(v) && v > static_cast<double>(Limits::min()) - 1 && v < static_cast<double>(Limits::max()) + 1;
}

template <typename T>
bool HasJsonTypeOf(const json& value) {
  // bool has to be tested before the integers, since is_integral_v holds for it too; otherwise a
  // bool field would ask for a number and refuse true.
  if constexpr (std::is_same_v<T, bool>) {
    return value.is_boolean();
  } else if constexpr (std::is_integral_v<T>) {
    return value.is_number() && FitsInteger<T>(value);
  } else if constexpr (std::is_arithmetic_v<T>) {
    return value.is_number();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value.is_string();
  } else {
    // What remains is taken as a container: each element must pass the check for its value_type,
    // so one string among the milestones refuses the list, while an empty list passes.
    return value.is_array() && std::all_of(value.begin(), value.end(),
                                           [](const json& v) { return HasJsonTypeOf<typename T::value_type>(v); });
  }
}

// Assigns obj[key] to out when it is there and not null; a value of another JSON type throws.
template <typename T>
void Read(const json& obj, const char* key, T& out) {
  const auto it = obj.find(key);
  // A null counts as a missing key, so out keeps the value it had, normally the field's default.
  if (it == obj.end() || it->is_null()) return;
  if (!HasJsonTypeOf<T>(*it)) throw std::runtime_error(std::string("\"") + key + "\" has the wrong type or is out of range");
  out = it->get<T>();
}

template <typename Record>
void ReadList(const json& obj, const char* key, std::vector<Record>& out, void (*readRecord)(const json&, Record&)) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return;
  if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not a list");
  for (const auto& item : *it) {
    Record record;
    // A null entry still adds a record with its defaults, so the entries after it keep their
    // positions. The initial board relies on that, as its rows and columns are placed by position.
    if (!item.is_null()) {
      if (!item.is_object()) throw std::runtime_error(std::string("an entry of \"") + key + "\" is not an object");
      readRecord(item, record);
    }
    out.push_back(std::move(record));
  }
}

void ReadColumn(const json& j, InitColumnInfo& c) {
  Read(j, "column", c.column);
  Read(j, "is_box", c.is_box);
  Read(j, "is_disabled", c.is_disabled);
  Read(j, "item_id", c.item_id);
}
void ReadRow(const json& j, InitRawInfo& r) {
  Read(j, "row_id", r.row_id);
  ReadList(j, "columns", r.columns, &ReadColumn);
}
void ReadLevelProgress(const json& j, LevelProgressInfo& r) {
  Read(j, "level", r.level);
  Read(j, "exp_req", r.exp_req);
}
void ReadMysteryBoxLevel(const json& j, MysteryBoxLevel& r) {
  Read(j, "level", r.level);
  Read(j, "cooldown", r.cooldown);
  Read(j, "gems_to_speedup", r.gems_to_speedup);
}
void ReadBubble(const json& j, BubbleProbability& r) {
  Read(j, "item_level", r.item_level);
  Read(j, "probability", r.probability);
}
void ReadProduct(const json& j, ProductInfo& p) {
  Read(j, "type", p.type);
  Read(j, "element_id", p.element_id);
  Read(j, "price", p.price);
  Read(j, "name", p.name);
  Read(j, "gem_income", p.gem_income);
  Read(j, "energy_income", p.energy_income);
  Read(j, "android_sku", p.android_sku);
  Read(j, "ios_sku", p.ios_sku);
  Read(j, "isNonConsumable", p.isNonConsumable);
  // Read has no branch for enums; one would fall through to the container check and not compile.
  // The key is therefore read as a plain number and cast, and a missing key gives 0, which is
  // gems_small.
  std::int32_t key = 0;
  Read(j, "key", key);
  p.key = static_cast<MarketProductKeys>(key);
}

// Parses `text` as a JSON object and fills a fresh record with `fill`; any failure is logged and gives an
// empty record, so one bad table never takes the others down.
template <typename Record, typename Fill>
Record ReadTable(std::string_view text, std::string_view tableName, Fill fill) {
  const auto read = ReadJson<json>(text);
  if (!read) {
    log::Error("Settings table " + std::string(tableName) + " is " + read.problem + "; it stays empty");
    return Record{};
  }
  const json& root = *read.value;
  if (!root.is_object()) {
    log::Error("Settings table " + std::string(tableName) + " is not a JSON object; it stays empty");
    return Record{};
  }
  try {
    // The record is local to the try block, so when fill throws halfway the entries read so far
    // are dropped with it and the caller gets a fresh record.
    Record record;
    fill(root, record);
    return record;
  } catch (const std::exception& e) {
    log::Error("Settings table " + std::string(tableName) + " could not be read (" + e.what() + "); it stays empty");
    return Record{};
  }
}
}  // namespace

InitTableInfo ReadInitTableInfo(std::string_view text) {
  return ReadTable<InitTableInfo>(text, "init_table",
                                  [](const json& j, InitTableInfo& r) { ReadList(j, "rows", r.rows, &ReadRow); });
}

LevelProgressInfoList ReadLevelProgressInfoList(std::string_view text) {
  return ReadTable<LevelProgressInfoList>(text, "level_progress", [](const json& j, LevelProgressInfoList& r) {
    ReadList(j, "player_levels", r.player_levels, &ReadLevelProgress);
  });
}

LevelMilestones ReadLevelMilestones(std::string_view text) {
  return ReadTable<LevelMilestones>(text, "level_milestones",
                                    [](const json& j, LevelMilestones& r) { Read(j, "level_milestones", r.level_milestones); });
}

MysteryBoxLevels ReadMysteryBoxLevels(std::string_view text) {
  return ReadTable<MysteryBoxLevels>(text, "mystery_box_levels", [](const json& j, MysteryBoxLevels& r) {
    ReadList(j, "mystery_box_levels", r.mystery_box_levels, &ReadMysteryBoxLevel);
  });
}

ShopItems ReadShopItems(std::string_view text) {
  return ReadTable<ShopItems>(text, "shop_items",
                              [](const json& j, ShopItems& r) { ReadList(j, "shop_items", r.shop_items, &ReadProduct); });
}

BubbleProbabilityList ReadBubbleProbabilityList(std::string_view text) {
  return ReadTable<BubbleProbabilityList>(text, "bubble_probability", [](const json& j, BubbleProbabilityList& r) {
    ReadList(j, "bubble_probability", r.bubble_probability, &ReadBubble);
  });
}

LegalPages ReadLegalPages(std::string_view text) {
  LegalPages pages;
  // With exceptions switched off, a text that does not parse gives a discarded value, which is not
  // an object and so takes the branch below.
  const json j = json::parse(text, nullptr, false);
  if (!j.is_object()) {
    log::Error("Settings table legal_pages is not a JSON object; the shipped pages stay");
    return pages;
  }
  // The pairs carry pointers into pages, so writing through field changes the result. A field that
  // is missing, empty or not a string is passed over without a log entry and without touching the
  // other: a number under "terms" still lets a good "privacy" through.
  for (auto [key, field] : {std::pair{"terms", &pages.terms}, std::pair{"privacy", &pages.privacy}}) {
    const auto it = j.find(key);
    if (it != j.end() && it->is_string() && !it->get<std::string>().empty()) *field = it->get<std::string>();
  }
  return pages;
}

}  // namespace plumbelle
