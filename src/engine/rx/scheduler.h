// Scheduler: the frame loop's timers. Nothing runs on its own; Advance(dt) moves game time and fires what is due,
// so tests step time exactly and the game runs every callback on its one main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/rx/disposable.h"

namespace plumbelle::rx {

class Scheduler {
 public:
  using Action = std::function<void()>;
  using UpdateAction = std::function<void(double dt)>;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Fires every `period` seconds, first one period from now. A long frame fires every missed tick in order.
  Disposable Interval(double period, Action action);
  // Fires once, `delay` seconds from now.
  Disposable Timer(double delay, Action action);
  // Runs at the start of the next Advance (callbacks posted while those run wait for the one after).
  Disposable NextFrame(Action action);
  // Runs on every Advance with the frame's time step.
  Disposable EveryUpdate(UpdateAction action);

  // Moves game time forward by dt seconds: next-frame callbacks, then due timers in time order, then updates.
  void Advance(double dt);

  double Now() const;  // game seconds since construction
  std::size_t PendingCount() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> _impl;
};

}  // namespace plumbelle::rx
