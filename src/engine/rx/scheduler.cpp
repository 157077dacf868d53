/*
 * Keeps one list of callbacks and runs them from Advance: posted callbacks, then timers by due
 * time, then per-frame updates. Registering stores an entry under a fresh id and returns a
 * Disposable that removes that id; it holds the state weakly, so a late dispose does nothing.
 * Callbacks may change the list while they run, so Advance searches it again before each call.
 */
#include "engine/rx/scheduler.h"

#include <algorithm>
#include <limits>

namespace plumbelle::rx {

struct Scheduler::Impl {
  enum class Kind { Interval, Timer, NextFrame, Update };
  struct Entry {
    std::uint64_t id;
    Kind kind;
    double due;     // game time of the next firing (timers and intervals)
    double period;  // intervals only
    std::uint64_t postedInFrame;
    std::shared_ptr<Action> action;
    std::shared_ptr<UpdateAction> update;
  };
  std::vector<Entry> entries;
  std::uint64_t nextId = 0;
  std::uint64_t frame = 0;
  double now = 0.0;

  Entry* Find(std::uint64_t id) {
    for (auto& e : entries)
      if (e.id == id) return &e;
    return nullptr;
  }
  void Remove(std::uint64_t id) {
    std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
  }
  static Disposable Register(const std::shared_ptr<Impl>& impl, Entry entry) {
    // Ids are not reused, so a stale Disposable cannot remove a later entry.
    const auto id = entry.id = ++impl->nextId;
    impl->entries.push_back(std::move(entry));
    std::weak_ptr<Impl> weak = impl;
    return Disposable([weak, id] {
      if (auto s = weak.lock()) s->Remove(id);
    });
  }
};

Scheduler::Scheduler() : _impl(std::make_shared<Impl>()) {}
Scheduler::~Scheduler() = default;

Disposable Scheduler::Interval(double period, Action action) {
  // With a zero period the due time would stand still and the timer loop in Advance would never
  // end.
  period = std::max(period, 1e-6);
  return Impl::Register(_impl, {0, Impl::Kind::Interval, _impl->now + period, period, _impl->frame,
                          std::make_shared<Action>(std::move(action)), nullptr});
}

Disposable Scheduler::Timer(double delay, Action action) {
  return Impl::Register(_impl, {0, Impl::Kind::Timer, _impl->now + std::max(delay, 0.0), 0.0, _impl->frame,
                          std::make_shared<Action>(std::move(action)), nullptr});
}

Disposable Scheduler::NextFrame(Action action) {
  return Impl::Register(_impl, {0, Impl::Kind::NextFrame, 0.0, 0.0, _impl->frame,
                          std::make_shared<Action>(std::move(action)), nullptr});
}

Disposable Scheduler::EveryUpdate(UpdateAction action) {
  return Impl::Register(_impl, {0, Impl::Kind::Update, 0.0, 0.0, _impl->frame, nullptr,
                          std::make_shared<UpdateAction>(std::move(action))});
}

void Scheduler::Advance(double dt) {
  auto impl = _impl;  // a callback may destroy the scheduler's owner
  const std::uint64_t frame = impl->frame++;

  // 1. Callbacks posted before this frame began.
  std::vector<std::uint64_t> ids;
  for (const auto& e : impl->entries)
    if (e.kind == Impl::Kind::NextFrame && e.postedInFrame <= frame) ids.push_back(e.id);
  // The ids were gathered before the first call, so a callback posted from here waits for the next
  // Advance, and one disposed by an earlier callback is not found.
  for (auto id : ids) {
    auto* e = impl->Find(id);
    if (!e) continue;
    auto action = e->action;
    impl->Remove(id);
    (*action)();
  }

  // 2. Timers and intervals up to the new time, earliest first, each at its own due time.
  const double target = impl->now + std::max(dt, 0.0);
  // With period 0.25, time 0 and dt 0.6, an interval fires at 0.25 and 0.5, stays due at 0.75, and
  // time ends at 0.6.
  for (;;) {
    Impl::Entry* next = nullptr;
    for (auto& e : impl->entries) {
      if (e.kind != Impl::Kind::Interval && e.kind != Impl::Kind::Timer) continue;
      if (e.due > target + 1e-9) continue;
      if (!next || e.due < next->due || (e.due == next->due && e.id < next->id)) next = &e;
    }
    if (!next) break;
    // Now() gives the due time inside the callback, so a Timer started there counts from it and
    // may still fire in this Advance.
    impl->now = std::max(impl->now, next->due);
    auto action = next->action;
    if (next->kind == Impl::Kind::Timer) {
      impl->Remove(next->id);
    } else {
      // Moved before the call, because the callback may grow the vector and leave next dangling.
      next->due += next->period;
    }
    (*action)();
  }
  impl->now = target;

  // 3. Per-frame updates.
  ids.clear();
  for (const auto& e : impl->entries)
    if (e.kind == Impl::Kind::Update) ids.push_back(e.id);
  for (auto id : ids) {
    auto* e = impl->Find(id);
    if (!e) continue;
    auto update = e->update;
    (*update)(dt);
  }
}

double Scheduler::Now() const { return _impl->now; }
std::size_t Scheduler::PendingCount() const { return _impl->entries.size(); }

}  // namespace plumbelle::rx
