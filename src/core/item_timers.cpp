/*
 * Reads the current second from the given clock, else from one shared system clock.
 */
#include "core/item_timers.h"

namespace plumbelle {

std::int32_t ItemTimers::Now() const {
  if (clock) return static_cast<std::int32_t>(clock->NowUtcSeconds());
  static const SystemClock systemClock;
  return static_cast<std::int32_t>(systemClock.NowUtcSeconds());
}

}  // namespace plumbelle
