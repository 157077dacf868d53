#include "engine/gfx/gfx_target.h"

namespace plumbelle::gfx {

// A browser always draws the canvas with WebGL, on whatever the browser has.
bool MayHaveGpu() { return true; }
bool MaySwapCpuDrawnOpenGl() { return false; }

// The browser build runs on one thread.
bool MayDecodeOnThreads() { return false; }

bool EmojiFontShipped() { return false; }

}  // namespace plumbelle::gfx
