// The UI tree flattened in drawing order: sibling order, with subtrees that carry their own sorting order
// moved to their layer (higher layers later). Drawing walks it forwards, hit testing backwards.
#pragma once

#include <optional>
#include <vector>

#include "engine/ui/node.h"

namespace plumbelle::ui {

struct RenderItem {
  Node* node;
  Affine world;
  float alpha;               // canvas groups multiplied
  std::optional<Rect> clip;  // canvas units
  bool blocksRaycasts;
  bool interactable;
  int layer;
};

void CollectRenderList(Node& root, std::vector<RenderItem>& out);

// Draws the active tree below `root` (the caller begins and ends the frame).
void RenderTree(Node& root, gfx::Graphics& graphics);

struct HitResult {
  Node* node = nullptr;       // the topmost raycast target under the point
  bool interactable = false;  // false when a canvas group above it is not interactable
  explicit operator bool() const { return node != nullptr; }
};
HitResult HitTest(Node& root, Vec2 canvasPoint);
// Every raycast target under the point, topmost first.
std::vector<HitResult> HitTestAll(Node& root, Vec2 canvasPoint);

}  // namespace plumbelle::ui
