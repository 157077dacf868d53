/*
 * Turns the cloud title data into cell rectangles per milestone, and also holds a built-in layout.
 * Parse reads everything or nothing: a missing field, a wrong type or a rectangle off the board
 * throws inside it, and the catch turns that into an error text and an empty layout. Parse does
 * not fall back to Default itself, so the caller has to choose it when the areas are empty.
 */
#include "core/cloud_layout.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/game_board_state.h"
#include "core/json_reader.h"

namespace plumbelle {

namespace {

CellRect ReadRect(const nlohmann::json& j) {
  const CellRect rect{j.at("minX").get<int>(), j.at("maxX").get<int>(), j.at("minY").get<int>(),
                      j.at("maxY").get<int>()};
  // Every cell of a rectangle becomes a cloud: one reaching far off the board would take all memory.
  if (!rect.IsOnBoard()) {
    throw std::runtime_error("the rectangle x " + std::to_string(rect.minX) + ".." + std::to_string(rect.maxX) +
                             ", y " + std::to_string(rect.minY) + ".." + std::to_string(rect.maxY) +
                             " lies outside the 7 x 9 board or is turned inside out");
  }
  return rect;
}

}  // namespace

// Both bounds are inclusive, so a single cell has min equal to max. A default CellRect (0..-1)
// fails at minX <= maxX.
bool CellRect::IsOnBoard() const {
  return 0 <= minX && minX <= maxX && maxX < GameBoardState::kColumns && 0 <= minY && minY <= maxY &&
         maxY < GameBoardState::kRows;
}

// The pointer leads into the areas vector and goes stale once that vector changes or the layout is
// destroyed.
const CloudArea* CloudLayout::Find(int milestone) const {
  for (const auto& area : areas)
    if (area.milestone == milestone) return &area;
  return nullptr;
}

CloudLayout CloudLayout::Parse(std::string_view json, std::string* error) {
  CloudLayout layout;
  try {
    auto read = ReadJson<nlohmann::json>(json);
    if (!read) throw std::runtime_error("the text is " + read.problem);
    const nlohmann::json& root = *read.value;
    for (const auto& m : root.at("milestones")) {
      CloudArea area;
      area.milestone = m.at("milestone").get<int>();
      area.group = ReadRect(m.at("group"));
      if (m.contains("further_group") && !m.at("further_group").is_null())
        area.furtherGroup = ReadRect(m.at("further_group"));
      if (area.milestone < 1 || area.milestone > kMilestones)
        throw std::runtime_error("milestone " + std::to_string(area.milestone) + " is not between 1 and 6");
      layout.areas.push_back(area);
    }
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    // Areas read before the failure are dropped too, so half a layout never gets out.
    return {};
  }
  return layout;
}

CloudLayout CloudLayout::Default() {
  CloudLayout layout;
  for (int k = 1; k <= 4; ++k) {
    // Milestone 1 gives row 4 and milestone 4 gives row 7; columns 3..6 are the group and 0..2 the
    // further group, together the full width of 7.
    const int row = 3 + k;
    layout.areas.push_back({k, {3, 6, row, row}, CellRect{0, 2, row, row}});
  }
  layout.areas.push_back({5, {0, 3, 8, 8}, std::nullopt});
  layout.areas.push_back({6, {4, 6, 8, 8}, std::nullopt});
  return layout;
}

}  // namespace plumbelle
