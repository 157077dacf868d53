/*
 * Turns the down, move and up of one finger into calls on the pointer handlers of the UI tree, and
 * into streams of finger positions and taps. A press records the node that was hit, then the
 * nearest node upwards with an accepting handler; a drag may be taken by a different node. These
 * are weak references, locked for each use, because a node may go away in mid-gesture. Finish
 * closes a gesture for a release, a lost release and a cancel alike.
 */
#include "engine/input/touch_input.h"

#include "engine/ui/render_list.h"
#include "engine/ui/scroll_view.h"

namespace plumbelle::input {

// The node itself comes first, then its components in order. `acceptingOnly` is used for offering
// a press, a drag or a click; the other calls pass false, so a handler that stops accepting midway
// still hears how the gesture ends.
std::vector<ui::PointerHandler*> HandlersOf(ui::Node& node, bool acceptingOnly) {
  std::vector<ui::PointerHandler*> handlers;
  auto consider = [&](ui::PointerHandler* h) {
    if (h && (!acceptingOnly || h->AcceptsPointer())) handlers.push_back(h);
  };
  consider(dynamic_cast<ui::PointerHandler*>(&node));
  for (const auto& c : node.Components()) consider(dynamic_cast<ui::PointerHandler*>(c.get()));
  return handlers;
}

TouchInput::TouchInput(ui::Node& root, GestureSettings settings)
    : _root(&root), _settings(settings), _tracker(settings), _doubleTap(settings) {}

void TouchInput::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  if (!enabled) Cancel();
  _enabled = enabled;
}

ui::PointerEvent TouchInput::MakeEvent(Vec2 position, double time) const {
  ui::PointerEvent e;
  e.position = position;
  e.pressPosition = _tracker.PressPosition();
  // `_last` moves on only at the end of PointerMove, so the handlers told of one move all get the
  // same delta.
  e.delta = position - _last;
  e.time = time;
  e.duration = time - _tracker.PressTime();
  e.dragging = _tracker.IsDragging();
  e.pressed = _hitNode.lock().get();
  return e;
}

void TouchInput::PointerDown(Vec2 position, double time) {
  if (_tracker.IsDown()) Finish(_last, time, false);  // a lost release: close the old gesture first
  // A press that starts while input is off is ignored up to its release, even if input is switched
  // on in between.
  _ignoring = !_enabled;
  if (_ignoring) return;
  _tracker.Down(position, time);
  _last = position;
  _lastTime = time;
  _pressCancelled = false;
  _hitNode.reset();
  _pressNode.reset();
  _dragNode.reset();
  // Sent before the hit test, so listeners also hear of presses on empty space.
  _fingerDown.OnNext(position);
  const ui::HitResult hit = ui::HitTest(*_root, position);
  // The tracker is already running, so such a press can still end as a tap on the stream.
  if (!hit || !hit.interactable) return;
  _hitNode = hit.node->weak_from_this();
  // Only the nearest node with an accepting handler gets the press; its ancestors do not hear of
  // it.
  for (ui::Node* n = hit.node; n; n = n->Parent()) {
    auto handlers = HandlersOf(*n, true);
    if (handlers.empty()) continue;
    _pressNode = n->weak_from_this();
    const auto e = MakeEvent(position, time);
    for (auto* h : handlers) h->OnPointerDown(e);
    break;
  }
}

