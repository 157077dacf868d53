// One-finger gestures without any UI: when a press becomes a drag, whether a release was a tap, and double
// taps. Distances are canvas units (1080 wide), times seconds. The defaults match what phone players expect
// from their system: the canvas spans a phone's width (about 68 mm), so 20 units are the usual 8 dp touch slop
// (about 1.3 mm) a finger may wobble and still tap, and a press under half a second is a tap, not a long press.
#pragma once

#include "engine/gfx/geometry.h"

namespace plumbelle::input {

struct GestureSettings {
  float dragThreshold = 20.0f;      // movement that turns a press into a drag
  double tapMaxDuration = 0.5;      // longer presses are not taps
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
