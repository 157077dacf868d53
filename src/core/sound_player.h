// What plays the game's sounds, as the parts that only ask for one see it (the screen opener); the sound
// manager answers it.
#pragma once

#include "core/settings_tables.h"

namespace plumbelle {

class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  virtual void PlaySound(Audio audio, bool preferEnginePlayer = false, float volume = 1.0f) = 0;
};

}  // namespace plumbelle
