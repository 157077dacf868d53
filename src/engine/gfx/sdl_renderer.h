// SdlRenderer: the SDL_Renderer back end, drawing either into a window (letterboxed at the drawable size, so
// high-DPI screens stay sharp) or, with the software renderer, into an offscreen surface for screenshots.
#pragma once

#include <memory>
#include <vector>

#include "engine/gfx/letterbox.h"
#include "engine/gfx/renderer.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_FRect;
struct SDL_Rect;

namespace plumbelle::gfx {

class SdlRenderer final : public Renderer {
 public:
  // Draws into `window` (not owned). Tries an accelerated renderer with vsync, then the software one.
  static std::unique_ptr<SdlRenderer> ForWindow(SDL_Window* window, bool vsync = true);
  // Draws with the software renderer into a surface of the given pixel size. Needs no video driver.
  static std::unique_ptr<SdlRenderer> Offscreen(int width, int height);
  ~SdlRenderer() override;

  std::string Name() const override;
  TexturePtr CreateTexture(SDL_Surface* surface) override;
  void BeginFrame(Color clear) override;
  void DrawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount) override;
  void SetClip(const Rect* canvasRect) override;
  void EndFrame() override;
  TexturePtr CreateLayer() override;
  void BeginLayer(Texture& layer, Color clear) override;
  void EndLayer() override;
  void DrawLayer(const Texture& layer) override;
  float PixelsPerUnit() const override { return _box.scale; }
  int OutputWidth() const override { return _outputW; }
  int OutputHeight() const override { return _outputH; }
  SDL_Surface* ReadPixels() override;
  DrawStats Stats() const override { return _stats; }

  const Letterbox& CurrentLetterbox() const { return _box; }
  // The colour of the bars around the canvas when the output's shape differs from the canvas.
  void SetBarColor(Color color) { _barColor = color; }
  SDL_Renderer* Native() const { return _renderer; }

 private:
  SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target);
  void RefreshOutputSize();
  void FillOutputRect(const SDL_FRect& rect, Color color);
  void ClearOutput(Color clear);
  SDL_Texture* CreateReadableTexture(SDL_Surface* surface);
  // A copy of `source` resampled to the size of `dst`, made once that size is asked for in two frames.
  SDL_Texture* SizedCopyOf(const Texture& texture, const SDL_Rect& source, const SDL_FRect& dst);
  bool DrawQuadFast(const Texture* texture, const Vertex* vertices, const int* indices);

  SDL_Renderer* _renderer;
  SDL_Surface* _target;  // owned in offscreen mode
  Letterbox _box;
  int _outputW = 0;
  int _outputH = 0;
  Color _barColor{0.08f, 0.07f, 0.10f, 1.0f};
  std::uint64_t ClippedArea(const SDL_FRect& rect) const;

  std::vector<SDL_Vertex> _scratch;
  struct { int x = 0, y = 0, w = 0, h = 0; } _clip;
  DrawStats _stats;
  bool _software = false;
  std::uint64_t _frame = 0;
};

}  // namespace plumbelle::gfx
