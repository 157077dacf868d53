// Slider: a value between a minimum and a maximum shown as a filled bar (and an optional handle); the player
// can drag it when it is interactable. Progress bars are sliders that are not interactable.
#pragma once

#include "engine/ui/image.h"
#include "engine/ui/listeners.h"
#include "engine/ui/pointer.h"

namespace plumbelle::ui {

class Slider : public Node, public PointerHandler {
 public:
  explicit Slider(std::string name = {});

  float Value() const { return _value; }
  void SetValue(float value);                 // clamped; tells the listeners when it changes
  void SetValueWithoutNotify(float value);
  float MinValue() const { return _min; }
  float MaxValue() const { return _max; }
  void SetRange(float min, float max);
  void SetWholeNumbers(bool whole) { _wholeNumbers = whole; }
  // Above the minimum value the fill shows at least this share of the bar (a rounded fill needs its ends).
  void SetMinimumVisibleFill(float share);
  float NormalizedValue() const;
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }
  ListenerList<float>& OnValueChanged() { return _onValueChanged; }

  Image& Background() { return *_background; }
  Image& Fill() { return *_fill; }
  Image& Handle() { return *_handle; }  // inactive until switched on

  bool AcceptsPointer() const override { return _interactable; }
  void OnPointerDown(const PointerEvent& e) override;
  bool OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

 private:
  float Snap(float value) const;
  void Refresh();
  void SetFromPointer(Vec2 canvas);

  Image* _background;
  Image* _fill;
  Image* _handle;
  float _min = 0.0f;
  float _max = 1.0f;
  float _value = 0.0f;
  bool _wholeNumbers = false;
  float _minimumVisibleFill = 0.0f;
  bool _interactable = true;
  ListenerList<float> _onValueChanged;
};

}  // namespace plumbelle::ui
