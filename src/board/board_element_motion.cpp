// A board item view's motion: its place, the hint, the merge pop and glides.
#include "board/board_element_motion.h"

#include <algorithm>
#include <cmath>

#include "board/board_geometry.h"
#include "data/global_constant.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"

namespace plumbelle {

// Moves and scales one view by tweens and by a glide stepped on each scheduler update. The start
// cell decides where a glide begins: CheckNeedMove compares it with the item's cell, and
// MoveToTargetIndices brings the two together when it ends. Both pops share one tween, so a new
// pop replaces the last. Glides need the scheduler from Construct; without it the view stays put.
BoardElementMotion::BoardElementMotion(ui::Node& view, const ShownItem& shown) : _view(view), _shown(shown) {}

BoardElementMotion::~BoardElementMotion() { _glide.Dispose(); }

Vec2 BoardElementMotion::LocalPosition() const { return board::NodeToPlane(_view.Position()); }
void BoardElementMotion::SetLocalPosition(Vec2 plane) { _view.SetPosition(board::PlaneToNode(plane)); }

void BoardElementMotion::PlaceOnItsCell() {
  const ElementData& data = *_shown.data;
  _initialXIndex = data.xIndex;
  _initialYIndex = data.yIndex;
  SetLocalPosition(board::CellCentre(data.xIndex, data.yIndex));
}

void BoardElementMotion::Clear() {
  _glide.Dispose();
  tween::KillAndReset(_popTween);
  _view.SetScale(1.0f);
  // -1 stands for no start cell.
  _initialXIndex = -1;
  _initialYIndex = -1;
}

// ---- The hint and the pops ----

void BoardElementMotion::ShowHintAnimation() {
  if (_hintAnim) return;
  const ElementPtr& item = _shown.data;
  const Vec2 centre = item ? board::CellCentre(item->xIndex, item->yIndex) : LocalPosition();
  // Centred first, so that the bob starts from the cell and a rewind returns there.
  SetLocalPosition(centre);
  auto seq = tween::NewSequence();
  seq->AppendInterval(0.6);
  auto up = ui::DoMove(_view, board::PlaneToNode(centre + Vec2{0, 20}), 0.15);
  up->SetEase(tween::Ease::OutSine);
  seq->Append(up);
  // With reduced motion the pair lifts once and waits there instead of bobbing.
  seq->SetLoops(tween::ReducedMotion() ? 1 : tween::kInfiniteLoops, tween::LoopType::Yoyo).SetLink(_view.weak_from_this());
  _hintAnim = seq;
}

void BoardElementMotion::KillHintAnim() {
  if (!_hintAnim) return;
  // Killing alone would leave the view wherever the bob had lifted it, up to 20 units off its
  // cell.
  _hintAnim->Rewind();
  _hintAnim->Kill();
  _hintAnim.reset();
}

void BoardElementMotion::ShowAfterMergeAnimation(std::function<void()> action) {
  KillHintAnim();
  tween::KillAndReset(_popTween);
  _view.SetScale(0.0f);
  _popTween = ui::DoScale(_view, 1.0f, 0.4);
  _popTween->SetEase(tween::Ease::OutBack);
  if (action) action();
}

void BoardElementMotion::PopIn() {
  tween::KillAndReset(_popTween);
  _view.SetScale(0.55f);
  _popTween = ui::DoScale(_view, 1.0f, 0.28);
  _popTween->SetEase(tween::Ease::OutBack);
}

// ---- Glides ----

void BoardElementMotion::SetInitialIndices(int x, int y) {
  _initialXIndex = x;
  _initialYIndex = y;
  CheckNeedMove();
}

void BoardElementMotion::SetInitialIndicesToTarget() {
  if (!_shown.data) return;
  _initialXIndex = _shown.data->xIndex;
  _initialYIndex = _shown.data->yIndex;
}

void BoardElementMotion::CheckNeedMove() {
  const ElementPtr& item = _shown.data;
  if (!item) return;
  const Vec2 target = board::CellCentre(item->xIndex, item->yIndex);
  if (_initialXIndex == item->xIndex && _initialYIndex == item->yIndex) {
    // The cell is unchanged but a finger may have carried the view off. At 1.5 units away it
    // stays; beyond 2 it glides back from where it is.
    if (Distance(LocalPosition(), target) > kGlideSnapDistance) MoveToTargetIndices(LocalPosition());
    return;
  }
  // With start cell (2, 3) and the item at (2, 5), the view jumps to (2, 3) and glides from there.
  MoveToTargetIndices(board::CellCentre(_initialXIndex, _initialYIndex));
}

void BoardElementMotion::MoveToTargetIndices(Vec2 from) {
  _glide.Dispose();
  if (!_scheduler) return;
  if (_onGlide) _onGlide(true);
  // Must come before the view is placed, because the hint's rewind moves it.
  KillHintAnim();
  SetLocalPosition(from);
  // Shared, so the count carries over between calls even though the lambda cannot change its
  // captures.
  auto elapsed = std::make_shared<double>(0.0);
  std::weak_ptr<ui::Node> weak = _view.weak_from_this();
  _glide = _scheduler->EveryUpdate([this, weak, from, elapsed](double dt) {
    const ElementPtr& item = _shown.data;
    if (!weak.lock() || !item) {
      _glide.Dispose();
      return;
    }
    *elapsed += dt;
    // Read at every update, so an item that changes cell during the glide is still reached.
    const Vec2 target = board::CellCentre(item->xIndex, item->yIndex);
    const double duration = GlobalConstant::GridUpdateAnimDuration;
    if (*elapsed <= duration) {
      SetLocalPosition(Lerp(from, target, board::Clamp01(static_cast<float>(*elapsed / duration))));
      return;
    }
    // The start cell moves only on arrival; a glide cut short still counts from the old one.
    _initialXIndex = item->xIndex;
    _initialYIndex = item->yIndex;
    SetLocalPosition(target);
    if (_onGlide) _onGlide(false);
    _glide.Dispose();
  });
}

}  // namespace plumbelle
