// ListenerList: callbacks a component calls, which the owner may replace wholesale ("remove all listeners,
// add mine"), as views do with their selectables and buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace plumbelle::ui {

template <typename... Args>
class ListenerList {
 public:
  using Listener = std::function<void(Args...)>;

  std::uint64_t AddListener(Listener listener) {
    _items.push_back({++_nextId, std::move(listener)});
    return _nextId;
  }
  void RemoveListener(std::uint64_t id) {
    std::erase_if(_items, [id](const Item& i) { return i.id == id; });
  }
  void RemoveAllListeners() { _items.clear(); }
  // Every listener present when the call starts runs, even if one of them changes the list.
  void Invoke(Args... args) const {
    const auto snapshot = _items;
    for (const auto& item : snapshot) item.listener(args...);
  }
  std::size_t Count() const { return _items.size(); }

 private:
  struct Item {
    std::uint64_t id;
    Listener listener;
  };
  std::vector<Item> _items;
  std::uint64_t _nextId = 0;
};

}  // namespace plumbelle::ui
