/*
 * Item views are hidden and reused instead of destroyed: Create takes one off the free list, or
 * builds one if none is left, and Despawn puts it back. A separate component turns a select on its
 * node into the empty-cells signal.
 */
#include "board/board_element_pool.h"

#include <algorithm>

namespace plumbelle {

// ---- BoardElementPool ----------------------------------------------------------------------------------------

BoardElementPool::BoardElementPool(ui::Node& parent, BoardElementServices services, int initialSize)
    : _parent(parent), _services(services) {
  _all.reserve(static_cast<std::size_t>(initialSize));
  for (int i = 0; i < initialSize; ++i) _free.push_back(Make());
}

BoardElement* BoardElementPool::Make() {
  auto* view = _parent.AddChild<BoardElement>("Item");
  view->Construct(_services);
  view->SetActive(false);
  _all.push_back(view);
  return view;
}

BoardElement* BoardElementPool::Create(ElementPtr item, ElementInfoPtr entry) {
  BoardElement* view = nullptr;
  if (_free.empty()) {
    view = Make();
  } else {
    view = _free.back();
    _free.pop_back();
  }
  // Read before item is moved away below; a null item gives "Item_-1".
  view->SetName("Item_" + std::to_string(item ? item->boardId : -1));
  // Drawn after the items already on the board, like a freshly made object.
  view->SetAsLastSibling();
  view->SetActive(true);
  view->OnSpawned(std::move(item), std::move(entry), this);
  return view;
}

void BoardElementPool::Despawn(BoardElement& view) {
  view.OnDespawned();
  view.SetActive(false);
  view.SetName("Item");
  view.Gestures().reports = {};
  // A view despawned twice is listed once, or two later Create calls would hand out the same view.
  if (std::find(_free.begin(), _free.end(), &view) == _free.end()) _free.push_back(&view);
}

// ---- OnTapEmptyCells -------------------------------------------------------------------------------------------

void OnTapEmptyCells::Start() {
  if (auto* selectable = GetNode().GetComponent<ui::Selectable>()) {
    // Drops listeners added earlier too, so one select raises one tap.
    selectable->OnSelect().RemoveAllListeners();
    selectable->OnSelect().AddListener([this] { _tapped.Raise(); });
  }
}

}  // namespace plumbelle
