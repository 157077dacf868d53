// Subject<T>: a multicast event stream. Subscribers may subscribe or unsubscribe while it emits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/rx/disposable.h"

namespace plumbelle::rx {

// The payload of events that carry nothing.
struct Unit {
  bool operator==(const Unit&) const = default;
};

template <typename T>
class Subject {
 public:
  using Handler = std::function<void(const T&)>;

  Subject() : _state(std::make_shared<State>()) {}
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  Subject(Subject&&) noexcept = default;
  Subject& operator=(Subject&&) noexcept = default;

  Disposable Subscribe(Handler handler) {
    const std::uint64_t id = ++_state->nextId;
    _state->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
    std::weak_ptr<State> weak = _state;
    return Disposable([weak, id] {
      if (auto state = weak.lock()) state->Remove(id);
    });
  }

  // Handlers added during emission first hear the next value; handlers removed during emission hear no more.
  void OnNext(const T& value) {
    auto state = _state;  // keeps the state alive if a handler destroys this subject
    const auto snapshot = state->entries;
    for (const auto& entry : snapshot) {
      if (state->Contains(entry.id)) (*entry.handler)(value);
    }
  }

  bool HasObservers() const { return !_state->entries.empty(); }
  std::size_t ObserverCount() const { return _state->entries.size(); }

 private:
  struct Entry {
    std::uint64_t id;
    std::shared_ptr<Handler> handler;
  };
  struct State {
    std::vector<Entry> entries;
    std::uint64_t nextId = 0;
    void Remove(std::uint64_t id) {
      std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
    }
    bool Contains(std::uint64_t id) const {
      for (const auto& e : entries)
        if (e.id == id) return true;
      return false;
    }
  };
  std::shared_ptr<State> _state;
};

// An event without arguments.
class Event : public Subject<Unit> {
 public:
  using Subject<Unit>::Subscribe;
  Disposable Subscribe(std::function<void()> handler) {
    return Subject<Unit>::Subscribe([h = std::move(handler)](const Unit&) { h(); });
  }
  void Raise() { OnNext(Unit{}); }
};

}  // namespace plumbelle::rx
