// What the item chain popup is opened with.
// Plain types: whoever opens the popup includes no UI.
#pragma once

#include <string>

#include "core/element_data.h"
#include "core/item_kind.h"
#include "screens/screen_key.h"

namespace plumbelle {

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
