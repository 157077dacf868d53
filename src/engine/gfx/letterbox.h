// Letterboxing: fits the fixed portrait canvas into any output, centred, keeping its proportions.
#pragma once

#include "engine/gfx/geometry.h"

namespace plumbelle::gfx {

struct Letterbox {
  float scale = 1.0f;  // output pixels per canvas unit
  Vec2 offset;         // output pixel of canvas (0, 0)
  Rect viewport;       // the canvas area in output pixels

  Vec2 CanvasToOutput(Vec2 p) const { return offset + p * scale; }
  Vec2 OutputToCanvas(Vec2 p) const { return (p - offset) / scale; }
};

Letterbox ComputeLetterbox(Vec2 canvasSize, float outputWidth, float outputHeight);

// Converts a point in window coordinates (SDL's mouse units) to canvas units, where the drawable may be larger
// than the window (high-DPI screens).
Vec2 WindowToCanvas(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize, Vec2 canvasSize);

}  // namespace plumbelle::gfx
