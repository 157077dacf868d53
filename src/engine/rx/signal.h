// Signal<T>: an event that belongs to one object. The owner keeps the Signal and raises it; everyone else gets
// its Sink<T>, which can only listen. Listening gives a scoped Subscription: the listener stops hearing when it
// drops the handle (its owner goes), never later.
//
//   class Oven {
//    public:
//     rx::Sink<Cake> OnBaked{_baked};  // anyone may listen
//    private:
//     rx::Signal<Cake> _baked;           // only the oven raises it (declared first: the sink refers to it)
//   };
#pragma once

#include <concepts>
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
  std::size_t ObserverCount() const { return _subject.ObserverCount(); }

 private:
  Subject<T> _subject;
};

// The listening face of a Signal: subscribe, nothing else. It refers to its signal, so it lives no longer than
// the signal's owner; subscriptions it gave out may outlive both.
template <typename T = Unit>
class Sink {
 public:
  explicit Sink(Signal<T>& signal) : _signal(&signal) {}

  [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> handler) const {
    return _signal->Subscribe(std::move(handler));
  }
  [[nodiscard]] Subscription Subscribe(std::function<void()> handler) const
    requires std::same_as<T, Unit>
  {
    return _signal->Subscribe(std::move(handler));
  }
  bool HasObservers() const { return _signal->HasObservers(); }
  std::size_t ObserverCount() const { return _signal->ObserverCount(); }

 private:
  Signal<T>* _signal;
};

}  // namespace plumbelle::rx
