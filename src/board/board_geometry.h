// Board geometry. Items live in the board's plane: cell (x, y) is centred at (CellSize·x, CellSize·y), x to the
// right and y upwards from the centre of the bottom-left cell. UI nodes have y pointing down, so a plane point
// (px, py) is the node position (px, -py) under the board's plane node.
#pragma once

#include "core/core_utils.h"
#include "data/global_constant.h"
#include "engine/gfx/geometry.h"

namespace plumbelle::board {

inline constexpr float kCellSize = static_cast<float>(GlobalConstant::CellSize);

// CalculatePosAccordingToIndices: the plane point at the centre of a cell.
constexpr Vec2 CellCentre(int x, int y) { return {kCellSize * x, kCellSize * y}; }
constexpr Vec2 CellCentre(CellIndex cell) { return CellCentre(cell.x, cell.y); }
constexpr Vec2 PlaneToNode(Vec2 plane) { return {plane.x, -plane.y}; }
constexpr Vec2 NodeToPlane(Vec2 node) { return {node.x, -node.y}; }

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace plumbelle::board
