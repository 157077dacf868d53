// The board record: a grid of board ids indexed [x, y] (x from the left, y from the bottom, -1 empty) and the
// list of every item on the board.
#pragma once

#include <cstdint>
#include <vector>

#include "core/core_utils.h"
#include "core/element_data.h"

namespace plumbelle {

inline constexpr std::int32_t kEmptyCell = -1;

// A columns x rows grid of board ids. A default-made grid has no cells ("no grid yet").
class BoardGrid {
 public:
  BoardGrid() = default;
  BoardGrid(int columns, int rows, std::int32_t fill = kEmptyCell)
      : _columns(columns), _rows(rows), _cells(static_cast<std::size_t>(columns) * rows, fill) {}

  int Columns() const { return _columns; }  // length of the first dimension
  int Rows() const { return _rows; }        // length of the second dimension
  bool Empty() const { return _cells.empty(); }
  bool Contains(int x, int y) const { return x >= 0 && x < _columns && y >= 0 && y < _rows; }

  std::int32_t& operator()(int x, int y) { return _cells[Index(x, y)]; }
  std::int32_t operator()(int x, int y) const { return _cells[Index(x, y)]; }
  std::int32_t& operator[](CellIndex c) { return (*this)(c.x, c.y); }
  std::int32_t operator[](CellIndex c) const { return (*this)(c.x, c.y); }

  void Fill(std::int32_t value) { _cells.assign(_cells.size(), value); }
  const std::vector<std::int32_t>& Cells() const { return _cells; }  // column after column
  bool operator==(const BoardGrid&) const = default;

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(x) * _rows + y; }
  int _columns = 0;
  int _rows = 0;
  std::vector<std::int32_t> _cells;
};

struct GameBoardState {
  static constexpr int kColumns = 7;
  static constexpr int kRows = 9;

  BoardGrid tableIds;
  std::vector<ElementPtr> elements;
};

}  // namespace plumbelle
