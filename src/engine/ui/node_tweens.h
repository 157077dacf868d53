// Tweens of node properties on the current TweenManager. Each is linked to its node: when the node is gone
// the tween stops quietly, so killing or finishing it later is always safe.
#pragma once

#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace plumbelle::ui {

using tween::TweenPtr;
using FloatTween = std::shared_ptr<tween::ValueTween<float>>;
using VectorTween = std::shared_ptr<tween::ValueTween<Vec2>>;
using ColorTween = std::shared_ptr<tween::ValueTween<Color>>;

VectorTween DoMove(Node& node, Vec2 to, double duration);  // the node's position
VectorTween DoScale(Node& node, Vec2 to, double duration);
VectorTween DoScale(Node& node, float to, double duration);
// A pop: the scale swells by `punch` (0.2 = 20 %) and comes back to where it was, in `duration` in all.
VectorTween DoPunchScale(Node& node, float punch, double duration);
FloatTween DoRotate(Node& node, float toDegrees, double duration);
FloatTween DoFade(CanvasGroup& group, float to, double duration);
FloatTween DoFade(Image& image, float to, double duration);
FloatTween DoFade(Text& text, float to, double duration);
ColorTween DoColor(Image& image, Color to, double duration);
ColorTween DoColor(Text& text, Color to, double duration);
FloatTween DoFillAmount(Image& image, float to, double duration);
// Moves so the pivot lands on a canvas point (flying items to the header). With reduced motion there is no
// flight: the node stands at the point at once and the tween ends after at most kReducedFlightSeconds.
inline constexpr double kReducedFlightSeconds = 0.25;
VectorTween DoMoveToCanvasPoint(Node& node, Vec2 canvasPoint, double duration);

}  // namespace plumbelle::ui
