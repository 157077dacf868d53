#include "engine/runtime/harness.h"

#include <cmath>

#include "engine/input/touch_input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/render_list.h"

namespace plumbelle::runtime {

void Harness::Frame() { _runtime.Step(kFrame); }

void Harness::Wait(double seconds) {
  if (seconds <= 0) return;
  const long frames = std::max(1L, std::lround(seconds / kFrame));
  for (long i = 0; i < frames && !_runtime.QuitRequested(); ++i) Frame();
}

void Harness::Tap(Vec2 canvas) {
  auto& input = _runtime.Input();
  input.PointerDown(canvas, _runtime.RealTime());
  Frame();
  input.PointerUp(canvas, _runtime.RealTime());
  Frame();
}

void Harness::Drag(Vec2 from, Vec2 to, double seconds) {
  auto& input = _runtime.Input();
  input.PointerDown(from, _runtime.RealTime());
  Frame();
  const int steps = std::max(2, static_cast<int>(std::lround(seconds / kFrame)));
  for (int i = 1; i <= steps; ++i) {
    input.PointerMove(Lerp(from, to, static_cast<float>(i) / steps), _runtime.RealTime());
    Frame();
  }
  input.PointerUp(to, _runtime.RealTime());
  Frame();
}

ui::Node* Harness::Find(const std::string& path) { return _runtime.Find(path); }

ui::Node& Harness::RequireInteractive(const std::string& path) {
  ui::Node* node = Find(path);
  if (!node) throw HarnessError("no node \"" + path + "\"");
  ui::Node& root = _runtime.UiRoot();
  if (!ui::IsVisible(root, *node)) throw HarnessError("\"" + path + "\" is not visible");
  if (!_runtime.Input().IsEnabled()) throw HarnessError("touch input is switched off");
  const Vec2 centre = node->CanvasCenter();
  const ui::HitResult hit = ui::HitTest(root, centre);
  if (!hit) throw HarnessError("\"" + path + "\" does not take touches");
  if (hit.node != node && !hit.node->IsDescendantOf(node))
    throw HarnessError("\"" + path + "\" is covered by \"" + hit.node->Path() + "\"");
  if (!hit.interactable) throw HarnessError("\"" + path + "\" is not interactable");
  for (ui::Node* n = hit.node; n; n = n->Parent()) {
    if (!input::HandlersOf(*n, true).empty()) {
      if (n == node || n->IsDescendantOf(node) || node->IsDescendantOf(n)) return *node;
      break;
    }
  }
  throw HarnessError("\"" + path + "\" is not interactive");
}

void Harness::Press(const std::string& path) { Tap(RequireInteractive(path).CanvasCenter()); }

bool Harness::Screenshot(const std::string& file) { return _runtime.Screenshot(file); }

void Harness::Pause() {
  _runtime.NotifyPause(true);
  Frame();
}
void Harness::Resume() {
  _runtime.NotifyPause(false);
  Frame();
}
void Harness::FocusLost() {
  _runtime.NotifyFocus(false);
  Frame();
}
void Harness::FocusGained() {
  _runtime.NotifyFocus(true);
  Frame();
}

std::vector<ui::VisibleText> Harness::VisibleTexts() { return ui::CollectVisibleTexts(_runtime.UiRoot()); }

}  // namespace plumbelle::runtime
