/*
 * Scrolls a content node along one axis inside a clipping view. The scroll offset is not stored
 * apart: it is the content's position with the sign turned, so 120 scrolled down is position y
 * -120. Dragging moves the content and measures a velocity; after release, OnUpdate lets it glide
 * on or springs it back from beyond an end.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

namespace plumbelle::ui {

ScrollView::ScrollView(std::string name, bool vertical) : Node(std::move(name)), _vertical(vertical) {
  SetRaycastTarget(true);
  SetClipsChildren(true);
  _content = AddChild<Node>("Content");
  // The content spans the view crosswise and has its pivot on the starting edge, so position 0
  // means unscrolled. Its length starts at 0 and must be set before there is anything to scroll.
  if (_vertical) {
    _content->SetAnchors({0, 0}, {1, 0});
    _content->SetPivot({0.5f, 0});
    _content->SetSize({0, 0});
  } else {
    _content->SetAnchors({0, 0}, {0, 1});
    _content->SetPivot({0, 0.5f});
    _content->SetSize({0, 0});
  }
}

float ScrollView::MaxScroll() const {
  const float content = Axis(_content->RectSize());
  const float view = Axis(RectSize());
  return std::max(0.0f, content - view);
}

float ScrollView::ScrollOffset() const { return -Axis(_content->Position()); }

// Does not clamp, because dragging and the spring need offsets beyond the ends.
void ScrollView::SetScrollOffset(float offset) {
  const Vec2 p = _content->Position();
  _content->SetPosition(_vertical ? Vec2{p.x, -offset} : Vec2{-offset, p.y});
}

void ScrollView::ScrollBy(float amount) {
  StopMovement();
  SetScrollOffset(std::clamp(ScrollOffset() + amount, 0.0f, MaxScroll()));
}

float ScrollView::ToLocal(Vec2 canvasDelta) const {
  return Axis(WorldMatrix().Inverse().ApplyVector(canvasDelta));
}

bool ScrollView::OnBeginDrag(const PointerEvent& e) {
  const Vec2 total = e.position - e.pressPosition;
  const float along = std::abs(Axis(total));
  const float across = std::abs(_vertical ? total.x : total.y);
  if (along < across * 0.5f) return false;  // mostly sideways: leave it to someone else
  _dragging = true;
  _velocity = 0.0f;
  _lastDragTime = e.time;
  // Applies the whole way since the press, so the content catches up with the finger.
  SetScrollOffset(ScrollOffset() - ToLocal(e.position - e.pressPosition));
  return true;
}

void ScrollView::OnDrag(const PointerEvent& e) {
  float step = ToLocal(e.delta);
  const float offset = ScrollOffset();
  // At offset 10, a step of 40 would give -30, so it is halved to 20 and the offset becomes -10.
  if (offset - step < 0.0f || offset - step > MaxScroll()) step *= 0.5f;  // resist past the ends
  SetScrollOffset(offset - step);
  const double dt = e.time - _lastDragTime;
  // Blending evens out jittery events, and the check on dt avoids dividing by nearly zero.
  if (dt > 1e-4) _velocity = Lerp(_velocity, static_cast<float>(step / dt), 0.6f);
  _lastDragStep = step;
  _lastDragTime = e.time;
}

void ScrollView::OnEndDrag(const PointerEvent& e) {
  _dragging = false;
  if (e.time - _lastDragTime > 0.1) _velocity = 0.0f;  // the finger rested before lifting
}

void ScrollView::OnUpdate(double dt) {
  if (_dragging || dt <= 0.0) return;
  float offset = ScrollOffset();
  const float max = MaxScroll();
  if (offset < 0.0f || offset > max) {
    // Spring back to the nearest end.
    const float target = offset < 0.0f ? 0.0f : max;
    // The exponential makes the speed independent of the frame rate: about 63 % of the gap closes
    // in 0.08 s. The snap below ends the approach.
    const float k = 1.0f - static_cast<float>(std::exp(-dt / 0.08));
    offset += (target - offset) * k;
    if (std::abs(target - offset) < 0.5f) offset = target;
    _velocity = 0.0f;
  } else if (_velocity != 0.0f) {
    offset -= _velocity * static_cast<float>(dt);
    // Keeps 13.5 % of the velocity after one second, however many frames that takes.
    _velocity *= static_cast<float>(std::pow(0.135, dt));
    if (std::abs(_velocity) < 5.0f) _velocity = 0.0f;
  }
  SetScrollOffset(offset);
}

}  // namespace plumbelle::ui
