/*
 * Turns an environment variable into a three-way answer; unset or empty gives nullopt, which lets
 * SystemAsksForReducedMotion go on to its other sources.
 */
#include "platform/system/motion_hint.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace plumbelle {

std::optional<bool> ReducedMotionFromEnvironment() {
  const char* value = std::getenv("PLUMBELLE_REDUCED_MOTION");
  if (!value || !*value) return std::nullopt;
  const std::string_view v(value);
  return !(v == "0" || v == "false" || v == "no" || v == "off");
}

}  // namespace plumbelle
