// BoardElementGestures: a board item view's select, release and tap, turned into reports to the board
// controller (which alone tells the rest of the game); the selection frame the board's views share; the
// flight of a collected item to the header, during which the view reports no drop.
#pragma once

#include <functional>

#include "board/board_element_parts.h"
#include "board/board_events.h"
#include "engine/gfx/geometry.h"

namespace plumbelle {

class BoardElement;
class BoardElementLook;
class BoardElementMotion;

class BoardElementGestures {
 public:
  // Sorting orders: a selected view is drawn above every other item and the clouds, a flying one above all.
  static constexpr int kSelectedSortingOrder = 65;
  static constexpr int kFlyingSortingOrder = 100;

  // What the view reports; the board controller installs them.
  struct Reports {
    std::function<void(Vec2 position)> onDeselectAction;  // released at this point of the board's plane
    std::function<void()> onClickAction;                  // tapped
    std::function<void(const ItemSelection&)> onSelected;  // selected, tapped or up a level
    std::function<void()> onSelectionCleared;              // the selection cleared, or the view gone
  };
  Reports reports;

  BoardElementGestures(ui::Node& view, const BoardElementParts& parts, const ShownItem& shown,
                       BoardElementLook& look, BoardElementMotion& motion);
  BoardElementGestures(const BoardElementGestures&) = delete;
  BoardElementGestures& operator=(const BoardElementGestures&) = delete;

  // Chosen for the player (an item placed from the queue): no finger holds it, so it stays in the board's
  // layer, below any screen that opens while it is selected.
  void SelectItem();
  void ClearSelection();
  // A collected item flies to the header above everything, reporting no drop; then it lands.
  void SetSortingOrder();
  void ResetSortingOrderAndDeselect();

  // Its frame shows (it is the one the board's views remember).
  bool IsSelected() const;
  // Under the finger: pressed and not yet released (it may be on its way across the board).
  bool IsHeld() const;
  // On its way to the header after a collecting double tap.
  bool IsFlying() const { return _flying; }
  int NumberOfTaps() const { return _numberOfTaps; }

 private:
  friend class BoardElement;

  void Construct(SharedSelectionFrame& frame) { _selectionFrame = &frame; }
  void ForgetTaps() { _numberOfTaps = 0; }
  // Hooks the view's selectable and tap detector.
  void Listen();
  void SelectAction();
  void Select(bool underFinger);
  void DeselectAction();
  void OnFingerAction();
  // No touches while the view glides; touches again once it stands on its cell.
  void Glide(bool gliding);
  // Leaving the board: a held view is let go (which reports the release).
  void LetGo();
  // Back in the pool: no taps counted, no frame, not flying; then the board hears it is gone.
  void Clear();
  void ReportGone();
  void ReportSelected();
  void Remember();
  void HideRememberedFrame();

  ui::Node& _view;
  const BoardElementParts& _parts;
  const ShownItem& _shown;
  BoardElementLook& _look;
  BoardElementMotion& _motion;
  SharedSelectionFrame* _selectionFrame = nullptr;
  bool _flying = false;
  int _numberOfTaps = 0;
};

}  // namespace plumbelle
