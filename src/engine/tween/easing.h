// Easing curves for tweens: map a linear progress 0..1 to an eased progress (overshoot allowed for back/elastic).
#pragma once

#include <string_view>

namespace plumbelle::tween {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
};

// The curve every tween uses unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);
std::string_view EaseName(Ease ease);

}  // namespace plumbelle::tween
