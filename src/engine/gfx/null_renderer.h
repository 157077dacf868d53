// NullRenderer: draws nothing and keeps no pixels; counts what it was asked to draw. For headless runs and tests.
#pragma once

#include "engine/gfx/renderer.h"

namespace plumbelle::gfx {

class NullRenderer final : public Renderer {
 public:
  // The default output matches kCanvasSize, so one canvas unit is one pixel; 2160 × 3840 would
  // give a scale of 2.
  explicit NullRenderer(int outputWidth = 1080, int outputHeight = 1920);

  std::string Name() const override { return "null"; }
  TexturePtr CreateTexture(SDL_Surface* surface) override;
  void BeginFrame(Color clear) override;
  void DrawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount) override;
  void SetClip(const Rect* canvasRect) override;
  void EndFrame() override;
  float PixelsPerUnit() const override { return _pixelsPerUnit; }
  int OutputWidth() const override { return _width; }
  int OutputHeight() const override { return _height; }
  // Only `draws` is ever counted here, and it stays readable after EndFrame until the next
  // BeginFrame resets it.
  DrawStats Stats() const override { return _stats; }

  int FramesDrawn() const { return _frames; }
  // Changes only in EndFrame, so during a frame it still gives the previous one's total; 0 before
  // the first.
  int TrianglesLastFrame() const { return _lastTriangles; }
  int TexturesCreated() const { return _textures; }

 private:
  int _width;
  int _height;
  float _pixelsPerUnit;
  int _frames = 0;
  int _triangles = 0;
  int _lastTriangles = 0;
  // Counts creations, not live textures: releasing one does not lower it.
  int _textures = 0;
  DrawStats _stats;
};

}  // namespace plumbelle::gfx
