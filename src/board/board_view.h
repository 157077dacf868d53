// The merge board as a piece of the game scene: builds the board's nodes (backing plate, cell tiles, the item
// plane with its pooled item views, the clouds and the queue slot under the board) and the controllers on
// them (GameGrid, CloudSystem). The game scene makes one and places its root node ("Board").
//
// Attach point: BoardView::Create(parentNode, dependencies) builds everything under the parent; the board
// starts on its own when the player data reports ready. Node paths: "Board/Plane/Items/Item_<boardId>",
// "Board/Plane/QueueSlot", "Board/Plane/Clouds<k>/Milestone", "Board/Cells/Cell_<x>_<y>".
#pragma once

#include <memory>
#include <optional>

#include "board/board_element.h"
#include "board/board_element_pool.h"
#include "board/board_services.h"
#include "board/cloud_system.h"
#include "board/game_grid.h"
#include "core/merge_core.h"
#include "core/tutorial_progress.h"
#include "data/shared_values.h"
#include "engine/rx/scheduler.h"
#include "engine/time/clock.h"
#include "engine/ui/image.h"

namespace plumbelle {

struct BoardDependencies {
  IBoardPlayerData& playerData;
  MergeCore& mergeCore;
  IBoardHost& host;
  IItemRequirements& itemInfoSelection;
  const ITutorialProgress& tutorial;
  SharedValues& shared;
  rx::Scheduler& scheduler;
  const Clock& clock;
  CloudLayout clouds = CloudLayout::Default();
};

class BoardView {
 public:
  static constexpr float kPadding = 12.0f;
  // The board's rectangle: seven by nine cells and a margin.
  static constexpr Vec2 kSize{7 * 150.0f + 2 * kPadding, 9 * 150.0f + 2 * kPadding};

  static std::unique_ptr<BoardView> Create(ui::Node& parent, BoardDependencies dependencies);
  ~BoardView();
  BoardView(const BoardView&) = delete;
  BoardView& operator=(const BoardView&) = delete;

  ui::Image& Root() const { return *_root; }
  ui::Node& Plane() const { return *_plane; }
  GameGrid& Grid() const { return *_grid; }
  CloudSystem& Clouds() const { return *_clouds; }
  BoardElementPool& Pool() const { return *_pool; }
  BoardElement& QueueSlot() const { return *_queueSlot; }
  // Canvas point of a cell's centre (for taps and drags in scripts), none for a cell off the board.
  std::optional<Vec2> CellCanvasCenter(int x, int y) const;

 private:
  BoardView() = default;

  ui::Image* _root = nullptr;
  ui::Node* _plane = nullptr;
  GameGrid* _grid = nullptr;
  CloudSystem* _clouds = nullptr;
  BoardElement* _queueSlot = nullptr;
  SharedSelectionFrame _selectionFrame;
  std::unique_ptr<BoardElementPool> _pool;
};

}  // namespace plumbelle
