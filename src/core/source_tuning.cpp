/*
 * Turns the text fields of a catalogue entry into the numbers a source runs on. Both writers go
 * through SourceTuningOf, so new and restored sources get the same defaults; they differ in what
 * they overwrite, as a restored source keeps its own charge size and remaining taps where it can.
 */
#include "core/source_tuning.h"

#include <string>

#include "core/core_utils.h"
#include "engine/log/log.h"

namespace plumbelle {

namespace {
std::int32_t TuningNumber(const std::string& text, std::int32_t fallback, std::string_view field,
                          const ElementInfo& info) {
  if (text.empty()) return fallback;
  const auto value = ParseDecimal(text);
  if (!value) {
    log::Error("The " + std::string(field) + " \"" + text + "\" of item \"" + info.id +
               "\" is not a whole number; using " + std::to_string(fallback));
    return fallback;
  }
  return *value == 0 ? fallback : *value;
}
}  // namespace

SourceTuning SourceTuningOf(const ElementInfo& info) {
  // The values fill SourceTuning by position, and all three are int32, so a changed order here or
  // in the struct would still compile and swap them silently.
  return {TuningNumber(info.spawns_to_cooldown, kDefaultChargeTaps, "spawns_to_cooldown", info),
          TuningNumber(info.gems_speedup, kDefaultSpeedUpGems, "gems_speedup", info),
          TuningNumber(info.cooldown_timer, kDefaultCooldownSeconds, "cooldown_timer", info)};
}

void ApplySourceTuning(ElementData& element, const ElementInfo& info) {
  const SourceTuning tuning = SourceTuningOf(info);
  element.spawnsToCooldown = tuning.spawnsToCooldown;
  element.availableTaps = tuning.spawnsToCooldown;
  element.gemsToSpeedUp = tuning.gemsToSpeedUp;
  element.cooldown = tuning.cooldown;
}

void ResumeSourceTuning(ElementData& element, const ElementInfo& info) {
  const SourceTuning tuning = SourceTuningOf(info);
  if (element.spawnsToCooldown == 0) element.spawnsToCooldown = tuning.spawnsToCooldown;
  element.gemsToSpeedUp = tuning.gemsToSpeedUp;
  element.cooldown = tuning.cooldown;
  if (!element.isCoolingDown && element.availableTaps == 0) element.availableTaps = kRestoredChargeTaps;
}

}  // namespace plumbelle
