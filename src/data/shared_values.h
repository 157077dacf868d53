// Values the running game shares between its parts: the tutorial step everyone follows, the source
// cool-down time the return notification reads, and whether a cooling source offers a video or a gem
// speed-up. The composition root makes one per run and hands it to whoever needs it.
#pragma once

#include <cstdint>

#include "engine/rx/reactive_property.h"

namespace plumbelle {

struct SharedValues {
  // 0 until the tutorial starts; participants set the next step with SetValueAndForceNotify.
  rx::ReactiveProperty<int> tutorialStep{0};
  std::int32_t timeSetOnCooldown = 0;
  // Mirrors the "show_ad" preference (PreferenceHelper::CheckShowAd); flipped after each speed-up.
  bool showAd = true;
};

}  // namespace plumbelle
