// Every text a player can see right now, by node path: what state dumps and test scripts read.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/node.h"

namespace plumbelle::ui {

struct VisibleText {
  std::string path;
  std::string text;
};

// Active, non-empty, not fully transparent texts whose rectangle touches the canvas, in drawing order.
std::vector<VisibleText> CollectVisibleTexts(Node& root);
// Whether the node is drawn: active, not faded out by its canvas groups, inside the canvas.
bool IsVisible(Node& root, const Node& node);

}  // namespace plumbelle::ui
