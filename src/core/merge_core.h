// The board rules: merging, swapping and revealing items, experience items and bubble copies, spawning from
// sources and boxes, placement on free cells, and taking items for orders. Works on the board record and the
// settings; every change is reported through the four events, which only the engine raises.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <string_view>
#include <vector>

#include "core/core_utils.h"
#include "core/element_data.h"
#include "core/element_factory.h"
#include "core/element_info.h"
#include "core/game_board_state.h"
#include "core/game_settings.h"
#include "core/item_timers.h"
#include "core/merge_result.h"
#include "core/source_tuning.h"
#include "core/tasks_merge_core.h"
#include "engine/random/random.h"
#include "engine/rx/signal.h"
#include "core/tutorial_progress.h"

namespace plumbelle {

class MergeCore : public ITasksMergeCore {
  // Declared before the public sinks that refer to them.
  rx::Signal<ElementPtr> _spawned;
  rx::Signal<ElementPtr> _revealed;
  rx::Signal<ElementPtr> _removed;
  rx::Signal<MergedElement> _merged;

 public:
  static constexpr std::string_view explevelPrefix = "explevel_";
  static constexpr float CellSize = 150.0f;

  // `random` draws the items of ordinary sources; `tutorial` tells whether the tutorial is over;
  // `timers` is handed to every item the engine creates and to the board's items at Init.
  MergeCore(Random& random, const ITutorialProgress& tutorial, ItemTimers timers = {});

  // Binds the engine to a board and the settings and reads the board's size; also attaches the item timers to
  // every item already on the board (items read from a save). Call before anything else, again after the
  // board is rebuilt.
  void Init(GameBoardState& gameBoardState, ISettings& settings);

  // --- Merge, swap and reveal -----------------------------------------------------------------------------
  // `fromElementData` was dropped on `toElementData`; `step` is the current tutorial step. On a merge the record
  // raised by OnMergedElement is also written to `record` when one is given.
  MergeResult MergeElements(const ElementPtr& fromElementData, const ElementPtr& toElementData, int step,
                            MergedElement* record = nullptr);
  MergeResult CheckMergeCondition(const ElementData& fromElementData, const ElementData& toElementData,
                                  int step) const;
  // The merge hint's pair: the first `from` in list order with the first `to` in list order that
  // CheckMergeCondition(from, to, 0) lets merge, as indices into `items`; none when no two items merge. Items
  // are grouped by family and level first, so only items that could merge are ever compared.
  std::optional<std::pair<std::size_t, std::size_t>> FindMergeablePair(std::span<const ElementData* const> items) const;
  void SwapElements(ElementData& fromElementData, ElementData& toElementData);
  void ConsumeElement(const ElementPtr& elementData);
  void CheckRevealHiddenNeighbors(const ElementData& searchElement);
  void CheckRevealHiddenElement(int xIndex, int yIndex);
  ElementPtr SpawnExpElement(int xIndex, int yIndex);
  ElementPtr SpawnDuplicateElement(const ElementInfo& elementInfo, int xIndex, int yIndex);
  CellIndex FindNearestEmptyPos(CellIndex startSearch) const;
  int FindFreeBoardId() const;

  // --- Spawning and placement -----------------------------------------------------------------------------
  // One tap on a source, box, crate or piggy bank; true when an item was placed. Spends no energy or taps.
  bool SpawnFromSource(const ElementPtr& source, int playerLevel, bool tutorial);
  ElementInfoPtr SearchElementToSpawnFromBox(const ElementData& source, std::uint64_t totalElements,
                                             const DropTable& table) const;
  // Creates an item of the entry in the given (empty) cell and raises the spawn event.
  ElementPtr SpawnElementWithStatus(const ElementInfo& info, int x, int y, ElementStatus status,
                                    SpawnSourceType spawnSourceType);
  ElementPtr SpawnInitElement(const ElementInfo& elementInfo, int posX, int posY, ElementStatus status);
  // Places `count` items into the first empty cells, top row first and left to right; the last one placed, or
  // null when the board had fewer empty cells (those placed stay).
  ElementPtr SpawnElementSet(const ElementInfo& info, int count, ElementStatus status, SpawnSourceType spawnSourceType);
  // The cell under a point of the board's local plane (cells are CellSize wide, centred on x·CellSize,
  // y·CellSize), or (-1, -1).
  CellIndex FindNearestPos(float px, float py) const;
  void MoveElementToEmptyPlace(GameBoardState& gameBoard, ElementData& elementData, CellIndex foundCellIndices);
  bool ConsumeForTask(const std::vector<ElementPtr>& elements) override;

  // --- Events: listened to by the board, the order tracker and the tutorial; raised here only -------------
  rx::Sink<ElementPtr> OnSpawnNewElement{_spawned};
  rx::Sink<ElementPtr> OnRevealHiddenElement{_revealed};
  rx::Sink<ElementPtr> OnRemoveElement{_removed};
  // A merge by drop, raised last, after its removal, reveals and spawns.
  rx::Sink<MergedElement> OnMergedElement{_merged};

  int xMatrixDim = 0;
  int yMatrixDim = 0;

  const ElementFactory& Factory() const { return _elementFactory; }
  GameBoardState* Board() const { return _gameBoardState; }

 private:
  ElementPtr FindElementWithBoardId(int boardId) const;
  void AddToBoard(const ElementPtr& element);
  bool IsOnBoard(const ElementData& element) const;
  bool TutorialFinished() const;

  ElementFactory _elementFactory;
  GameBoardState* _gameBoardState = nullptr;
  ISettings* _settings = nullptr;
  Random& _random;
  const ITutorialProgress& _tutorial;
};

}  // namespace plumbelle
