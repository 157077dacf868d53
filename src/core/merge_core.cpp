// Merge, swap and reveal rules, and the board searches they need.
#include "core/merge_core.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace plumbelle {

namespace {
// Settles a drop of one item on another. CheckMergeCondition names the outcome, and MergeElements
// then swaps, merges or leaves the board alone. The board is kept twice, as a list of items and as
// a grid of board ids, and a change to one must be matched in the other, because cells lead to
// items only through those ids. Init has to run first, since the board and settings pointers are
// null until then. Listeners hear of a merge in steps: the removal, the reveals, the spawned items
// and last the merge itself.
constexpr int kExperienceFromLevel = 3;  // merges above this level drop an experience item

// While the tutorial runs only its scripted merges are allowed; each is known by the cell its target was born in.
bool IsScriptedTutorialMerge(int step, const ElementData& target) {
  // The cell of birth stays the same when the target is moved, so the script still recognises it.
  // Steps not listed allow no merge.
  const CellIndex parent{target.parentX, target.parentY};
  switch (step) {
    case 3: return parent == CellIndex{3, 1};
    case 4: return parent == CellIndex{4, 1};
    case 5: return parent == CellIndex{3, 0};
    case 7: return parent == CellIndex{2, 0};
    default: return false;
  }
}

}  // namespace

// Both references are kept, so the random source and the tutorial progress must outlive the
// engine. The timers live in the factory, and Init reads them back from there.
MergeCore::MergeCore(Random& random, const ITutorialProgress& tutorial, ItemTimers timers)
    : _elementFactory(timers), _random(random), _tutorial(tutorial) {}

void MergeCore::Init(GameBoardState& gameBoardState, ISettings& settings) {
  _gameBoardState = &gameBoardState;
  _settings = &settings;
  // These are copies of the grid's size. The bounds checks and cell searches use them, so they go
  // stale if the board changes size without another Init.
  xMatrixDim = gameBoardState.tableIds.Columns();
  yMatrixDim = gameBoardState.tableIds.Rows();
  const ItemTimers& timers = _elementFactory.Timers();
  if (timers.scheduler || timers.clock) {
    for (const auto& element : gameBoardState.elements)
      if (element) element->AttachTimers(timers);
  }
}

bool MergeCore::TutorialFinished() const { return _tutorial.IsTutorFinished(); }

// The order of the tests decides which result is reported: disabled, bubble, same cell and hidden
// are looked at only for a pair that matches by family and level.
MergeResult MergeCore::CheckMergeCondition(const ElementData& from, const ElementData& to, int step) const {
  if (!TutorialFinished()) {
    return IsScriptedTutorialMerge(step, to) ? MergeResult::success : MergeResult::errorSwappedWithDisabled;
  }
  // A different family, a different level, the top level and a crate all take the same way out: a
  // swap if the target is enabled. Two items of level 5 with a maxLevel of 5 therefore change
  // places instead of merging.
  const bool mergeable = from.key == to.key && from.level == to.level && from.level < to.maxLevel &&
                         from.key != ElementKey::Crate;
  if (!mergeable) return to.status == ElementStatus::enabled ? MergeResult::swapped : MergeResult::errorSwappedWithDisabled;
  // Only the dragged item is refused for being disabled. A disabled target passes, which is how a
  // revealed item is freed: drop its match on it.
  if (from.status == ElementStatus::disabled) return MergeResult::errorMergeDisabled;
  if (from.isBubble || to.isBubble) return MergeResult::errorMergeBubble;
  // One cell for both means the item was dropped on itself. Merging it would consume the very item
  // that is to be raised.
  if (from.xIndex == to.xIndex && from.yIndex == to.yIndex) return MergeResult::errorTryToClone;
  if (from.status == ElementStatus::hidden || to.status == ElementStatus::hidden) return MergeResult::errorMergeHidden;
  return MergeResult::success;
}

