// Spawning from sources and boxes, placement of new items, and taking items for orders.
#include <numeric>

#include "core/merge_core.h"
#include "engine/log/log.h"

namespace plumbelle {

namespace {
// Puts new items on the board and takes items off it for orders. A tap goes through
// SpawnFromSource, which finds a cell, picks a drop table and an entry, places the item, counts
// the tap and removes a spender that is used up. Starting items and sets go through
// SpawnElementWithStatus, which also prepares box data and source tuning. Both paths rely on the
// board and settings bound by Init, and both enter the item in grid and list before raising the
// spawn event.
constexpr std::string_view kTutorialSpawnId = "cafe1_croissant";
const CellIndex kQueueParentCell{3, -1};  // below the bottom row's fourth cell

// The last of the entry's tables whose name ends with the experience-level suffix of `level`.
std::string MysteryBoxTableFor(const ElementInfo& info, int level) {
  if (!info.dropTables) return {};
  // The prefix in front of the number keeps levels apart: the suffix for level 2 matches a name
  // ending in "explevel_2" but not one ending in "explevel_12".
  const std::string suffix = std::string(MergeCore::explevelPrefix) + std::to_string(level);
  std::string found;
  for (const auto& named : *info.dropTables)
    if (named.name.ends_with(suffix)) found = named.name;
  return found;
}
}  // namespace

bool MergeCore::SpawnFromSource(const ElementPtr& sourceItem, int /*playerLevel*/, bool tutorial) {
  // The argument may refer into the board's own list, which grows below and may lose the spender: hold it.
  const ElementPtr source = sourceItem;
  ElementData& spender = *source;
  // Checked before anything changes, so a tap on a full board costs the spender nothing from its
  // count.
  const CellIndex cell = FindNearestEmptyPos({spender.xIndex, spender.yIndex});
  if (cell.IsNone()) return false;
  const ElementInfoPtr entry = _settings->FindInfoWithKeyLevel(spender.key, spender.level);
  if (!entry || !entry->dropTables || entry->dropTables->empty()) return false;

  const DropTable* table = &entry->dropTables->front().table;
  if (entry->isBox) {
    // Mystery data takes precedence over the crate's table, even when its own name is empty; an
    // empty name leaves the first table in use.
    const std::string& named = spender.mysteryData ? spender.mysteryData->linkedTable : spender.crateLinkedTable;
    if (!named.empty()) {
      if (const DropTable* linked = entry->FindDropTable(named)) {
        table = linked;
      } else {
        log::Warning("Item \"" + entry->id + "\" has no table \"" + named + "\"; it spawns from its first table");
      }
    }
  }
  // For a box the weights are numbers of items, and their sum is how many it gives in all.
  const std::uint64_t total = std::accumulate(table->begin(), table->end(), std::uint64_t{0},
                                              [](std::uint64_t sum, const DropTableEntry& e) { return sum + e.weight; });

  ElementInfoPtr chosen;
  if (entry->isBox) {
    chosen = SearchElementToSpawnFromBox(spender, total, *table);
  } else if (!table->empty()) {
    // Draws a row of the table by its position; the weights play no part for an ordinary source.
    const int k = _random.Next(static_cast<int>(table->size()));
    chosen = _settings->FindElementWithId((*table)[k].itemId);
  }
  // Reached with a used-up box, an empty table or an item id the settings do not know. The count
  // is still untouched.
  if (!chosen) return false;
  // The replacement comes after the normal choice, so a source that could give nothing gives
  // nothing in the tutorial either.
  if (tutorial) {
    chosen = _settings->FindElementWithId(kTutorialSpawnId);
    if (!chosen) {
      log::Error("The tutorial item \"" + std::string(kTutorialSpawnId) + "\" is missing from the catalogue");
      return false;
    }
  }

  auto spawned = _elementFactory.CreateElementByKey(*chosen, FindFreeBoardId());
  // What a crate gives starts disabled and has to be freed by merging. A piggy bank is excepted
  // even when its entry is marked as a crate.
  spawned->status = entry->isCrate && !entry->isPiggyBank ? ElementStatus::disabled : ElementStatus::enabled;
  spawned->xIndex = cell.x;
  spawned->yIndex = cell.y;
  spawned->parentX = spender.xIndex;
  spawned->parentY = spender.yIndex;
  spawned->spawnSourceType = SpawnSourceType::FromAnotherElement;
  AddToBoard(spawned);

  ++spender.elementSpawnedCount;
  const auto count = static_cast<std::int64_t>(spender.elementSpawnedCount);
  const auto size = static_cast<std::int64_t>(total);
  if (tutorial) {
    if (entry->isBox && count == size) ConsumeElement(source);
  } else {
    // With weights 3 and 2 the total is 5, so the fifth item raises the count to 5 and the spender
    // leaves the board.
    if ((entry->isBox || entry->isCrate || entry->isPiggyBank) && count >= size) ConsumeElement(source);
    // The board check keeps a spender already removed by the line above from being consumed, and
    // reported, a second time.
    if (entry->key == ElementKey::Satellite && count >= spender.spawnsToCooldown && IsOnBoard(spender)) {
      ConsumeElement(source);
    }
  }
  // Raised after the spender is dealt with, so on its last item listeners hear of the removal
  // before the spawn.
  _spawned.OnNext(spawned);
  return true;
}

// A box gives its items in table order, not at random. With weights 2 and 3, counts 0 and 1 give
// the first entry, 2 to 4 the second, and 5 gives null. An entry of weight 0 is passed over.
ElementInfoPtr MergeCore::SearchElementToSpawnFromBox(const ElementData& source, std::uint64_t totalElements,
                                                      const DropTable& table) const {
  const auto spawned = static_cast<std::int64_t>(source.elementSpawnedCount);
  if (spawned >= static_cast<std::int64_t>(totalElements)) return nullptr;
  std::int64_t sum = 0;
  for (const auto& entry : table) {
    sum += entry.weight;
    if (spawned < sum) return _settings->FindElementWithId(entry.itemId);
  }
  return nullptr;
}

// The cell is not checked here: if it were taken, the grid would lose the id of the item lying
// there.
ElementPtr MergeCore::SpawnElementWithStatus(const ElementInfo& info, int x, int y, ElementStatus status,
                                             SpawnSourceType spawnSourceType) {
  auto element = _elementFactory.CreateElementByKey(info, FindFreeBoardId());
  element->xIndex = x;
  element->yIndex = y;
  element->status = status;
  element->spawnSourceType = spawnSourceType;
  if (spawnSourceType == SpawnSourceType::FromNowhere) {
    element->parentX = x;
    element->parentY = y;
  } else if (spawnSourceType == SpawnSourceType::FromBottom) {
    element->parentX = kQueueParentCell.x;
    element->parentY = kQueueParentCell.y;
  }
  if (info.isBox) {
    if (IsMysteryBoxFamily(info.key)) {
      auto mystery = std::make_shared<MysteryData>(_elementFactory.Timers());
      mystery->isLocked = true;
      mystery->isUnlocking = false;
      mystery->level = info.OnPlayerLevelReceived;
      // The table is fixed when the box is created, and SpawnFromSource later looks it up by this
      // name. An empty name means its first table.
      mystery->linkedTable = MysteryBoxTableFor(info, info.OnPlayerLevelReceived);
      if (info.mysteryBoxLevel) {
        mystery->cooldown = info.mysteryBoxLevel->cooldown;
        mystery->gemsToSpeedUp = info.mysteryBoxLevel->gems_to_speedup;
      }
      element->mysteryData = std::move(mystery);
    }
    if (info.key == ElementKey::Crate || info.key == ElementKey::PiggyBank) element->crateLinkedTable = info.crateLinkedTable;
  }
  // Tuned before the item is added and announced, so listeners receive it complete.
  if (info.isSource) ApplySourceTuning(*element, info);
  AddToBoard(element);
  _spawned.OnNext(element);
  return element;
}

// The parent becomes the item's own cell, and that is the cell the scripted tutorial merges
// compare.
ElementPtr MergeCore::SpawnInitElement(const ElementInfo& elementInfo, int posX, int posY, ElementStatus status) {
  return SpawnElementWithStatus(elementInfo, posX, posY, status, SpawnSourceType::FromNowhere);
}

ElementPtr MergeCore::SpawnElementSet(const ElementInfo& info, int count, ElementStatus status,
                                      SpawnSourceType spawnSourceType) {
  if (count <= 0) return nullptr;
  int placed = 0;
  const BoardGrid& grid = _gameBoardState->tableIds;
  // The top row has the highest y. If 3 items are asked for and 2 cells are empty, both are filled
  // and the result is null.
  for (int y = yMatrixDim - 1; y >= 0; --y) {
    for (int x = 0; x < xMatrixDim; ++x) {
      if (grid(x, y) != kEmptyCell) continue;
      auto element = SpawnElementWithStatus(info, x, y, status, spawnSourceType);
      if (++placed == count) return element;
    }
  }
  return nullptr;
}

CellIndex MergeCore::FindNearestPos(float px, float py) const {
  const float half = CellSize / 2;
  for (int x = 0; x < xMatrixDim; ++x) {
    const float cx = x * CellSize;
    // Cells are half-open so that neighbours never both claim a border: x from -75 up to but not
    // including 75 is column 0, and 75 itself is column 1.
    if (px < cx - half || px >= cx + half) continue;
    for (int y = 0; y < yMatrixDim; ++y) {
      const float cy = y * CellSize;
      if (py >= cy - half && py < cy + half) return {x, y};
    }
  }
  return kNoCell;
}

void MergeCore::MoveElementToEmptyPlace(GameBoardState& gameBoard, ElementData& elementData, CellIndex foundCellIndices) {
  BoardGrid& grid = gameBoard.tableIds;
  if (!grid.Contains(foundCellIndices.x, foundCellIndices.y)) return;
  // The old cell is cleared before the new one is written; the other way round, a move to the
  // item's own cell would erase it from the grid.
  if (grid.Contains(elementData.xIndex, elementData.yIndex)) grid(elementData.xIndex, elementData.yIndex) = kEmptyCell;
  elementData.xIndex = foundCellIndices.x;
  elementData.yIndex = foundCellIndices.y;
  grid[foundCellIndices] = elementData.boardId;
}

// Stops at the first item that is null or not on the board. Those before it are already consumed
// and reported, so false does not mean an unchanged board. An item listed twice fails at its
// second turn.
bool MergeCore::ConsumeForTask(const std::vector<ElementPtr>& items) {
  // The list may be the board's own, which every removal shortens: walk a copy.
  const std::vector<ElementPtr> elements = items;
  for (const auto& element : elements) {
    if (!element || !IsOnBoard(*element)) {
      log::Error(element ? "we don't have this element on game board to consume " + std::string(ToString(element->key)) +
                               " level " + std::to_string(element->level)
                         : std::string("we don't have this element on game board to consume (no item)"));
      return false;
    }
    ConsumeElement(element);
  }
  return true;
}

}  // namespace plumbelle
