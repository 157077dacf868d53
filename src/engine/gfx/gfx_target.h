// What drawing can count on where the game runs: the browser build (gfx_target_web.cpp) or any other
// (gfx_target_native.cpp).
#pragma once

namespace plumbelle::gfx {

// Whether this machine may have a graphics card to draw with.
bool MayHaveGpu();
// Whether OpenGL drawn by the CPU may be swapped for SDL's software renderer (not in a browser's canvas).
bool MaySwapCpuDrawnOpenGl();
// Whether pictures may be decoded on threads of their own ahead of their first use.
bool MayDecodeOnThreads();
// Whether the colour emoji font comes with the game (the browser build leaves it out: its pictures are drawn
// already, and the font is far too big for a download).
bool EmojiFontShipped();

// Pictures that come after the game started: the browser page streams those the first screens do not need.
struct LatePictures {
  bool awaited = false;   // some are still on their way
  unsigned landed = 0;    // grows each time a batch of them is in place
};
LatePictures LatePictureState();

}  // namespace plumbelle::gfx
