// What the item chain popup is opened with, and the kinds of item the item info bar and the popup tell apart.
// Plain types: whoever opens the popup includes no UI.
#pragma once

#include <string>

#include "core/element_data.h"
#include "core/element_key.h"
#include "screens/screen_key.h"

namespace plumbelle {

// The kind of an item, by family alone.
enum class ItemInfoType : std::int32_t {
  Item = 0,
  Miscellaneous = 1,
  Source = 2,
  Crate = 3,
  Box = 4,
  StoreLevel = 5,
  Settings = 6,
};

ItemInfoType ReturnType(ElementKey key);

struct ItemChainModel {
  ItemInfoType type = ItemInfoType::Item;
  ElementPtr elementData;  // the board item; none when opened from an order's wanted item
  ElementKey key = ElementKey::ToolBox;
  int level = 0;
  int maxLevel = 0;
  std::string title;
};

namespace screen {
struct ItemChain {
  static constexpr const char* kName = "item chain";
  using Payload = ItemChainModel;
};
}  // namespace screen

}  // namespace plumbelle
