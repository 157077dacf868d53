// One item of the backend's item catalogue, as the backend hands it over (before it becomes an ElementInfo).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plumbelle {

struct CatalogItem {
  std::string ItemId;
  std::string ItemClass;  // the family name, for example "Bakery"
  std::string DisplayName;
  std::string Description;
  std::vector<std::string> Tags;                         // "box", "crate", "piggybank"
  std::optional<std::uint32_t> ConsumableUsageCount;     // absent: not consumable
  std::map<std::string, std::uint32_t> VirtualCurrencyPrices;
  std::optional<std::string> CustomData;                 // JSON text; absent when the item has none
};

}  // namespace plumbelle
