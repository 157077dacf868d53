// Where the clouds lie over the board: per level milestone the rectangle of cells its cloud group covers and,
// for milestones 1 to 4, a further group that leaves with it. The layout is title data ("clouds"), read with
// the other settings tables; the game's own layout stands in when that text is missing or unreadable.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plumbelle {

// A rectangle of board cells, bounds included.
struct CellRect {
  int minX = 0;
  int maxX = -1;
  int minY = 0;
  int maxY = -1;
  bool Contains(int x, int y) const { return minX <= x && x <= maxX && minY <= y && y <= maxY; }
  // Within the 7 x 9 board and not turned inside out.
  bool IsOnBoard() const;
  bool operator==(const CellRect&) const = default;
};

struct CloudArea {
  int milestone = 0;                     // 1 to 6
  CellRect group;                        // the milestone's own clouds, where its icon sits
  std::optional<CellRect> furtherGroup;  // more clouds that leave with it (milestones 1 to 4)
};

struct CloudLayout {
  static constexpr int kMilestones = 6;
  static constexpr int kFurtherGroups = 4;
  std::vector<CloudArea> areas;  // by milestone, 1 first

  const CloudArea* Find(int milestone) const;
  // Reads {"milestones": [{"milestone", "group": {minX, maxX, minY, maxY}, "further_group": {...}}]}. A text
  // that cannot be read, or with a rectangle off the board, gives no areas and an error text.
  static CloudLayout Parse(std::string_view json, std::string* error = nullptr);
  // Rows 4 to 7 open by pairs of groups, the top row in two halves.
  static CloudLayout Default();
};

}  // namespace plumbelle
