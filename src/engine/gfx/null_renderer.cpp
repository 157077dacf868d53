/*
 * Tallies drawing requests without producing pixels: BeginFrame zeroes the running counts,
 * DrawTriangles adds to them, and EndFrame copies the triangle total to where it outlives the next
 * BeginFrame.
 */
#include "engine/gfx/null_renderer.h"

#include <SDL.h>

#include "engine/gfx/letterbox.h"

namespace plumbelle::gfx {

NullRenderer::NullRenderer(int outputWidth, int outputHeight)
    : _width(outputWidth),
      _height(outputHeight),
      _pixelsPerUnit(ComputeLetterbox(kCanvasSize, static_cast<float>(outputWidth), static_cast<float>(outputHeight)).scale) {}

TexturePtr NullRenderer::CreateTexture(SDL_Surface* surface) {
  ++_textures;
  // A null surface still yields a 1 × 1 texture, keeping CreateTexture's promise never to return
  // null.
  return std::make_shared<Texture>(surface ? surface->w : 1, surface ? surface->h : 1);
}

void NullRenderer::BeginFrame(Color) {
  _triangles = 0;
  _stats = {};
}

void NullRenderer::DrawTriangles(const Texture*, const Vertex*, int, const int*, int indexCount) {
  _triangles += indexCount / 3;
  ++_stats.draws;
}

void NullRenderer::SetClip(const Rect*) {}

void NullRenderer::EndFrame() {
  ++_frames;
  _lastTriangles = _triangles;
}

}  // namespace plumbelle::gfx
