// Button: an image that reacts to taps — a short squeeze while pressed, a click when released over it.
// A button that is not interactable is drawn dimmed and ignores the pointer.
#pragma once

#include "engine/ui/image.h"
#include "engine/ui/listeners.h"
#include "engine/ui/pointer.h"

namespace plumbelle::ui {

class Button : public Image, public PointerHandler {
 public:
  explicit Button(std::string name = {});

  ListenerList<>& OnClick() { return _onClick; }
  bool Interactable() const { return _interactable; }
  Button& SetInteractable(bool interactable);
  // Scale while pressed (1 switches the feedback off).
  Button& SetPressedScale(float scale);
  bool IsPressed() const { return _pressed; }

  bool AcceptsPointer() const override { return _interactable; }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerCancel(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;
  void OnUpdate(double dt) override;
  void Draw(const DrawState& state) const override;
  std::size_t LookSignature() const override;

 private:
  ListenerList<> _onClick;
  bool _interactable = true;
  bool _pressed = false;
  float _pressedScale = 0.93f;
  float _feedback = 1.0f;
};

}  // namespace plumbelle::ui
