#include "screens/click_listener.h"

#include <cmath>

#include "engine/gfx/renderer.h"

namespace plumbelle {

void ClickListener::OnPointerClick(const ui::PointerEvent& e) {
  _upPosition = e.position;
  if (action.Count() == 0) return;
  // Canvas units scale with the screen, so the ratio to the canvas width is the ratio to the screen width.
  const float dx = _upPosition.x - _downPosition.x;
  const float dy = _upPosition.y - _downPosition.y;
  if (std::sqrt(dx * dx + dy * dy) / gfx::kCanvasSize.x < kMaxSlide) action.Invoke();
}

}  // namespace plumbelle
