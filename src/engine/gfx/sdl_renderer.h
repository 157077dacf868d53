// SdlRenderer: the SDL_Renderer back end, drawing either into a window (letterboxed at the drawable size, so
// high-DPI screens stay sharp) or, with the software renderer, into an offscreen surface for screenshots.
// The software renderer keeps its picture: a frame's draws are collected, compared with the last frame's,
// and only the rectangles where they differ are drawn again (with exactly the pixels a full redraw gives).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/gfx/dirty_region.h"
#include "engine/gfx/draw_matching.h"
#include "engine/gfx/letterbox.h"
#include "engine/gfx/renderer.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_FRect;
struct SDL_Rect;
union SDL_Event;

namespace plumbelle::gfx {

class SdlRenderer final : public Renderer {
 public:
  // Draws into `window` (not owned). Tries an accelerated renderer with vsync, then the software one; the
  // software one also where OpenGL is itself drawn by the CPU (see IsSoftwareRasteriser).
  static std::unique_ptr<SdlRenderer> ForWindow(SDL_Window* window, bool vsync = true);
  // Whether an OpenGL renderer string names a rasteriser that runs on the CPU (Mesa's llvmpipe and the like).
  static bool IsSoftwareRasteriser(std::string_view glRenderer);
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
  // Whether frames are collected and only their changes drawn (the software renderer).
  bool KeepsPicture() const { return _keepsPicture; }
  // Off: every frame is drawn whole, as a reference for the kept picture. Takes effect at the next frame.
  void SetKeepsPicture(bool keep);

  // One draw as the back end issues it. Public for the textures, which look for themselves in a frame's
  // draws before they go.
  struct DrawCommand;

 private:
  SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target);
  void RefreshOutputSize();
  void ClearOutput(Color clear);
  SDL_Texture* CreateReadableTexture(SDL_Surface* surface);
  // A copy of `source` resampled to the size of `dst`, made once that size is asked for in two frames.
  SDL_Texture* SizedCopyOf(const Texture& texture, const SDL_Rect& source, const SDL_FRect& dst,
                           std::uint64_t* id);
  bool DrawQuadFast(const Texture* texture, const Vertex* vertices, const int* indices);
  PixelRect Output() const { return {0, 0, _outputW, _outputH}; }
  PixelRect BoundsOf(const SDL_FRect& rect) const;

  // Draws now, or keeps the draw for the end of the frame when the picture is kept.
  void Issue(DrawCommand command);
  void Execute(const DrawCommand& command, const PixelRect& limit);
  void ApplyClip(const PixelRect& clip);
  // Draws what the frame collected where it differs from the last frame.
  void Resolve();
  struct Span {
    std::size_t begin, end;
  };
  // Adds where the draws `now` of this frame differ from the draws `last` of the last frame.
  void AddChanges(DirtyRegion& region, Span now, Span last);
  // A hash of what a collected draw draws (its kind, colour, picture, places and vertices).
  std::uint64_t KeyOf(const DrawCommand& command) const;
  void Settle(DirtyRegion& region, Span span) const;
  void Redraw(const DirtyRegion& region, Span span);
  // The output's pixels, when they can be written directly (32-bit RGB, with or without alpha).
  SDL_Surface* OutputPixels() const;
  // The index of this frame's veil: a translucent fill over most of the output (a popup's dim), or -1.
  std::ptrdiff_t FindVeil() const;
  // Copies the output's pixels in `rect` into the picture kept beneath the veil.
  void KeepUnder(SDL_Surface* out, const PixelRect& rect);
  // Puts the picture kept beneath the veil back on the output in `rect`, tinted by `veil` where it reaches.
  void ShowUnder(SDL_Surface* out, const PixelRect& rect, const DrawCommand* veil);
  // A translucent fill blended straight into the output's pixels, exactly as the renderer blends it.
  void BlendDirectly(const DrawCommand& fill, const PixelRect& clip);
  // A copy of a picture scaled in size (resampled whole) or in colour or alpha, blended straight into the
  // output's pixels as the renderer blends it; false when the renderer has to draw it (another format or
  // blend, a scaled copy cut by the clip).
  bool CopyDirectly(const DrawCommand& copy, const PixelRect& clip);
  bool SameDraw(const DrawCommand& a, const std::vector<SDL_Vertex>& aVertices, const std::vector<int>& aIndices,
                const DrawCommand& b, const std::vector<SDL_Vertex>& bVertices,
                const std::vector<int>& bIndices) const;
  // A texture is about to go while the frame may still draw it: everything collected is drawn now.
  void BeforeTextureGoes(const void* texture);
  static int WatchWindow(void* self, SDL_Event* event);

  SDL_Renderer* _renderer;
  SDL_Surface* _target;  // owned in offscreen mode
  Letterbox _box;
  int _outputW = 0;
  int _outputH = 0;
  Color _barColor{0.08f, 0.07f, 0.10f, 1.0f};

  PixelRect _clip;  // where the UI lets the next draws reach, in output pixels
  PixelRect _appliedClip{-1, -1, -1, -1};
  DrawStats _stats;
  bool _software = false;
  std::uint64_t _frame = 0;

  // The kept picture: this frame's draws (with their vertices) and the last drawn frame's.
  bool _keepsPicture = false;
  bool _immediate = true;   // draws go out as they come (no kept picture, or after a flush mid-frame)
  bool _resolved = true;
  bool _layerWasImmediate = true;
  std::atomic<bool> _pictureValid{false};  // the output still holds the last drawn frame
  bool _toldRefusedGeometry = false;  // a draw of triangles the renderer refused has been logged
  std::vector<DrawCommand> _commands, _lastCommands;
  std::vector<SDL_Vertex> _vertices, _lastVertices;
  std::vector<int> _indices, _lastIndices;
  DrawMatcher _matcher;
  // What lies beneath the last frame's veil, one ARGB pixel per output pixel, and where the veil was.
  std::vector<std::uint32_t> _under;
  SDL_Surface* _direct = nullptr;  // the output's pixels while a kept frame is drawn, when writable
  SDL_Surface* _resampled = nullptr;  // a scaled copy's picture at the size it is drawn at (grows as needed)
  bool _underValid = false;
  std::ptrdiff_t _lastVeil = -1;
  std::shared_ptr<SdlRenderer*> _self;  // textures reach their renderer through it while it lives
  friend class SdlTexture;
};

}  // namespace plumbelle::gfx
