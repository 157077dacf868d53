// One-finger gestures without any UI: when a press becomes a drag, whether a release was a tap, and double
// taps. Distances are canvas units (1080 wide), times seconds. The defaults match what phone players expect:
// a finger may wobble ~16 units (about 1.5 mm) and still tap; a tap is shorter than a long press.
#pragma once

#include "engine/gfx/geometry.h"

namespace plumbelle::input {

struct GestureSettings {
  float dragThreshold = 16.0f;      // movement that turns a press into a drag
  double tapMaxDuration = 0.4;      // longer presses are not taps
  double doubleTapInterval = 0.3;   // between the two releases
  float doubleTapMaxDistance = 60.0f;
};

enum class ReleaseKind { Tap, Drag, LongPress };

class GestureTracker {
 public:
  explicit GestureTracker(GestureSettings settings = {}) : _settings(settings) {}

  void Down(Vec2 position, double time);
  // True when this move turned the press into a drag.
  bool Move(Vec2 position, double time);
  ReleaseKind Up(Vec2 position, double time);
  void Reset() { _down = _dragging = false; }

  bool IsDown() const { return _down; }
  bool IsDragging() const { return _dragging; }
  Vec2 PressPosition() const { return _pressPosition; }
  Vec2 LastPosition() const { return _last; }
  double PressTime() const { return _pressTime; }
  const GestureSettings& Settings() const { return _settings; }

 private:
  GestureSettings _settings;
  bool _down = false;
  bool _dragging = false;
  Vec2 _pressPosition;
  Vec2 _last;
  double _pressTime = 0.0;
};

// Feed it every tap; it answers true for the second of two taps close in time and place.
class DoubleTapDetector {
 public:
  explicit DoubleTapDetector(GestureSettings settings = {}) : _settings(settings) {}
  bool Tap(Vec2 position, double time);

 private:
  GestureSettings _settings;
  bool _hasPrevious = false;
  Vec2 _previous;
  double _previousTime = 0.0;
};

}  // namespace plumbelle::input
