/*
 * Keeps a value within a range and mirrors it in the fill and handle. Pointer presses and drags go
 * through SetFromPointer to SetValue, which snaps, redraws and then tells the listeners.
 * SetValueWithoutNotify and SetRange snap and redraw too, but tell nobody.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace plumbelle::ui {

Slider::Slider(std::string name) : Node(std::move(name)) {
  SetRaycastTarget(true);
  _background = AddChild<Image>("Background");
  _background->Stretch();
  _background->SetRaycastTarget(false);
  _fill = AddChild<Image>("Fill");
  _fill->Stretch();
  _fill->SetFillMethod(gfx::FillMethod::Horizontal);
  _fill->SetRaycastTarget(false);
  _handle = AddChild<Image>("Handle");
  _handle->SetAnchors({0, 0.5f}, {0, 0.5f});
  _handle->SetRaycastTarget(false);
  _handle->SetActive(false);
  Refresh();
}

float Slider::Snap(float value) const {
  // The ends are sorted because std::clamp needs low before high, and a range may run backwards:
  // from 10 to 0, the value 7 normalizes to 0.3.
  value = std::clamp(value, std::min(_min, _max), std::max(_min, _max));
  return _wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
  value = Snap(value);
  if (value == _value) return;
  _value = value;
  Refresh();
  _onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float value) {
  _value = Snap(value);
  Refresh();
}

void Slider::SetRange(float min, float max) {
  _min = min;
  _max = max;
  _value = Snap(_value);
  Refresh();
}

float Slider::NormalizedValue() const { return _max == _min ? 0.0f : std::clamp((_value - _min) / (_max - _min), 0.0f, 1.0f); }

void Slider::SetMinimumVisibleFill(float share) {
  _minimumVisibleFill = std::clamp(share, 0.0f, 1.0f);
  Refresh();
}

void Slider::Refresh() {
  const float n = NormalizedValue();
  // With a minimum share of 0.1, a value at 0.02 fills 0.1 of the bar, while 0 leaves it empty.
  // The handle keeps the true share.
  _fill->SetFillAmount(n > 0.0f ? std::max(n, _minimumVisibleFill) : 0.0f);
  _handle->SetAnchors({n, 0.5f}, {n, 0.5f});
}

void Slider::SetFromPointer(Vec2 canvas) {
  const Rect r = LocalRect();
  const float x = CanvasToLocal(canvas).x;
  // Subtracting r.x measures from the left edge wherever the pivot is: x 50 in a bar from -100 to
  // 100 gives 0.75.
  const float n = r.w > 0 ? std::clamp((x - r.x) / r.w, 0.0f, 1.0f) : 0.0f;
  SetValue(_min + (_max - _min) * n);
}

void Slider::OnPointerDown(const PointerEvent& e) { SetFromPointer(e.position); }
bool Slider::OnBeginDrag(const PointerEvent& e) {
  SetFromPointer(e.position);
  return true;
}
void Slider::OnDrag(const PointerEvent& e) { SetFromPointer(e.position); }

}  // namespace plumbelle::ui
