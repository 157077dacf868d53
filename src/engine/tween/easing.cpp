/*
 * Computes eased progress from linear progress with one closed formula per curve. The bounce and
 * elastic families each rest on a single Out function: the In form mirrors it, and the InOut form
 * joins two half-size copies at 0.5. Nothing here keeps state, so equal input gives equal output.
 */
#include "engine/tween/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plumbelle::tween {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Sets the depth of the overshoot: InBack dips to about -0.1 and OutBack peaks at about 1.1.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four arcs of one parabola, each shifted so that it meets its neighbour at 1. The first reaches 1
// at t = 1 / 2.75; the later ones dip to 0.75, 0.9375 and 0.984375 before returning to 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float OutElastic(float t) {
  // The ends are pinned because the formula gives about 1.0005 at t = 1, and a tween must land
  // exactly on its end value.
  if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
  // Only the input is limited; back and elastic results may still leave 0..1.
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    // Both halves give 0.5 at the middle; t = 0.75 gives 1 - 0.25 / 2 = 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      // u runs from -1 to 0, so the curve starts at 1 - (kBack + 1) + kBack = 0 and ends at 1.
      const float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5f
                 ? (std::pow(2.0f * t, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) / 2.0f
                 : (std::pow(2.0f * t - 2.0f, 2.0f) * ((kBackInOut + 1.0f) * (t * 2.0f - 2.0f) + kBackInOut) + 2.0f) /
                       2.0f;
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      // Each half stretches its part of t to the full 0..1: t = 0.25 uses OutBounce(0.5) mirrored,
      // t = 0.75 uses it directly.
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    case Ease::InElastic: return 1.0f - OutElastic(1.0f - t);
    case Ease::OutElastic: return OutElastic(t);
    case Ease::InOutElastic:
      return t < 0.5f ? (1.0f - OutElastic(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutElastic(2.0f * t - 1.0f)) / 2.0f;
  }
  // Reached only by a value that is no enumerator; it then eases linearly.
  return t;
}

std::string_view EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::InOutBack: return "InOutBack";
    case Ease::InBounce: return "InBounce";
    case Ease::OutBounce: return "OutBounce";
    case Ease::InOutBounce: return "InOutBounce";
    case Ease::InElastic: return "InElastic";
    case Ease::OutElastic: return "OutElastic";
    case Ease::InOutElastic: return "InOutElastic";
  }
  return "?";
}

}  // namespace plumbelle::tween
