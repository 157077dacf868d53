// The touch components of a view: Selectable (selected while a finger presses it, released when the finger
// lifts), Draggable (the node follows the finger while its selectable is selected and enabled) and TapDetector
// (a quick press and release on the node). A disabled selectable takes no new presses and stops its node from
// being dragged, but a selection it already has still ends with a release.
#pragma once

#include "engine/ui/gesture.h"
#include "engine/ui/listeners.h"
#include "engine/ui/node.h"
#include "engine/ui/pointer.h"

namespace plumbelle::ui {

class Selectable final : public Component, public PointerHandler {
 public:
  ListenerList<>& OnSelect() { return _onSelect; }
  ListenerList<>& OnDeselect() { return _onDeselect; }  // the release
  bool IsSelected() const { return _selected; }
  void Select();
  // Ends a selection (running the release listeners); nothing when not selected.
  void Deselect();
  // Where the finger was at the last press, move or release, in canvas units.
  Vec2 FingerPosition() const { return _finger; }

  bool AcceptsPointer() const override { return IsActiveAndEnabled(); }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerCancel(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override { _finger = e.position; }

 private:
  ListenerList<> _onSelect;
  ListenerList<> _onDeselect;
  bool _selected = false;
  Vec2 _finger;
};

class Draggable final : public Component, public PointerHandler {
 public:
  bool IsDragging() const { return _dragging; }

  bool AcceptsPointer() const override { return IsActiveAndEnabled(); }
  void OnPointerDown(const PointerEvent& e) override;
  bool OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

 protected:
  void OnDisable() override { _dragging = false; }

 private:
  bool CanMove() const;
  Vec2 _grabOffset;  // from the finger to the node's pivot, in canvas units
  bool _dragging = false;
};

class TapDetector final : public Component, public PointerHandler {
 public:
  explicit TapDetector(input::GestureSettings settings = {}) : _settings(settings) {}
  ListenerList<>& OnFinger() { return _onFinger; }  // a tap on the node
  ListenerList<>& OnDoubleTap() { return _onDoubleTap; }

  bool AcceptsPointer() const override { return IsActiveAndEnabled(); }
  void OnPointerClick(const PointerEvent& e) override;

 private:
  input::GestureSettings _settings;
  input::DoubleTapDetector _double{_settings};
  ListenerList<> _onFinger;
  ListenerList<> _onDoubleTap;
};

}  // namespace plumbelle::ui
