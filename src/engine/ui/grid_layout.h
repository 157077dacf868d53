// GridLayout: places the active children of its node in rows of a fixed number of columns, left to right and
// top to bottom, every frame. With fit-height on, the node grows to hold all rows (scroll view content).
#pragma once

#include "engine/ui/node.h"

namespace plumbelle::ui {

class GridLayout final : public Component {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  float paddingLeft = 0, paddingTop = 0, paddingRight = 0, paddingBottom = 0;
  int columns = 1;
  bool centerHorizontally = true;  // centre the rows inside the node's width
  bool fitHeight = false;

  // Lays out now (also runs every frame).
  void Layout();
  // Height the rows take, padding included.
  float ContentHeight() const;

 protected:
  void Update(double) override { Layout(); }
  void OnEnable() override { Layout(); }

 private:
  int ActiveCount() const;
};

}  // namespace plumbelle::ui
