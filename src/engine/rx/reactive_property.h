// ReactiveProperty<T>: a value that tells its subscribers when it is assigned.
#pragma once

#include <functional>
#include <utility>

#include "engine/rx/subject.h"

namespace plumbelle::rx {

enum class Notify {
  OnChange,          // an assignment of the value it already holds stays silent
  OnEveryAssignment  // every assignment notifies, also with the same value
};

template <typename T>
class ReactiveProperty {
 public:
  using Handler = std::function<void(const T&)>;

  explicit ReactiveProperty(T initial = T{}, Notify policy = Notify::OnChange)
      : _value(std::move(initial)), _policy(policy) {}
  ReactiveProperty(const ReactiveProperty&) = delete;
  ReactiveProperty& operator=(const ReactiveProperty&) = delete;

  const T& Value() const { return _value; }
  operator const T&() const { return _value; }

  void SetValue(T value) {
    if (_policy == Notify::OnChange && value == _value) return;
    _value = std::move(value);
    _changes.OnNext(_value);
  }
  ReactiveProperty& operator=(T value) {
    SetValue(std::move(value));
    return *this;
  }
  void SetValueAndForceNotify(T value) {
    _value = std::move(value);
    _changes.OnNext(_value);
  }
  // Sets the value without telling anyone (used when loading state before views exist).
  void SetValueSilently(T value) { _value = std::move(value); }

  // Reports the current value at once, then every notified assignment.
  Disposable Subscribe(Handler handler) {
    handler(_value);
    return _changes.Subscribe(std::move(handler));
  }
  // Only the assignments after this call.
  Disposable SubscribeChanges(Handler handler) { return _changes.Subscribe(std::move(handler)); }

  bool HasObservers() const { return _changes.HasObservers(); }
  Notify Policy() const { return _policy; }

 private:
  T _value;
  Notify _policy;
  Subject<T> _changes;
};

}  // namespace plumbelle::rx
