// TouchInput: turns one pointer (the first finger or the mouse) into UI events. A press goes to the nearest
// handler at or above the topmost raycast target under it; the drag, once the finger moved past the threshold,
// to the nearest handler that accepts it; a release without a drag over the pressed node is a click.
// Switching the input off (the tutorial does) ends the current gesture and ignores the pointer until it is on.
#pragma once

#include <memory>
#include <vector>

#include "engine/gfx/geometry.h"
#include "engine/ui/gesture.h"
#include "engine/rx/signal.h"
#include "engine/ui/node.h"
#include "engine/ui/pointer.h"

namespace plumbelle::input {

class TouchInput {
  // Raised by the input only; declared before the sinks that refer to them.
  rx::Signal<Vec2> _fingerDown;
  rx::Signal<Vec2> _fingerUp;
  rx::Signal<Vec2> _tap;
  rx::Signal<Vec2> _doubleTapped;

 public:
  explicit TouchInput(ui::Node& root, GestureSettings settings = {});

  void SetRoot(ui::Node& root) { _root = &root; }
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return _enabled; }
  const GestureSettings& Settings() const { return _settings; }

  // Canvas units; `time` in seconds on any steadily increasing clock.
  void PointerDown(Vec2 position, double time);
  void PointerMove(Vec2 position, double time);
  void PointerUp(Vec2 position, double time);
  // Ends the current gesture as a release without a click.
  void Cancel();
  // A mouse wheel over `position`: the nearest scroll view under it moves by `amount` canvas units
  // (positive towards the end). False when there is none, or the input is off.
  bool Scroll(Vec2 position, float amount);

  bool IsPressing() const { return _tracker.IsDown(); }
  bool IsDragging() const { return _tracker.IsDragging(); }
  ui::Node* PressedNode() const { return _pressNode.lock().get(); }
  ui::Node* DraggedNode() const { return _dragNode.lock().get(); }

  // Whole-screen events, whatever was hit (positions in canvas units).
  rx::Sink<Vec2> OnFingerDown{_fingerDown};
  rx::Sink<Vec2> OnFingerUp{_fingerUp};
  rx::Sink<Vec2> OnTap{_tap};
  rx::Sink<Vec2> OnDoubleTap{_doubleTapped};

 private:
  ui::PointerEvent MakeEvent(Vec2 position, double time) const;
  void Finish(Vec2 position, double time, bool allowClick);

  ui::Node* _root;
  GestureSettings _settings;
  GestureTracker _tracker;
  DoubleTapDetector _doubleTap;
  bool _enabled = true;
  bool _ignoring = false;  // a press that started while switched off
  bool _pressCancelled = false;
  std::weak_ptr<ui::Node> _hitNode;
  std::weak_ptr<ui::Node> _pressNode;
  std::weak_ptr<ui::Node> _dragNode;
  Vec2 _last;
  double _lastTime = 0.0;
};

// The handlers on one node: the node itself and its components that take pointer events.
std::vector<ui::PointerHandler*> HandlersOf(ui::Node& node, bool acceptingOnly);

}  // namespace plumbelle::input
