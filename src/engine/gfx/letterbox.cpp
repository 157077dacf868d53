/*
 * Finds the scale and offset that fit a canvas into an output, and runs the same fit backwards to
 * turn window points into canvas points.
 */
#include "engine/gfx/letterbox.h"

#include <algorithm>

namespace plumbelle::gfx {

Letterbox ComputeLetterbox(Vec2 canvasSize, float outputWidth, float outputHeight) {
  Letterbox box;
  // An empty size leaves scale at 1 and offset at zero, so OutputToCanvas never divides by zero.
  if (canvasSize.x <= 0 || canvasSize.y <= 0 || outputWidth <= 0 || outputHeight <= 0) {
    box.screen = {0, 0, canvasSize.x, canvasSize.y};
    return box;
  }
  box.scale = std::min(outputWidth / canvasSize.x, outputHeight / canvasSize.y);
  const Vec2 used = canvasSize * box.scale;
  box.offset = {(outputWidth - used.x) / 2.0f, (outputHeight - used.y) / 2.0f};
  box.viewport = {0, 0, outputWidth, outputHeight};
  // For a 1080 × 1920 canvas on 2160 × 1920 output, scale is 1, offset.x 540, and screen runs from
  // x -540, 2160 wide.
  box.screen = {-box.offset.x / box.scale, -box.offset.y / box.scale, outputWidth / box.scale,
                outputHeight / box.scale};
  return box;
}

Vec2 WindowToCanvas(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize, Vec2 canvasSize) {
  const float sx = windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f;
  const float sy = windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f;
  const Letterbox box = ComputeLetterbox(canvasSize, drawableSize.x, drawableSize.y);
  return box.OutputToCanvas({windowPoint.x * sx, windowPoint.y * sy});
}

}  // namespace plumbelle::gfx
