// What a tester checks of the board as it is shown: counters, queue, every item view with its cell and state
// (clouded, locked, cooling down), the rows of the board, the tap count and the hinted pair. Scripted runs
// read it as the dump's "boardView" section.
#pragma once

#include <nlohmann/json.hpp>

#include "board/cloud_system.h"
#include "board/game_grid.h"
#include "core/merge_core.h"

namespace plumbelle {

class GameState;

nlohmann::ordered_json DumpBoardView(const GameGrid& grid, const CloudSystem& clouds, const MergeCore& core,
                                     const GameState& state);

}  // namespace plumbelle
