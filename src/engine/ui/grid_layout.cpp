/*
 * Computes cell rectangles from an index over the active children, so hidden ones leave no gap.
 * Layout first sets the node's height if asked, then overwrites each active child's anchors,
 * pivot, size and position.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>

namespace plumbelle::ui {

int GridLayout::ActiveCount() const {
  int n = 0;
  for (const auto& c : GetNode().Children())
    if (c->ActiveSelf()) ++n;
  return n;
}

float GridLayout::ContentHeight() const {
  const int cols = std::max(columns, 1);
  // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
  const int rows = (ActiveCount() + cols - 1) / cols;
  return paddingTop + paddingBottom + rows * cellSize.y + std::max(rows - 1, 0) * spacing.y;
}

void GridLayout::Layout() {
  Node& node = GetNode();
  const int cols = std::max(columns, 1);
  if (fitHeight) {
    // The node's height comes from its own size when it is not stretched vertically.
    const float stretch = node.AnchorMax().y - node.AnchorMin().y;
    const float parentHeight = node.Parent() ? node.Parent()->RectSize().y : 0.0f;
    // RectSize adds the stretched share of the parent back: full stretch in a 600 high parent with
    // 900 of content stores 300.
    node.SetSize({node.Size().x, ContentHeight() - stretch * parentHeight});
  }
  const Vec2 size = node.RectSize();
  const float rowWidth = cols * cellSize.x + (cols - 1) * spacing.x;
  float left = paddingLeft;
  if (centerHorizontally) left = paddingLeft + (size.x - paddingLeft - paddingRight - rowWidth) / 2.0f;
  int index = 0;
  for (const auto& child : node.Children()) {
    if (!child->ActiveSelf()) continue;
    const int col = index % cols, row = index / cols;
    child->SetAnchors({0, 0}, {0, 0});
    child->SetPivot({0.5f, 0.5f});
    child->SetSize(cellSize);
    // Half a cell is added because the child is placed by its centred pivot.
    child->SetPosition({left + col * (cellSize.x + spacing.x) + cellSize.x / 2,
                        paddingTop + row * (cellSize.y + spacing.y) + cellSize.y / 2});
    ++index;
  }
}

}  // namespace plumbelle::ui