// Pairs are ordered, so (a, b) and (b, a) can differ: with a disabled item at 0 and its enabled
// match at 1, (0, 1) is refused and (1, 0) is found. The pointers are dereferenced unchecked and
// must not be null.
std::optional<std::pair<std::size_t, std::size_t>> MergeCore::FindMergeablePair(
    std::span<const ElementData* const> items) const {
  const auto merges = [&](std::size_t a, std::size_t b) {
    return a != b && CheckMergeCondition(*items[a], *items[b], 0) == MergeResult::success;
  };
  if (!TutorialFinished()) {
    // The tutorial's scripted merges ignore family and level: every pair is a candidate.
    for (std::size_t a = 0; a < items.size(); ++a)
      for (std::size_t b = 0; b < items.size(); ++b)
        if (merges(a, b)) return std::pair{a, b};
    return std::nullopt;
  }
  // Items that can never merge by a drop are left out; the rest sorted by family, level and list position,
  // so each item's partners are the run of equal family and level it sits in, in list order.
  struct Candidate {
    std::uint32_t group;
    std::uint32_t index;
    bool operator<(const Candidate& o) const { return group != o.group ? group < o.group : index < o.index; }
  };
  std::vector<Candidate> candidates;
  candidates.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ElementData& e = *items[i];
    // CheckMergeCondition refuses these on either side. Disabled items stay in, as they can still
    // be targets.
    if (e.status == ElementStatus::hidden || e.isBubble || e.key == ElementKey::Crate) continue;
    // The family goes in the high 16 bits and the level in the low 16, so family value 2 at level
    // 3 gives 0x20003. Should larger values ever share a group, the full check in merges still
    // tells them apart.
    const auto group = static_cast<std::uint32_t>(static_cast<std::int32_t>(e.key)) << 16 ^
                       static_cast<std::uint32_t>(e.level & 0xFFFF);
    candidates.push_back({group, static_cast<std::uint32_t>(i)});
  }
  std::sort(candidates.begin(), candidates.end());
  // Where each item's run begins and ends, by list position.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runOf(items.size(), {0, 0});
  // Groups A, A, B give the runs [0, 2), [0, 2) and [2, 3). Items left out above keep the empty
  // run {0, 0} and are never tried as the dragged item.
  for (std::size_t begin = 0; begin < candidates.size();) {
    std::size_t end = begin + 1;
    while (end < candidates.size() && candidates[end].group == candidates[begin].group) ++end;
    for (std::size_t k = begin; k < end; ++k)
      runOf[candidates[k].index] = {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)};
    begin = end;
  }
  // Walks the list order, not the sorted order, so the earliest possible dragged item wins.
  for (std::size_t a = 0; a < items.size(); ++a) {
    const auto [begin, end] = runOf[a];
    for (std::uint32_t k = begin; k < end; ++k)
      if (merges(a, candidates[k].index)) return std::pair{a, static_cast<std::size_t>(candidates[k].index)};
  }
  return std::nullopt;
}

MergeResult MergeCore::MergeElements(const ElementPtr& fromItem, const ElementPtr& toItem, int step,
                                     MergedElement* record) {
  // Either argument may refer into the board's own list, which the merge edits: hold both items.
  const ElementPtr fromElementData = fromItem;
  const ElementPtr toElementData = toItem;
  ElementData& from = *fromElementData;
  const ElementData& to = *toElementData;
  const MergeResult result = CheckMergeCondition(from, to, step);
  if (result == MergeResult::swapped) {
    SwapElements(from, *toElementData);
    return result;
  }
  if (result != MergeResult::success) return result;

  // The copy must be taken here, before the dragged item is overwritten with the target's data.
  MergedElement merge{fromElementData, from.Clone(), toElementData, nullptr};
  BoardGrid& grid = _gameBoardState->tableIds;
  // Has to come before SetElement, after which the item's indices name the target's cell and the
  // old cell could no longer be cleared.
  if (grid.Contains(from.xIndex, from.yIndex)) grid(from.xIndex, from.yIndex) = kEmptyCell;
  ConsumeElement(toElementData);
  from.SetElement(to);
  // The target may have been disabled, and the merged item must not take that over.
  from.status = ElementStatus::enabled;
  from.IncrementLevel();

  // Looked up after the level went up, so the source flag, the tuning and any bubble copy belong
  // to the new level.
  const ElementInfoPtr info = _settings->FindInfoWithKeyLevel(from.key, from.level);
  if (info) {
    from.isSource = info->isSource;
    from.isCoolingDown = false;
    ApplySourceTuning(from, *info);
  }
  if (from.isSource) from.SpeedUpTimer();
  CheckRevealHiddenNeighbors(from);
  // The merged item must be in the grid before anything spawns. Otherwise its cell would count as
  // empty and its board id as free, and the experience item could be given both.
  if (grid.Contains(from.xIndex, from.yIndex)) grid(from.xIndex, from.yIndex) = from.boardId;

  ElementPtr bubble;
  // The level is the new one: two items of level 3 make a 4 and drop experience, two of level 2
  // make a 3 and do not.
  if (from.level > kExperienceFromLevel && !from.isConsumable) {
    // On a full board nothing is spawned and no event is raised, but the merge still stands.
    if (auto experience = SpawnExpElement(from.xIndex, from.yIndex)) _spawned.OnNext(experience);
    if (!from.isSource && info && _settings->CheckBubbleSpawningProbability(from.level)) {
      bubble = SpawnDuplicateElement(*info, from.xIndex, from.yIndex);
      if (bubble) _spawned.OnNext(bubble);
    }
  }
  merge.bubble = bubble;
  if (record) *record = merge;
  _merged.OnNext(merge);
  return result;
}

