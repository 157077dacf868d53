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

}  // namespace plumbelle::gfx
