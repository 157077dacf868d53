// ScrollView: a clipped window onto a taller (or wider) content node that the finger drags, with inertia and a
// soft pull-back at the ends. Put the rows under Content(); give Content a height (or a fitting GridLayout).
#pragma once

#include "engine/ui/node.h"
#include "engine/ui/pointer.h"

namespace plumbelle::ui {

class ScrollView : public Node, public PointerHandler {
 public:
  explicit ScrollView(std::string name = {}, bool vertical = true);

  Node& Content() { return *_content; }
  bool IsVertical() const { return _vertical; }
  // Distance scrolled from the start (top or left), in canvas units.
  float ScrollOffset() const;
  void SetScrollOffset(float offset);
  float MaxScroll() const;
  void StopMovement() { _velocity = 0.0f; }
  // Moves by `amount` canvas units towards the end (a mouse wheel), kept within the content.
  void ScrollBy(float amount);

  bool OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
  void OnUpdate(double dt) override;

 private:
  float Axis(Vec2 v) const { return _vertical ? v.y : v.x; }
  float ToLocal(Vec2 canvasDelta) const;

  Node* _content;
  bool _vertical;
  bool _dragging = false;
  float _velocity = 0.0f;  // canvas units per second along the axis, in content space
  float _lastDragStep = 0.0f;
  double _lastDragTime = 0.0;
};

}  // namespace plumbelle::ui