// The dragged item takes the target's cell, and the target moves to a free cell searched for from
// there, which need not be the one the dragged item left. No event is raised.
void MergeCore::SwapElements(ElementData& from, ElementData& to) {
  BoardGrid& grid = _gameBoardState->tableIds;
  // Freed before the search below, so that there is a cell for the target even on a full board.
  if (grid.Contains(from.xIndex, from.yIndex)) grid(from.xIndex, from.yIndex) = kEmptyCell;
  if (grid.Contains(to.xIndex, to.yIndex)) grid(to.xIndex, to.yIndex) = from.boardId;
  from.xIndex = to.xIndex;
  from.yIndex = to.yIndex;
  const CellIndex free = FindNearestEmptyPos({to.xIndex, to.yIndex});
  if (free.IsNone()) return;  // only when both lay in one cell, which the board never asks for
  to.xIndex = free.x;
  to.yIndex = free.y;
  grid[free] = to.boardId;
}

// The item leaves both grid and list before the event, so listeners see the board without it. It
// keeps its indices, which still tell where it lay.
void MergeCore::ConsumeElement(const ElementPtr& element) {
  // The caller may pass a reference into the board's own list: hold the item while it is erased from it.
  const ElementPtr elementData = element;
  BoardGrid& grid = _gameBoardState->tableIds;
  if (grid.Contains(elementData->xIndex, elementData->yIndex)) grid(elementData->xIndex, elementData->yIndex) = kEmptyCell;
  std::erase(_gameBoardState->elements, elementData);
  elementData->StopCoolDownTicker();
  _removed.OnNext(elementData);
}

// Covers the eight cells around the item, in a fixed order that is also the order of the reveal
// events. A revealed item does not reveal its own neighbours.
void MergeCore::CheckRevealHiddenNeighbors(const ElementData& searchElement) {
  const int x = searchElement.xIndex;
  const int y = searchElement.yIndex;
  CheckRevealHiddenElement(x - 1, y + 1);
  CheckRevealHiddenElement(x, y + 1);
  CheckRevealHiddenElement(x + 1, y + 1);
  CheckRevealHiddenElement(x - 1, y - 1);
  CheckRevealHiddenElement(x, y - 1);
  CheckRevealHiddenElement(x + 1, y - 1);
  CheckRevealHiddenElement(x - 1, y);
  CheckRevealHiddenElement(x + 1, y);
}

void MergeCore::CheckRevealHiddenElement(int xIndex, int yIndex) {
  // Neighbours of an edge cell fall outside the board: for (0, 0) that is five of the eight.
  if (xIndex < 0 || yIndex < 0 || xIndex >= xMatrixDim || yIndex >= yMatrixDim) return;
  const int boardId = _gameBoardState->tableIds(xIndex, yIndex);
  if (boardId == kEmptyCell) return;
  const ElementPtr element = FindElementWithBoardId(boardId);
  if (!element || element->status != ElementStatus::hidden) return;
  // Hidden goes to disabled, not enabled: the item can now be a merge target but cannot yet be
  // dragged into a merge.
  element->status = ElementStatus::disabled;
  _revealed.OnNext(element);
}

