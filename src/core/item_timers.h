// What the timers of board items run on: the frame loop's scheduler for their ticks and the clock for "now".
// The merge engine hands it to every item it creates; items read from a save get it through AttachTimers.
#pragma once

#include <cstdint>

#include "engine/rx/scheduler.h"
#include "engine/time/clock.h"

namespace plumbelle {

struct ItemTimers {
  rx::Scheduler* scheduler = nullptr;  // no scheduler: timers start nothing (an error is logged)
  const Clock* clock = nullptr;        // no clock: the system clock

  // Now in whole seconds since 1970-01-01 UTC, as the items store it (32 bits).
  std::int32_t Now() const;
  bool HasScheduler() const { return scheduler != nullptr; }
};

}  // namespace plumbelle
