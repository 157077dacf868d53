// What nodes and components implement to react to the pointer (one finger or the mouse). TouchInput finds the
// topmost raycast target under a press and sends the press to the nearest node (it or an ancestor) that has
// handlers; a drag goes to the nearest one that accepts it in OnBeginDrag.
#pragma once

#include "engine/gfx/geometry.h"

namespace plumbelle::ui {

class Node;

struct PointerEvent {
  Vec2 position;       // canvas units
  Vec2 pressPosition;  // where the finger went down
  Vec2 delta;          // movement since the previous event
  double time = 0.0;       // input clock, seconds
  double duration = 0.0;   // seconds since the finger went down
  bool dragging = false;   // moved beyond the drag threshold
  Node* pressed = nullptr; // the raycast target that was hit by the press
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // Whether this handler takes part at all right now (disabled components, non-interactable buttons say no).
  virtual bool AcceptsPointer() const { return true; }
  virtual void OnPointerDown(const PointerEvent&) {}
  // The finger lifted, wherever it is now.
  virtual void OnPointerUp(const PointerEvent&) {}
  // Press and release without a drag, released over the pressed node.
  virtual void OnPointerClick(const PointerEvent&) {}
  // The press turned into a drag that another handler took (a button inside a scroll view).
  virtual void OnPointerCancel(const PointerEvent&) {}
  // Return true to take the drag.
  virtual bool OnBeginDrag(const PointerEvent&) { return false; }
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
};

// A component on a node that covers others and lets some presses through to one beneath it (a guide's
// overlay and the one button it shows) says which: whether a press at `canvasPoint` reaches `target`. The
// scripted `press` asks it before it calls a button covered.
class TouchPassing {
 public:
  virtual ~TouchPassing() = default;
  virtual bool PassesTouchTo(const Node& target, Vec2 canvasPoint) const = 0;
};

}  // namespace plumbelle::ui
