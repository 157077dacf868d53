// The item chain popup's logic, without its looks: the family's levels from 1 to its maximum with the one
// looked at marked and the levels never seen behind a question mark, and for boxes, crates and sources from
// level 4 what the item creates (a mystery box by its family and the level it was earned at). Tests drive it
// without a runtime.
#pragma once

#include <string>
#include <vector>

#include "board/board_services.h"
#include "board/item_chain_model.h"

namespace plumbelle {

struct ChainSlot {
  int level = 0;
  std::string picture;  // empty: never seen (the placeholder shows)
  bool selected = false;
  bool operator==(const ChainSlot&) const = default;
};

struct ItemChainView {
  std::string title;
  std::vector<ChainSlot> chain;          // empty: no chain shown
  std::string boxPicture;                // a box or crate shown large; empty: none
  bool showCreates = false;
  std::vector<std::string> creates;      // pictures of what the item creates, in table order
};

class ItemChainController {
 public:
  static constexpr int kMaxChain = 12;
  static constexpr int kMaxCreates = 5;
  static constexpr int kYellowBoxLastTable = 17;

  explicit ItemChainController(IBoardPlayerData& playerData) : _playerData(playerData) {}

  ItemChainView Present(const ItemChainModel& model) const;

  // The random table that names what a mystery box of that family releases for a box earned at `level`;
  // empty for other families.
  static std::string MysteryTableName(ElementKey key, int level);

 private:
  std::vector<ChainSlot> Chain(const ItemChainModel& model) const;
  std::vector<std::string> Creates(const ItemChainModel& model) const;

  IBoardPlayerData& _playerData;
};

}  // namespace plumbelle