void TouchInput::PointerMove(Vec2 position, double time) {
  if (_ignoring || !_tracker.IsDown()) return;
  const bool started = _tracker.Move(position, time);
  if (started) {
    const auto e = MakeEvent(position, time);
    if (auto hit = _hitNode.lock()) {
      // The search starts at the node that was hit, not the pressed one, and climbs until a
      // handler returns true. So a list can take the drag from a button inside it.
      for (ui::Node* n = hit.get(); n; n = n->Parent()) {
        bool taken = false;
        for (auto* h : HandlersOf(*n, true)) {
          if (h->OnBeginDrag(e)) {
            taken = true;
            break;
          }
        }
        if (taken) {
          _dragNode = n->weak_from_this();
          break;
        }
      }
    }
    auto press = _pressNode.lock();
    auto drag = _dragNode.lock();
    // Another node has the drag now, so the pressed one is told to let go and gets neither an up
    // nor a click later.
    if (press && drag && press != drag) {
      _pressCancelled = true;
      for (auto* h : HandlersOf(*press, false)) h->OnPointerCancel(e);
    }
  } else if (auto drag = _dragNode.lock()) {
    const auto e = MakeEvent(position, time);
    for (auto* h : HandlersOf(*drag, false)) h->OnDrag(e);
  }
  if (auto press = _pressNode.lock(); press && !_pressCancelled && press != _dragNode.lock()) {
    // The pressed node hears where the finger is even when nothing drags it.
    const auto e = MakeEvent(position, time);
    // Only components are told here; a handler that is the node itself is passed over.
    for (auto* h : HandlersOf(*press, false))
      if (dynamic_cast<ui::Component*>(h)) h->OnDrag(e);
  }
  _last = position;
  _lastTime = time;
}

void TouchInput::PointerUp(Vec2 position, double time) {
  if (_ignoring) {
    _ignoring = false;
    return;
  }
  if (!_tracker.IsDown()) return;
  Finish(position, time, true);
}

// Ends the gesture where the finger was last seen. Handlers get their end of drag and pointer up,
// but no click.
void TouchInput::Cancel() {
  if (!_tracker.IsDown()) return;
  Finish(_last, _lastTime, false);
}

bool TouchInput::Scroll(Vec2 position, float amount) {
  // The wheel is refused while a finger is down, so it cannot move content under a running
  // gesture.
  if (!_enabled || _tracker.IsDown()) return false;
  const ui::HitResult hit = ui::HitTest(*_root, position);
  if (!hit || !hit.interactable) return false;
  for (ui::Node* n = hit.node; n; n = n->Parent()) {
    if (auto* view = dynamic_cast<ui::ScrollView*>(n)) {
      // The innermost scroll view takes the amount, and the answer is true whether or not it could
      // move.
      view->ScrollBy(amount);
      return true;
    }
  }
  return false;
}

void TouchInput::Finish(Vec2 position, double time, bool allowClick) {
  // Built before the tracker is told of the release, as it reads the press from it; `dragging` is
  // then set from the verdict.
  auto e = MakeEvent(position, time);
  const ReleaseKind kind = _tracker.Up(position, time);
  e.dragging = kind == ReleaseKind::Drag;
  auto press = _pressNode.lock();
  auto drag = _dragNode.lock();
  // Cleared before any handler runs, so a handler that calls back in here does not find the same
  // nodes again. The locked pointers keep them alive until the end.
  _pressNode.reset();
  _dragNode.reset();
  if (drag)
    for (auto* h : HandlersOf(*drag, false)) h->OnEndDrag(e);
  if (press && !_pressCancelled) {
    for (auto* h : HandlersOf(*press, false)) h->OnPointerUp(e);
    // Checked after OnPointerUp, which may have switched input off or hidden the node. A long
    // press still clicks; only a drag rules it out.
    if (allowClick && kind != ReleaseKind::Drag && _enabled && press->ActiveInHierarchy()) {
      const ui::HitResult over = ui::HitTest(*_root, position);
      // The finger must come up over the pressed node or something inside it, so sliding off calls
      // the click off.
      if (over && over.interactable && (over.node == press.get() || over.node->IsDescendantOf(press.get()))) {
        for (auto* h : HandlersOf(*press, true)) h->OnPointerClick(e);
      }
    }
  }
  _hitNode.reset();
  // A cancelled or lost gesture sends nothing on the streams.
  if (!allowClick) return;
  _fingerUp.OnNext(position);
  if (kind == ReleaseKind::Tap) {
    _tap.OnNext(position);
    // Only taps feed the detector, and the second of a pair is sent as a plain tap before the
    // double one.
    if (_doubleTap.Tap(position, time)) _doubleTapped.OnNext(position);
  }
}

}  // namespace plumbelle::input
