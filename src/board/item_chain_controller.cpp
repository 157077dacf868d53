/*
 * Turns the item a player asks about into the pictures of its info panel, reading the player data
 * without changing it. Present picks the parts by item type: Chain walks the item's levels against
 * the list of seen items, and Creates reads a drop table, for mystery boxes the one
 * MysteryTableName names.
 */
#include "board/item_chain_controller.h"

#include <algorithm>

#include "engine/log/log.h"

namespace plumbelle {

std::string ItemChainController::MysteryTableName(ElementKey key, int level) {
  switch (key) {
    case ElementKey::YellowMysteryBox:
      // Levels beyond the last yellow table reuse it; red and green names take the level as it is.
      // An empty name means the key has no table of its own.
      return "yellow_mystery_box_explevel_" + std::to_string(std::min(level, kYellowBoxLastTable));
    case ElementKey::RedMysteryBox: return "red_mystery_box_explevel_" + std::to_string(level);
    case ElementKey::GreenMysteryBox: return "green_mystery_box_explevel_" + std::to_string(level);
    default: return {};
  }
}

ItemChainView ItemChainController::Present(const ItemChainModel& model) const {
  ItemChainView view;
  view.title = model.title;
  switch (model.type) {
    case ItemInfoType::Item:
    case ItemInfoType::Miscellaneous:
      view.chain = Chain(model);
      break;
    case ItemInfoType::Source:
      view.chain = Chain(model);
      // A source at level 3 shows only its chain; from level 4 it also shows what it creates.
      view.showCreates = model.level >= 4;
      if (view.showCreates) view.creates = Creates(model);
      break;
    case ItemInfoType::Crate:
    case ItemInfoType::Box:
      view.boxPicture = _playerData.TryGetItemSpriteByKey(model.key, model.level).value_or("");
      view.showCreates = true;
      view.creates = Creates(model);
      break;
    case ItemInfoType::StoreLevel:
    case ItemInfoType::Settings:
      break;
  }
  return view;
}

std::vector<ChainSlot> ItemChainController::Chain(const ItemChainModel& model) const {
  std::vector<ChainSlot> chain;
  const GameState& state = _playerData.GetCurrentState();
  // Null when nothing has been recorded as seen, which leaves each slot without a picture.
  const std::vector<std::string>* seen =
      state.extraData && state.extraData->unlockedElementsList ? &*state.extraData->unlockedElementsList : nullptr;
  const GameSettings& settings = _playerData.GetCurrentGameSettings();
  const int last = std::min(model.maxLevel, kMaxChain);
  for (int level = 1; level <= last; ++level) {
    // Level 2 of 3 gives three slots with only the second marked as current. An unseen level keeps
    // its slot, just without a picture.
    ChainSlot slot{level, {}, level == model.level};
    const ElementInfoPtr entry = settings.FindInfoWithKeyLevel(model.key, level);
    const bool wasSeen = entry && seen && std::find(seen->begin(), seen->end(), entry->id) != seen->end();
    if (wasSeen) slot.picture = _playerData.TryGetItemSpriteByKey(model.key, level).value_or("");
    chain.push_back(slot);
  }
  return chain;
}

std::vector<std::string> ItemChainController::Creates(const ItemChainModel& model) const {
  std::vector<std::string> pictures;
  const GameSettings& settings = _playerData.GetCurrentGameSettings();
  const ElementInfoPtr entry = settings.FindInfoWithKeyLevel(model.key, model.level);
  if (!entry || !entry->dropTables || entry->dropTables->empty()) return pictures;
  // The first table is the default and stays in use unless a mystery box's named table is found.
  const DropTable* table = &entry->dropTables->front().table;
  if (model.elementData && model.elementData->mysteryData) {
    const std::string name = MysteryTableName(model.key, model.elementData->mysteryData->level);
    if (!name.empty()) {
      if (const DropTable* named = entry->FindDropTable(name)) {
        table = named;
      } else {
        log::Warning("The chain of " + entry->id + " has no table " + name + "; its first table shows");
      }
    }
  }
  for (const DropTableEntry& drop : *table) {
    // The limit counts pictures added, not entries read: an unknown id is skipped without using up
    // a place, while a known item lacking a picture takes one with an empty string.
    if (static_cast<int>(pictures.size()) >= kMaxCreates) break;
    const ElementInfoPtr item = settings.FindElementWithId(drop.itemId);
    if (!item) continue;
    pictures.push_back(_playerData.TryGetItemSpriteByKey(item->key, item->GetLevel()).value_or(""));
  }
  return pictures;
}

}  // namespace plumbelle
