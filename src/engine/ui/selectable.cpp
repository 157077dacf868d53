/*
 * Turns pointer events into selection, dragging and taps. Selectable runs its listeners only when
 * its state changes, so a cancel after a release reports nothing more. Draggable consults the
 * Selectable on its own node, if it has one, and adds the offset taken at the press to each later
 * finger position, which keeps the grabbed spot under the finger.
 */
#include "engine/ui/selectable.h"

namespace plumbelle::ui {

void Selectable::Select() {
  if (_selected) return;
  _selected = true;
  _onSelect.Invoke();
}

void Selectable::Deselect() {
  if (!_selected) return;
  _selected = false;
  _onDeselect.Invoke();
}

void Selectable::OnPointerDown(const PointerEvent& e) {
  _finger = e.position;
  Select();
}

void Selectable::OnPointerUp(const PointerEvent& e) {
  _finger = e.position;
  Deselect();
}

void Selectable::OnPointerCancel(const PointerEvent& e) {
  _finger = e.position;
  Deselect();
}

bool Draggable::CanMove() const {
  if (!IsActiveAndEnabled()) return false;
  const auto* selectable = GetNode().GetComponent<Selectable>();
  return !selectable || (selectable->Enabled() && selectable->IsSelected());
}

void Draggable::OnPointerDown(const PointerEvent& e) { _grabOffset = GetNode().CanvasPivot() - e.position; }

bool Draggable::OnBeginDrag(const PointerEvent& e) {
  if (!CanMove()) return false;
  _dragging = true;
  // The flag must be set first, since OnDrag returns early without it.
  OnDrag(e);
  return true;
}

void Draggable::OnDrag(const PointerEvent& e) {
  if (!_dragging || !CanMove()) return;
  Node& node = GetNode();
  node.SetPosition(node.PositionForCanvasPoint(e.position + _grabOffset));
}

void Draggable::OnEndDrag(const PointerEvent&) { _dragging = false; }

void TapDetector::OnPointerClick(const PointerEvent& e) {
  // Too long a press returns before _double sees it, so it can't be half of a double tap.
  if (e.duration > _settings.tapMaxDuration) return;
  _onFinger.Invoke();
  if (_double.Tap(e.position, e.time)) _onDoubleTap.Invoke();
}

}  // namespace plumbelle::ui
