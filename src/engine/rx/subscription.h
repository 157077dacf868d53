// Subscription: a scoped subscription handle. Unlike a Disposable it ends what it holds when it goes out of
// scope, so a subscriber that keeps it as a member stops listening exactly when it is destroyed. Functions
// that hand one out are [[nodiscard]]: dropping it on the floor would end the subscription at once.
#pragma once

#include <utility>

#include "engine/rx/disposable.h"

namespace plumbelle::rx {

class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(Disposable disposable) : _disposable(std::move(disposable)) {}  // NOLINT: implicit on purpose
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&&) noexcept = default;
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      _disposable.Dispose();
      _disposable = std::move(other._disposable);
    }
    return *this;
  }
  ~Subscription() { _disposable.Dispose(); }

  // Ends the subscription now.
  void Dispose() { _disposable.Dispose(); }
  bool Active() const { return !_disposable.IsDisposed(); }

 private:
  friend class CompositeDisposable;
  Disposable _disposable;
};

inline void CompositeDisposable::Add(Subscription subscription) { Add(std::move(subscription._disposable)); }

}  // namespace plumbelle::rx
