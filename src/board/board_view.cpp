/*
 * Builds the board's node tree from back to front, then connects the controllers to it. Tiles,
 * items, clouds and queue slot are added in drawing order, and the item views, the slot and the
 * grid all receive the same selection frame. The grid comes last because it is handed the pool,
 * the clouds, the slot and the empty-area signal.
 */
#include "board/board_view.h"

#include "board/board_geometry.h"
#include "board/board_style.h"
#include "engine/ui/selectable.h"

namespace plumbelle {

std::unique_ptr<BoardView> BoardView::Create(ui::Node& parent, BoardDependencies deps) {
  std::unique_ptr<BoardView> view(new BoardView());
  auto* root = parent.AddChild<ui::Image>("Board");
  root->Place(ui::Anchor::Center, {0, 0}, kSize);
  root->SetColor(board::look::BoardPlate).SetGradient(board::look::BoardPlateBottom).SetCornerRadius(44);
  root->SetShadow(board::look::BoardShadow, {0, 10}, 18);
  // The board itself catches presses that hit no item: they clear the selection.
  root->SetRaycastTarget(true);
  root->AddComponent<ui::Selectable>();
  // Looks up the Selectable on this same node when it starts, so both must sit on the root.
  auto* emptyCells = root->AddComponent<OnTapEmptyCells>();
  view->_root = root;

  auto* cells = root->AddChild<ui::Node>("Cells");
  cells->Stretch();
  // The plate and its tiles stay put: kept as one picture with everything behind them.
  cells->SetEndsStaticBackdrop(true);
  const float inner = board::kCellSize - 2 * board::look::TileInset;
  for (int y = 0; y < GameBoardState::kRows; ++y) {
    for (int x = 0; x < GameBoardState::kColumns; ++x) {
      auto* tile = cells->AddChild<ui::Image>("Cell_" + std::to_string(x) + "_" + std::to_string(y));
      tile->SetAnchor(ui::Anchor::BottomLeft);
      tile->SetPivot({0.5f, 0.5f});
      tile->SetSize({inner, inner});
      // Half a cell is added to reach the centre: with cells of 150, tile (2, 1) sits at (12 +
      // 375, -(12 + 225)) = (387, -237).
      tile->SetPosition({kPadding + board::kCellSize * (x + 0.5f), -(kPadding + board::kCellSize * (y + 0.5f))});
      tile->SetSprite((x + y) % 2 == 0 ? "ui/tile_light" : "ui/tile_dark");
    }
  }

  // The plane's origin is the centre of the bottom-left cell.
  auto* plane = root->AddChild<ui::Node>("Plane");
  plane->SetAnchor(ui::Anchor::BottomLeft);
  plane->SetPivot({0.5f, 0.5f});
  plane->SetSize({0, 0});
  plane->SetPosition({kPadding + board::kCellSize / 2, -(kPadding + board::kCellSize / 2)});
  view->_plane = plane;
  // A node of their own keeps a view that moves to the front of its siblings below the clouds and
  // the slot.
  auto* items = plane->AddChild<ui::Node>("Items");
  items->SetSize({0, 0});
  const BoardElementServices viewServices{deps.playerData, deps.itemInfoSelection, deps.scheduler,
                                          view->_selectionFrame};
  view->_pool = std::make_unique<BoardElementPool>(*items, viewServices);

  view->_clouds = root->AddComponent<CloudSystem>();
  view->_clouds->Build(*plane, deps.clouds);

  auto* slot = plane->AddChild<BoardElement>("QueueSlot");
  slot->Construct(viewServices);
  auto* slotPlate = slot->AddChild<ui::Image>("Plate");
  slotPlate->Place(ui::Anchor::Center, {0, 0}, {146, 146});
  slotPlate->SetColor(board::look::QueueSlot).SetCornerRadius(board::look::TileRadius);
  slotPlate->SetOutline(4, board::look::TileOutline);
  // Added last, so it moves behind what the slot already holds.
  slotPlate->SetAsFirstSibling();
  slot->SetActive(false);
  view->_queueSlot = slot;

  view->_grid = root->AddComponent<GameGrid>();
  // Needs the icons made by Build, as it passes the player data to each of them.
  view->_clouds->Construct(deps.playerData);
  view->_grid->Construct({deps.playerData, deps.mergeCore, *view->_pool, deps.host, *view->_clouds,
                          deps.itemInfoSelection, view->_selectionFrame, emptyCells->OnEmptyCellsTap, deps.tutorial,
                          deps.shared, deps.scheduler, deps.clock},
                         *slot);
  return view;
}

BoardView::~BoardView() = default;

std::optional<Vec2> BoardView::CellCanvasCenter(int x, int y) const {
  if (x < 0 || y < 0 || x >= GameBoardState::kColumns || y >= GameBoardState::kRows) return std::nullopt;
  // Cell (2, 3) is plane point (300, 450) at 150 a cell, so node (300, -450).
  return _plane->LocalToCanvas(board::PlaneToNode(board::CellCentre(x, y)));
}

}  // namespace plumbelle
