// The player's reduced-motion switch, kept on the device. Until the player flips it, the game follows what
// the system asks for (a desktop's or a browser's reduced-motion wish).
#pragma once

#include "data/preference_store.h"

namespace plumbelle {

class MotionPreferences {
 public:
  static constexpr const char* kReducedMotion = "reduced_motion_key";

  explicit MotionPreferences(IPreferenceStore& store) : _store(store) {}
  bool IsReducedMotion(bool systemAsks) const;
  void SaveReducedMotion(bool reduced);

 private:
  IPreferenceStore& _store;
};

}  // namespace plumbelle
