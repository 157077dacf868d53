// A source's tuning, decided once for every source the board makes, merges or reads back from a save: the taps
// a full charge gives, the gems that end a cool-down at once and the cool-down's length.
#pragma once

#include <cstdint>

#include "core/element_data.h"
#include "core/element_info.h"

namespace plumbelle {

struct SourceTuning {
  std::int32_t spawnsToCooldown = kDefaultChargeTaps;
  std::int32_t gemsToSpeedUp = kDefaultSpeedUpGems;
  std::int32_t cooldown = kDefaultCooldownSeconds;
};

// The entry's texts as numbers; a text that is missing, "0" or not a whole number gives the default (40 taps,
// 4 gems, 2100 seconds).
SourceTuning SourceTuningOf(const ElementInfo& info);

// A source the board makes or merges: the entry's tuning and a full charge.
void ApplySourceTuning(ElementData& element, const ElementInfo& info);

// A source read back onto the board: the entry's current price and cool-down; a charge size of 0 takes the
// entry's; a source that is not cooling down and has no taps left (an older save) gets kRestoredChargeTaps.
inline constexpr std::int32_t kRestoredChargeTaps = 10;
void ResumeSourceTuning(ElementData& element, const ElementInfo& info);

}  // namespace plumbelle
