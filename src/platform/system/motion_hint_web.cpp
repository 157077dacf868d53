// The browser's wish: the `prefers-reduced-motion: reduce` media query.
#include <emscripten/emscripten.h>

#include <optional>

#include "platform/system/motion_hint.h"

namespace plumbelle {

bool SystemAsksForReducedMotion(bool) {
  if (auto said = ReducedMotionFromEnvironment()) return *said;
  return EM_ASM_INT({
    return (window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches) ? 1 : 0;
  }) != 0;
}

}  // namespace plumbelle
