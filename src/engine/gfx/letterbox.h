// Fitting the portrait design canvas (1080 × 1920) into any output: the whole design canvas shows, centred at
// the largest scale that keeps its proportions, and the game draws over the rest of the screen as well (its
// backdrops and edge-anchored parts reach every edge: no bars).
#pragma once

#include "engine/gfx/geometry.h"

namespace plumbelle::gfx {

struct Letterbox {
  float scale = 1.0f;  // output pixels per canvas unit
  Vec2 offset;         // output pixel of canvas (0, 0)
  Rect viewport;       // where the game draws, in output pixels: the whole output
  Rect screen;         // the whole output in canvas units: the design canvas and the margins around it

  Vec2 CanvasToOutput(Vec2 p) const { return offset + p * scale; }
  Vec2 OutputToCanvas(Vec2 p) const { return (p - offset) / scale; }
};

Letterbox ComputeLetterbox(Vec2 canvasSize, float outputWidth, float outputHeight);

// Converts a point in window coordinates (SDL's mouse units) to canvas units, where the drawable may be larger
// than the window (high-DPI screens).
Vec2 WindowToCanvas(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize, Vec2 canvasSize);

}  // namespace plumbelle::gfx
