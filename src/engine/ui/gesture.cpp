/*
 * Sorts a press into tap, drag or long press from positions and times the caller supplies, and
 * pairs taps into double taps by comparing each with the one before.
 */
#include "engine/ui/gesture.h"

namespace plumbelle::input {

void GestureTracker::Down(Vec2 position, double time) {
  _down = true;
  _dragging = false;
  _pressPosition = _last = position;
  _pressTime = time;
}

bool GestureTracker::Move(Vec2 position, double) {
  if (!_down) return false;
  _last = position;
  if (_dragging) return false;
  if (Distance(position, _pressPosition) >= _settings.dragThreshold) {
    _dragging = true;
    return true;
  }
  return false;
}

ReleaseKind GestureTracker::Up(Vec2 position, double time) {
  // Counts the release point as a move, so a jump past the threshold is a drag even without an
  // earlier Move.
  Move(position, time);
  const bool dragged = _dragging;
  _down = _dragging = false;
  if (dragged) return ReleaseKind::Drag;
  return time - _pressTime <= _settings.tapMaxDuration ? ReleaseKind::Tap : ReleaseKind::LongPress;
}

bool DoubleTapDetector::Tap(Vec2 position, double time) {
  if (_hasPrevious && time - _previousTime <= _settings.doubleTapInterval &&
      Distance(position, _previous) <= _settings.doubleTapMaxDistance) {
    _hasPrevious = false;  // a third tap starts a new pair
    return true;
  }
  // A tap too late or too far away becomes the first of a new pair.
  _hasPrevious = true;
  _previous = position;
  _previousTime = time;
  return false;
}

}  // namespace plumbelle::input
