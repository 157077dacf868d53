/*
 * Components that scale, move, turn or re-picture a node as the screen or their progress asks.
 * ProgressBarHelper and KeepInSafeArea record a base position in Start and place the node from it,
 * so repeated updates don't add up. SunRaysRotator does build on the current rotation, scaled by
 * the frame time.
 */
#include "engine/ui/ui_components.h"

#include <algorithm>

#include "engine/gfx/renderer.h"
#include "engine/ui/ui_helpers.h"

namespace plumbelle::ui {

void ScaleToFitHeight::Update(double) {
  if (++_frames != 2) return;  // the frame after Start
  const float k = HeightToFit > 0 ? std::clamp(GetNode().RectSize().y / HeightToFit, 0.0f, 1.0f) : 1.0f;
  GetNode().SetScale(k);
}

void ProgressBarHelper::Progress(float p) { _progress = std::clamp(p, 0.0f, 1.0f); }

void ProgressBarHelper::Start() {
  Node& n = GetNode();
  _width = n.RectSize().x;
  n.SetPosition(n.Position() - Vec2{_width, 0});
  startPosition = n.Position();
  // Lies outside 0 to 1, so the first Update always places the bar. A bar 300 wide starts 300 to
  // the left, and progress 0.5 puts it 150 from its authored place.
  _applied = -1.0f;
}

void ProgressBarHelper::Update(double) {
  if (_progress == _applied) return;
  _applied = _progress;
  GetNode().SetPosition(startPosition + Vec2{_width * _progress, 0});
}

void SunRaysRotator::Update(double dt) {
  Node& n = GetNode();
  n.SetRotation(n.Rotation() + _sunRaysRotationSpeed * static_cast<float>(dt));
}

void KeepInSafeArea::Start() {
  _placed = GetNode().Position();
  _placedSize = GetNode().Size();
}

void KeepInSafeArea::Update(double) {
  Node& node = GetNode();
  const Node* screen = &node;
  while (screen->Parent()) screen = screen->Parent();
  const SafeAreaInsets safe = SafeArea();
  if (edge == Edge::Both) {
    // The top edge moves down by the top inset and the bottom edge up by the bottom one, around the pivot.
    const float pivot = node.Pivot().y;
    node.SetSize(_placedSize - Vec2{0, safe.top + safe.bottom});
    // With insets 40 and 20 and pivot 0.5, the height drops by 60 and the node moves down 10: its
    // top edge lands 40 lower, its bottom edge 20 higher.
    node.SetPosition(_placed + Vec2{0, safe.top * (1 - pivot) - safe.bottom * pivot});
    return;
  }
  const float spare = std::max(0.0f, screen->RectSize().y - gfx::kCanvasSize.y - safe.top - safe.bottom);
  // On a screen 300 units taller than the canvas with those insets, spare is 240; a share of 0.5
  // moves a top node down 160 and a bottom node up 140.
  const float shift = edge == Edge::Top ? safe.top + spare * spareShare : -(safe.bottom + spare * spareShare);
  node.SetPosition(_placed + Vec2{0, shift});
}

void AdjustBackground::OnEnable() {
  if (!_applied) Apply();
}

void AdjustBackground::Apply() {
  _applied = true;
  const float a = aspect ? aspect() : ScreenAspect();
  const std::string& picture = a > 0.7f ? ipad : android;
  Image* target = background ? background : dynamic_cast<Image*>(&GetNode());
  if (target) target->SetSprite(picture);
}

}  // namespace plumbelle::ui