// Raises no event; MergeElements does that. The parent is the cell of the merge, not the one the
// item lands in.
ElementPtr MergeCore::SpawnExpElement(int xIndex, int yIndex) {
  const CellIndex cell = FindNearestEmptyPos({xIndex, yIndex});
  if (cell.IsNone()) return nullptr;
  auto experience = _elementFactory.CreateExpElement(FindFreeBoardId());
  experience->xIndex = cell.x;
  experience->yIndex = cell.y;
  experience->parentX = xIndex;
  experience->parentY = yIndex;
  experience->spawnSourceType = SpawnSourceType::FromAnotherElement;
  AddToBoard(experience);
  return experience;
}

ElementPtr MergeCore::SpawnDuplicateElement(const ElementInfo& elementInfo, int xIndex, int yIndex) {
  const CellIndex cell = FindNearestEmptyPos({xIndex, yIndex});
  if (cell.IsNone()) return nullptr;
  auto bubble = _elementFactory.CreateElementByKey(elementInfo, FindFreeBoardId());
  bubble->xIndex = cell.x;
  bubble->yIndex = cell.y;
  bubble->parentX = xIndex;
  bubble->parentY = yIndex;
  // The flag makes CheckMergeCondition refuse the copy as a merge partner.
  bubble->isBubble = true;
  bubble->bubbleStartTime = _elementFactory.Timers().Now();
  bubble->spawnSourceType = SpawnSourceType::FromAnotherElement;
  AddToBoard(bubble);
  return bubble;
}

CellIndex MergeCore::FindNearestEmptyPos(CellIndex startSearch) const {
  const BoardGrid& grid = _gameBoardState->tableIds;
  return CoreUtils::FindNearestNeighborWithCondition({xMatrixDim, yMatrixDim}, startSearch,
                                                     [&grid](CellIndex c) { return grid[c] == kEmptyCell; });
}

int MergeCore::FindFreeBoardId() const {
  // The lowest id below the number of cells that no cell holds, a bit for each: one word for a board of up
  // to 64 cells (the 7 × 9 board), kept in a register.
  const auto& cells = _gameBoardState->tableIds.Cells();
  if (cells.empty()) return 0;
  const auto lowestFree = [&](std::size_t firstId, std::size_t count) {
    std::uint64_t used = 0;
    // The subtraction is unsigned, so an id below firstId wraps to a huge number and fails the
    // test like one above the range. Negative ids are skipped first.
    for (const std::int32_t id : cells)
      if (id >= 0 && static_cast<std::size_t>(id) - firstId < count) used |= std::uint64_t{1} << (id - firstId);
    // Counts the set bits from the bottom: used = 0b1011 gives 2, the lowest id not taken. A full
    // word gives 64, which the caller's loop rejects before trying the next 64 ids.
    return firstId + static_cast<std::size_t>(std::countr_one(used));
  };
  for (std::size_t first = 0; first < cells.size(); first += 64) {
    const std::size_t id = lowestFree(first, std::min<std::size_t>(64, cells.size() - first));
    if (id < cells.size() && id < first + 64) return static_cast<int>(id);
  }
  return -1;
}

ElementPtr MergeCore::FindElementWithBoardId(int boardId) const {
  for (const auto& element : _gameBoardState->elements)
    if (element && element->boardId == boardId) return element;
  return nullptr;
}

// The caller must have set the cell and board id. Ids are worked out from the grid, so an item has
// to be added before the next id is asked for, or two items would share one.
void MergeCore::AddToBoard(const ElementPtr& element) {
  _gameBoardState->elements.push_back(element);
  BoardGrid& grid = _gameBoardState->tableIds;
  if (grid.Contains(element->xIndex, element->yIndex)) grid(element->xIndex, element->yIndex) = element->boardId;
}

// Compares the object itself, not its board id, because ids are handed out again after a removal.
bool MergeCore::IsOnBoard(const ElementData& element) const {
  return std::any_of(_gameBoardState->elements.begin(), _gameBoardState->elements.end(),
                     [&element](const ElementPtr& e) { return e.get() == &element; });
}

}  // namespace plumbelle
