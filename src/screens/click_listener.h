// ClickListener: runs its actions on a click whose press and release lie less than 0.9 % of the screen width
// apart, so a finger sliding across a counter does not open anything. BackdropTap: a tap on the node itself
// (not on one of its children) — a popup's dimmed backdrop.
#pragma once

#include <functional>

#include "engine/ui/listeners.h"
#include "engine/ui/node.h"
#include "engine/ui/pointer.h"

namespace plumbelle {

class ClickListener final : public ui::Component, public ui::PointerHandler {
 public:
  static constexpr float kMaxSlide = 0.009f;  // of the screen width
  ui::ListenerList<> action;

  bool AcceptsPointer() const override { return IsActiveAndEnabled(); }
  void OnPointerDown(const ui::PointerEvent& e) override { _downPosition = e.position; }
  void OnPointerUp(const ui::PointerEvent& e) override { _upPosition = e.position; }
  void OnPointerClick(const ui::PointerEvent& e) override;

 private:
  Vec2 _downPosition;
  Vec2 _upPosition;
};

class BackdropTap final : public ui::Component, public ui::PointerHandler {
 public:
  explicit BackdropTap(std::function<void()> onTap) : _onTap(std::move(onTap)) {}
  bool AcceptsPointer() const override { return IsActiveAndEnabled(); }
  void OnPointerClick(const ui::PointerEvent& e) override {
    if (e.pressed == &GetNode() && _onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
};

}  // namespace plumbelle
