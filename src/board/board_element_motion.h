// BoardElementMotion: how a board item view moves — its place on its cell, the glide from one cell to another,
// the merge pop, the pop-in of a newly placed item and the hint's bob.
#pragma once

#include <functional>

#include "board/board_element_parts.h"
#include "engine/gfx/geometry.h"
#include "engine/rx/disposable.h"
#include "engine/rx/scheduler.h"
#include "engine/tween/tween.h"

namespace plumbelle {

class BoardElement;
class BoardElementGestures;

class BoardElementMotion {
 public:
  static constexpr float kGlideSnapDistance = 2.0f;

  BoardElementMotion(ui::Node& view, const ShownItem& shown);
  ~BoardElementMotion();
  BoardElementMotion(const BoardElementMotion&) = delete;
  BoardElementMotion& operator=(const BoardElementMotion&) = delete;

  // The next glide starts from cell (x, y); glides there now if that is not the item's cell.
  void SetInitialIndices(int x, int y);
  // The next glide starts from the item's own cell.
  void SetInitialIndicesToTarget();
  // Glides to the item's cell when the view is elsewhere (from the start cell, or from where it was let go).
  void CheckNeedMove();
  // The merged item pops from nothing; `action` runs at once.
  void ShowAfterMergeAnimation(std::function<void()> action);
  // A newly placed item grows out of the cell it came from.
  void PopIn();
  void ShowHintAnimation();
  void KillHintAnim();

  bool IsHintAnim() const { return _hintAnim != nullptr; }
  bool IsGliding() const { return !_glide.IsDisposed(); }
  // The view's position in the board's plane (y up).
  Vec2 LocalPosition() const;

 private:
  friend class BoardElement;
  friend class BoardElementGestures;

  void Construct(rx::Scheduler& scheduler) { _scheduler = &scheduler; }
  // Told when a glide starts (true) and ends (false): the view takes no touches while it glides.
  void OnGlide(std::function<void(bool gliding)> handler) { _onGlide = std::move(handler); }
  // Standing on the item's cell, the start cell the same.
  void PlaceOnItsCell();
  // Back in the pool: no glide, no pop, no start cell.
  void Clear();
  void SetLocalPosition(Vec2 plane);
  void MoveToTargetIndices(Vec2 from);

  ui::Node& _view;
  const ShownItem& _shown;
  rx::Scheduler* _scheduler = nullptr;
  std::function<void(bool)> _onGlide;
  int _initialXIndex = -1;
  int _initialYIndex = -1;
  tween::TweenPtr _hintAnim;
  tween::TweenPtr _popTween;
  rx::Disposable _glide;
};

}  // namespace plumbelle
