/*
 * Turns pointer events into a click and an eased squeeze on top of the image's drawing. The down,
 * up and cancel handlers only set the pressed flag and the initial scale; OnUpdate then moves the
 * scale towards its target frame by frame.
 */
#include "engine/ui/button.h"

#include <cmath>

#include "engine/ui/look_hash.h"

namespace plumbelle::ui {

Button::Button(std::string name) : Image(std::move(name)) {}

Button& Button::SetInteractable(bool interactable) {
  _interactable = interactable;
  if (!interactable) _pressed = false;
  return *this;
}

Button& Button::SetPressedScale(float scale) {
  _pressedScale = scale;
  return *this;
}

void Button::OnPointerDown(const PointerEvent&) {
  _pressed = true;
  _feedback = _pressedScale;  // the squeeze shows at once; the release eases back
  SetFeedbackScale(_feedback);
}
void Button::OnPointerUp(const PointerEvent&) { _pressed = false; }
void Button::OnPointerCancel(const PointerEvent&) { _pressed = false; }
void Button::OnPointerClick(const PointerEvent&) {
  if (_interactable) _onClick.Invoke();
}

void Button::OnUpdate(double dt) {
  const float target = _pressed ? _pressedScale : 1.0f;
  if (_feedback == target) return;
  // Exponential easing covers the same ground whatever the frame rate: at dt 1/60, k is about
  // 0.31, so 0.93 moves to about 0.952.
  const float k = dt <= 0.0 ? 1.0f : 1.0f - static_cast<float>(std::exp(-dt / 0.045));
  _feedback += (target - _feedback) * k;
  // Snapping ends the approach, so the early return above can take over.
  if (std::abs(_feedback - target) < 0.002f) _feedback = target;
  SetFeedbackScale(_feedback);
}

std::size_t Button::LookSignature() const {
  return LookHash().Add(static_cast<std::uint64_t>(Image::LookSignature())).Add(_interactable).Value();
}

void Button::Draw(const DrawState& state) const {
  if (_interactable) {
    Image::Draw(state);
    return;
  }
  DrawState dimmed = state;
  dimmed.alpha *= 0.55f;
  Image::Draw(dimmed);
}

}  // namespace plumbelle::ui
