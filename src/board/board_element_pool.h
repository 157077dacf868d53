// The board's item views made in advance and handed out, and the empty board area's tap.
#pragma once

#include <vector>

#include "board/board_element.h"
#include "engine/rx/signal.h"

namespace plumbelle {

// Board views made in advance (80: more than the 63 cells) and handed out for (item, entry).
class BoardElementPool {
 public:
  static constexpr int kInitialSize = 80;

  BoardElementPool(ui::Node& parent, BoardElementServices services, int initialSize = kInitialSize);

  // BoardElement.Factory.Create: a view showing the item (a new one when the pool ran dry).
  BoardElement* Create(ElementPtr item, ElementInfoPtr entry);
  // Deactivates a view that left the board; it is handed out again later.
  void Despawn(BoardElement& view);

  std::size_t Size() const { return _all.size(); }
  std::size_t FreeCount() const { return _free.size(); }

 private:
  BoardElement* Make();

  ui::Node& _parent;
  BoardElementServices _services;
  std::vector<BoardElement*> _all;
  std::vector<BoardElement*> _free;
};

// The empty board area: a press on it (on no item) raises OnEmptyCellsTap.
class OnTapEmptyCells final : public ui::Component {
  rx::Signal<> _tapped;

 public:
  rx::Sink<> OnEmptyCellsTap{_tapped};

 protected:
  void Start() override;
};

}  // namespace plumbelle
