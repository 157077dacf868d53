// Signal<T>: an event that belongs to one object and is handed to whoever listens. Listening gives a scoped
// Subscription: the listener stops hearing when it drops the handle (its owner goes), never later.
#pragma once

#include <functional>
#include <utility>

#include "engine/rx/subject.h"
#include "engine/rx/subscription.h"

namespace plumbelle::rx {

template <typename T = Unit>
class Signal {
 public:
  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> handler) {
    return _subject.Subscribe(std::move(handler));
  }
  [[nodiscard]] Subscription Subscribe(std::function<void()> handler)
    requires std::same_as<T, Unit>
  {
    return _subject.Subscribe([h = std::move(handler)](const Unit&) { h(); });
  }

  void OnNext(const T& value) { _subject.OnNext(value); }
  void Raise()
    requires std::same_as<T, Unit>
  {
    _subject.OnNext(Unit{});
  }
  bool HasObservers() const { return _subject.HasObservers(); }

 private:
  Subject<T> _subject;
};

}  // namespace plumbelle::rx
