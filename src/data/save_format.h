// The JSON form of the saved records: the board with its items, and the player's extra data. Fields are written
// in declared order, enumerations as numbers, absent texts as "" and absent lists as []. Readers are forgiving:
// what is sound is read, and every part that is not is described in `problems` instead of throwing.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/element_data.h"
#include "core/game_board_state.h"
#include "data/game_state.h"

namespace plumbelle::save_format {

using Json = nlohmann::ordered_json;

// The longest id or table name a saved record may hold; a longer one is damaged input.
inline constexpr std::size_t kMaxSavedTextBytes = 256;

// The saved texts, written straight from the records (what a save writes).
std::string WriteBoardText(const GameBoardState& board);
std::string WriteExtraDataText(const PlayerExtraData& extraData);
// The same as JSON values (state dumps, tests).
Json WriteElement(const ElementData& element);
Json WriteBoard(const GameBoardState& board);  // {"elements": [...]}; the cell grid is rebuilt on load
Json WriteAvailableElement(const AvailableElement& element);

// An item, or null when the object cannot be one (not an object, a field of the wrong type, a family,
// state or origin out of range, a cell outside the board, its family, level, state, cell or id missing).
// An item read with some other field missing is returned with `problem` naming the defaulted fields. A mystery-box state holding only defaults is
// what is written for an item without one, and reads back as none.
ElementPtr ReadElement(const Json& j, std::string& problem);
// The board's items in list order; unreadable items are left out and described. The grid stays empty.
GameBoardState ReadBoard(const Json& j, std::vector<std::string>& problems);
PlayerExtraData ReadExtraData(const Json& j, std::vector<std::string>& problems);

}  // namespace plumbelle::save_format
