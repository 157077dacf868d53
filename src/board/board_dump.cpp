/*
 * Turns the board and the player's counters into one JSON object for scripted runs. Item details
 * come from the views in the grid, while the rows come from the core's table of ids, so the two
 * can be compared. Nothing is changed on the way.
 */
#include "board/board_dump.h"

#include "board/board_element.h"
#include "data/game_state.h"

namespace plumbelle {

nlohmann::ordered_json DumpBoardView(const GameGrid& grid, const CloudSystem& clouds, const MergeCore& core,
                                     const GameState& state) {
  nlohmann::ordered_json out;
  out["level"] = state.level.Value();
  out["exp"] = state.exp.Value();
  out["energy"] = state.energy.Value();
  out["gold"] = state.gold.Value();
  out["gems"] = state.gems.Value();
  auto queue = nlohmann::ordered_json::array();
  // Without extra data or a pool the queue is still written, as an empty array.
  if (state.extraData && state.extraData->availableElementsPool)
    for (const auto& q : *state.extraData->availableElementsPool) queue.push_back(q.itemId);
  out["queue"] = queue;
  out["milestones"] = state.extraData ? state.extraData->unlockedLevelMilestones : std::vector<std::int32_t>{};
  auto items = nlohmann::ordered_json::array();
  for (BoardElement* view : grid.BoardElements()) {
    const ElementPtr& item = view->GetData();
    // A view with no item has nothing to report and is left out.
    if (!item) continue;
    nlohmann::ordered_json j;
    j["id"] = item->boardId;
    j["key"] = std::string(ToString(item->key));
    j["level"] = item->level;
    j["x"] = item->xIndex;
    j["y"] = item->yIndex;
    j["status"] = std::string(kElementStatusNames[static_cast<std::size_t>(item->status)]);
    // These marks appear only when they apply, so a missing key means no; "locked" is written as
    // true or false, but only for items with mystery data.
    if (item->isSource) j["taps"] = item->availableTaps;
    if (item->isCoolingDown) j["coolingDown"] = true;
    if (item->isBubble) j["bubble"] = true;
    if (item->mysteryData) j["locked"] = item->mysteryData->isLocked;
    if (clouds.CheckItemPositionBehindOnCloud(item->xIndex, item->yIndex)) j["clouded"] = true;
    items.push_back(j);
  }
  out["items"] = items;
  // Cells by row from the top, as the debug listing shows them.
  const GameBoardState* board = core.Board();
  auto cells = nlohmann::ordered_json::object();
  if (board) {
    // The highest y is the top row, so the count runs down: with 9 rows it goes from 8 to 0, and
    // the ordered object keeps that order.
    for (int y = board->tableIds.Rows() - 1; y >= 0; --y) {
      std::string row;
      for (int x = 0; x < board->tableIds.Columns(); ++x) {
        const int id = board->tableIds(x, y);
        // Looks the id up among the core's elements, skipping null ones.
        const ElementPtr* found = nullptr;
        for (const auto& item : board->elements)
          if (item && item->boardId == id) found = &item;
        // A filled cell is the first three letters of the key's name and the level, so "Abcde" at
        // level 4 reads "Abc4". An empty cell, or an id that no element has, is a dot.
        row += id == kEmptyCell || !found ? "." : std::string(ToString((*found)->key)).substr(0, 3) +
                                                     std::to_string((*found)->level);
        if (x + 1 < board->tableIds.Columns()) row += ' ';
      }
      cells[std::to_string(y)] = row;
    }
  }
  out["rows"] = cells;
  out["tapCount"] = grid.tapCount();
  auto hinted = nlohmann::ordered_json::array();
  for (BoardElement* view : grid.HintedElements())
    if (view->GetData()) hinted.push_back(view->GetData()->boardId);
  out["hint"] = hinted;
  return out;
}

}  // namespace plumbelle
