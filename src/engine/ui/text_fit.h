// How every visible text sits in its box: the box the layout gave it, the size its words take once laid out
// (wrapped, shrunk to fit), and whether they spill out of the box, are cut by a clipping parent or the
// screen's edge, or cover another text. State dumps carry it ("textLayout"); the overflow check reads it in
// every language.
#pragma once

#include <string>
#include <vector>

#include "engine/gfx/graphics.h"
#include "engine/ui/node.h"

namespace plumbelle::ui {

struct TextFit {
  std::string path;
  std::string text;
  Rect box;          // canvas units
  Rect ink;          // where the laid-out words lie, canvas units
  float size = 0;    // the style's font size, and the one drawn after shrinking
  float fittedSize = 0;
  int lines = 1;
  bool overflows = false;  // the words need more room than the box has
  bool cut = false;        // part of the words lies outside a clipping parent or the screen
  std::string group;       // the screen it belongs to (texts of one screen must not overlap)
  // The opaque plates the text lies on, innermost first, with their canvas rectangles: a text on a plate drawn
  // over another text covers it instead of colliding with it.
  std::vector<std::pair<const Node*, Rect>> plates;
};

std::vector<TextFit> MeasureVisibleTexts(Node& root, gfx::Graphics& graphics);

struct TextOverlap {
  std::size_t first, second;  // indexes into the measured texts
  Rect area;
};
// Pairs of texts of one screen whose words cover each other by more than `tolerance` canvas units each way.
std::vector<TextOverlap> FindOverlaps(const std::vector<TextFit>& texts, float tolerance = 2.0f);

}  // namespace plumbelle::ui
