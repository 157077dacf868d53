#include "engine/gfx/gfx_target.h"

#include <emscripten/emscripten.h>

namespace plumbelle::gfx {

// A browser always draws the canvas with WebGL, on whatever the browser has.
bool MayHaveGpu() { return true; }
bool MaySwapCpuDrawnOpenGl() { return false; }

// The browser build runs on one thread.
bool MayDecodeOnThreads() { return false; }

bool EmojiFontShipped() { return false; }

// The page keeps Module.plumbelleLatePictures = {awaited, landed} while it streams pictures in.
LatePictures LatePictureState() {
  const int landed = EM_ASM_INT({
    const late = Module.plumbelleLatePictures;
    return late ? late.landed : 0;
  });
  const int awaited = EM_ASM_INT({
    const late = Module.plumbelleLatePictures;
    return late && late.awaited ? 1 : 0;
  });
  return {awaited != 0, static_cast<unsigned>(landed)};
}

}  // namespace plumbelle::gfx
