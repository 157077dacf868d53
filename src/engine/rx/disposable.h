// Subscriptions end through disposables; a CompositeDisposable ends many at once.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plumbelle::rx {

// Owns the "unsubscribe" action of one subscription. Move-only; disposing twice is harmless.
// A Disposable that goes out of scope does NOT end its subscription: keep it, add it to a group, or Dispose it.
class Disposable {
 public:
  Disposable() = default;
  explicit Disposable(std::function<void()> dispose) : _dispose(std::move(dispose)) {}
  Disposable(const Disposable&) = delete;
  Disposable& operator=(const Disposable&) = delete;
  Disposable(Disposable&& other) noexcept : _dispose(std::exchange(other._dispose, nullptr)) {}
  Disposable& operator=(Disposable&& other) noexcept {
    if (this != &other) {
      Dispose();
      _dispose = std::exchange(other._dispose, nullptr);
    }
    return *this;
  }
  ~Disposable() = default;

  void Dispose() {
    if (auto action = std::exchange(_dispose, nullptr)) action();
  }
  bool IsDisposed() const { return !_dispose; }

 private:
  std::function<void()> _dispose;
};

// Disposes its subscriptions on Dispose() and on destruction. Clear() disposes them and stays usable;
// after Dispose() anything added is disposed at once.
class Subscription;

class CompositeDisposable {
 public:
  CompositeDisposable() = default;
  CompositeDisposable(const CompositeDisposable&) = delete;
  CompositeDisposable& operator=(const CompositeDisposable&) = delete;
  ~CompositeDisposable() { Dispose(); }

  void Add(Disposable d) {
    if (_disposed) {
      d.Dispose();
      return;
    }
    _items.push_back(std::move(d));
  }
  CompositeDisposable& operator+=(Disposable d) {
    Add(std::move(d));
    return *this;
  }
  // Takes a scoped subscription over: the group ends it when the group is cleared or goes.
  void Add(Subscription subscription);

  void Clear() {
    // Disposing may add to or clear this group again; work on a detached list.
    auto items = std::move(_items);
    _items.clear();
    for (auto& d : items) d.Dispose();
  }
  void Dispose() {
    _disposed = true;
    Clear();
  }
  bool IsDisposed() const { return _disposed; }
  std::size_t Count() const { return _items.size(); }

 private:
  std::vector<Disposable> _items;
  bool _disposed = false;
};

using CompositeDisposablePtr = std::shared_ptr<CompositeDisposable>;

}  // namespace plumbelle::rx
