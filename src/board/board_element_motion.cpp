// A board item view's motion: named animations, pulses, bounces, the hint, the merge pop and glides.
#include "board/board_element.h"

#include <algorithm>
#include <cmath>

#include "board/board_geometry.h"
#include "board/board_style.h"
#include "data/global_constant.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"

namespace plumbelle {

// ---- Named animations and tweens ----

void BoardElement::PlayThunderAnim() {
  // The glow and its colour are set only while the image has no sprite. PlayExclamationAnim makes
  // the same check, so whichever runs first picks the colour.
  if (backImage->Sprite().empty()) {
    backImage->SetSprite("ui/glow");
    backImage->SetColor(board::look::ThunderGlow);
  }
  backImage->SetActive(true);
  animator->Play(thunderAnimName);
}

// This acts on the whole animator, not on one named state, and leaves the glow image as it was.
// The cool-down follower in ConfigureAsSource hides the glow itself.
void BoardElement::StopThunderAnim() { animator->Rebind(); }

void BoardElement::PlayExclamationAnim() {
  if (backImage->Sprite().empty()) {
    backImage->SetSprite("ui/glow");
    backImage->SetColor(board::look::ExclamationGlow);
  }
  backImage->SetActive(true);
  animator->Play(exclamationAnimName);
}

// The text and the tween must belong together, since IsOpenTextPulsing and IsTapTextPulsing judge
// by the tween alone. The scale is reset because a killed pulse can leave the pill partly grown.
void BoardElement::ShowPulsingText(ui::Text& text, tween::TweenPtr& pulse) {
  tween::KillAndReset(pulse);
  ui::Node& pill = *text.Parent();
  pill.SetScale(1.0f);
  pill.SetActive(true);
  pulse = ui::DoScale(pill, 1.1f, 0.3);
  pulse->SetEase(tween::Ease::OutSine).SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
}

void BoardElement::StopPulsingText(ui::Text& text, tween::TweenPtr& pulse) {
  tween::KillAndReset(pulse);
  ui::Node& pill = *text.Parent();
  pill.SetScale(1.0f);
  pill.SetActive(false);
}

void BoardElement::ShowTapAnim() { ShowPulsingText(*tapText, _tapTextTween); }

void BoardElement::HideTapText() { StopPulsingText(*tapText, _tapTextTween); }

void BoardElement::BounceSource() {
  if (_sourceAnim) {
    _sourceAnim->Rewind();
    tween::KillAndReset(_sourceAnim);
  }
  _itemIcon->SetScale(1.0f);
  _sourceAnim = ui::DoScale(*_itemIcon, 1.2f, 1.2);
  _sourceAnim->SetEase(tween::Ease::InBounce).SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
}

// The tween is rewound and paused but kept, so the repeated calls during a cool-down are cheap.
// BounceSource replaces it when the source is ready.
void BoardElement::StopBounce() {
  if (!_sourceAnim) return;
  _sourceAnim->Rewind();
  _sourceAnim->Pause();
}

void BoardElement::ShowHintAnimation() {
  if (_hintAnim) return;
  const Vec2 centre = _elementData ? board::CellCentre(_elementData->xIndex, _elementData->yIndex) : LocalPosition();
  // The bob runs between fixed positions, so the view is first put on its cell's centre; otherwise
  // rewinding would return it to a stray spot.
  SetLocalPosition(centre);
  auto seq = tween::NewSequence();
  seq->AppendInterval(0.6);
  auto up = ui::DoMove(*this, board::PlaneToNode(centre + Vec2{0, 20}), 0.15);
  up->SetEase(tween::Ease::OutSine);
  seq->Append(up);
  // Yoyo also plays the wait backwards: 0.15 s up, 0.15 s down, then 0.6 + 0.6 s of rest, a cycle
  // of 1.5 s.
  seq->SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo).SetLink(weak_from_this());
  _hintAnim = seq;
}

void BoardElement::KillHintAnim() {
  if (!_hintAnim) return;
  // Rewinding before the kill puts the view back on its centre instead of leaving it partly
  // raised.
  _hintAnim->Rewind();
  _hintAnim->Kill();
  _hintAnim.reset();
}

void BoardElement::ShowAfterMergeAnimation(std::function<void()> action) {
  KillHintAnim();
  tween::KillAndReset(_popTween);
  SetScale(0.0f);
  _popTween = ui::DoScale(*this, 1.0f, 0.4);
  _popTween->SetEase(tween::Ease::OutBack);
  // The action runs at once, while the view is still growing, not when the pop ends.
  if (action) action();
}

void BoardElement::PopIn() {
  tween::KillAndReset(_popTween);
  SetScale(0.55f);
  _popTween = ui::DoScale(*this, 1.0f, 0.28);
  _popTween->SetEase(tween::Ease::OutBack);
}

// ---- Glides ----

void BoardElement::SetInitialIndices(int x, int y) {
  // The caller passes the cell the item comes from; the item's data must already hold the new
  // cell, or no glide between cells starts.
  _initialXIndex = x;
  _initialYIndex = y;
  CheckNeedMove();
}

void BoardElement::SetInitialIndicesToTarget() {
  if (!_elementData) return;
  _initialXIndex = _elementData->xIndex;
  _initialYIndex = _elementData->yIndex;
}

void BoardElement::CheckNeedMove() {
  if (!_elementData) return;
  const Vec2 target = board::CellCentre(_elementData->xIndex, _elementData->yIndex);
  if (_initialXIndex == _elementData->xIndex && _initialYIndex == _elementData->yIndex) {
    // The cell is unchanged but the view lies more than 2 units off its centre, so it glides home
    // from where it is.
    if (Distance(LocalPosition(), target) > kGlideSnapDistance) MoveToTargetIndices(LocalPosition());
    return;
  }
  MoveToTargetIndices(board::CellCentre(_initialXIndex, _initialYIndex));
}

void BoardElement::MoveToTargetIndices(Vec2 from) {
  _glide.Dispose();
  if (!_scheduler) return;
  _selectable->SetEnabled(false);
  // A gliding item lets touches through, so quick taps on a source keep reaching the source.
  Group().SetBlocksRaycasts(false);
  // The hint must end before the start position is set, because its rewind moves the view.
  KillHintAnim();
  SetLocalPosition(from);
  auto elapsed = std::make_shared<double>(0.0);
  std::weak_ptr<ui::Node> weak = weak_from_this();
  _glide = _scheduler->EveryUpdate([this, weak, from, elapsed](double dt) {
    if (!weak.lock() || !_elementData) {
      _glide.Dispose();
      return;
    }
    *elapsed += dt;
    // The target is read again on each update, so a glide bends towards a new cell if the data
    // changes on the way.
    const Vec2 target = board::CellCentre(_elementData->xIndex, _elementData->yIndex);
    const double duration = GlobalConstant::GridUpdateAnimDuration;
    if (*elapsed <= duration) {
      SetLocalPosition(Lerp(from, target, board::Clamp01(static_cast<float>(*elapsed / duration))));
      return;
    }
    // Recording the cell reached makes the next CheckNeedMove see no pending move.
    _initialXIndex = _elementData->xIndex;
    _initialYIndex = _elementData->yIndex;
    SetLocalPosition(target);
    if (_elementData->status == ElementStatus::enabled) _selectable->SetEnabled(true);
    // A view flying to the header keeps letting touches through even after its glide ends.
    if (!_flying) Group().SetBlocksRaycasts(true);
    _glide.Dispose();
  });
}

}  // namespace plumbelle
