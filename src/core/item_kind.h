// The kind of an item, by its family alone: what the item info bar offers for it (a plain item sells, a source
// speeds up, a box opens) and what the item chain popup shows.
#pragma once

#include <cstdint>

#include "core/element_key.h"

namespace plumbelle {

enum class ItemInfoType : std::int32_t {
  Item = 0,
  Miscellaneous = 1,
  Source = 2,
  Crate = 3,
  Box = 4,
  StoreLevel = 5,
  Settings = 6,
};

constexpr ItemInfoType ReturnType(ElementKey key) {
  switch (key) {
    case ElementKey::ToolBox: case ElementKey::Bakery: case ElementKey::Supermarket: case ElementKey::ShoppingBag:
    case ElementKey::Electricity: case ElementKey::Hobbies: case ElementKey::Satellite:
      return ItemInfoType::Source;
    case ElementKey::Tool: case ElementKey::Cleaning: case ElementKey::Cafe: case ElementKey::Fruits:
    case ElementKey::Garden: case ElementKey::Groceries: case ElementKey::Clothes: case ElementKey::Accessories:
    case ElementKey::Lights: case ElementKey::Technology: case ElementKey::Electronics: case ElementKey::Art:
    case ElementKey::Sports:
      return ItemInfoType::Item;
    case ElementKey::Energy: case ElementKey::Gold: case ElementKey::Gem: case ElementKey::Exps:
      return ItemInfoType::Miscellaneous;
    case ElementKey::EnergyChest: case ElementKey::YellowMysteryBox: case ElementKey::RedMysteryBox:
    case ElementKey::GreenMysteryBox: case ElementKey::PiggyBank:
      return ItemInfoType::Box;
    case ElementKey::FoodCrate: case ElementKey::ToolCrate: case ElementKey::TruckCrate: case ElementKey::Crate:
      return ItemInfoType::Crate;
    default:
      return ItemInfoType::Settings;
  }
}

}  // namespace plumbelle
