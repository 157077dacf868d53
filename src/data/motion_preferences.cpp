/*
 * Keeps the reduced-motion choice as a stored 1 or 0, with the system's wish handed in as
 * fallback.
 */
#include "data/motion_preferences.h"

#include "data/stored_flags.h"

namespace plumbelle {

bool MotionPreferences::IsReducedMotion(bool systemAsks) const {
  return IsStoredOne(_store, kReducedMotion, systemAsks ? 1 : 0);
}

void MotionPreferences::SaveReducedMotion(bool reduced) { StoreAndSave(_store, kReducedMotion, reduced ? 1 : 0); }

}  // namespace plumbelle
