// Renderer: the drawing back end. Everything the UI draws reaches it as textured, coloured triangles in
// logical canvas units (1080 × 1920, y down); the back end maps them onto its output (letterboxed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/gfx/color.h"
#include "engine/gfx/geometry.h"

struct SDL_Surface;

namespace plumbelle::gfx {

inline constexpr Vec2 kCanvasSize{1080.0f, 1920.0f};

struct Vertex {
  Vec2 position;  // canvas units
  Color color;
  Vec2 uv;  // 0..1 over the texture
};

class Texture {
 public:
  Texture(int width, int height) : _width(width), _height(height) {}
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  int Width() const { return _width; }
  int Height() const { return _height; }

 private:
  int _width;
  int _height;
};
using TexturePtr = std::shared_ptr<Texture>;

// What one frame cost in output pixels, counted by back ends that draw pixels. Exact where timings are noisy.
struct DrawStats {
  std::uint64_t filledPixels = 0;     // opaque colour, written without reading what is under it
  std::uint64_t blendedPixels = 0;    // translucent colour blended over what is under it
  std::uint64_t copiedPixels = 0;     // texture pixels copied (and blended) onto the output
  std::uint64_t stretchedPixels = 0;  // of those, copied from a texture of another size (resampled each frame)
  std::uint64_t geometryPixels = 0;   // covered by triangles that are not plain rectangles
  std::uint64_t changedPixels = 0;    // output pixels drawn anew (all of them when nothing is kept)
  int draws = 0;                      // draws the frame asked for
  int drawCalls = 0;                  // draws sent to the back end's rasteriser (cut to what changed)
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual std::string Name() const = 0;
  // Copies the pixels of `surface` (the caller keeps it). Never null: a back end that cannot store pixels
  // still returns a texture of the right size.
  virtual TexturePtr CreateTexture(SDL_Surface* surface) = 0;

  virtual void BeginFrame(Color clear) = 0;
  // `texture` may be null for plain coloured triangles.
  virtual void DrawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount) = 0;
  // Limits drawing to a canvas rectangle; null lifts the limit.
  virtual void SetClip(const Rect* canvasRect) = 0;
  virtual void EndFrame() = 0;

  // Output pixels per canvas unit (2.0 on a 2160-pixel-tall screen). Text is rasterised at this density.
  virtual float PixelsPerUnit() const = 0;
  // The output in pixels (drawable size of the window, or the offscreen surface).
  virtual int OutputWidth() const = 0;
  virtual int OutputHeight() const = 0;

  // Layers: pictures of the output's size to draw into and copy back whole, to keep what seldom changes.
  // Null when the back end has none (then everything is drawn every frame).
  virtual TexturePtr CreateLayer() { return nullptr; }
  // Until EndLayer, draws into `layer` (of the current output size), cleared as BeginFrame clears the output.
  virtual void BeginLayer(Texture& /*layer*/, Color /*clear*/) {}
  virtual void EndLayer() {}
  // Replaces the whole output with the layer's pixels.
  virtual void DrawLayer(const Texture& /*layer*/) {}

  // Counts since the last BeginFrame (the pixel counts are zero for back ends that keep no pixels).
  virtual DrawStats Stats() const { return {}; }

  // A copy of the last drawn frame in 32-bit RGBA, or null when the back end keeps no pixels. Caller frees it.
  virtual SDL_Surface* ReadPixels() { return nullptr; }
  // Writes the last drawn frame as PNG; false (with a log line) when not possible.
  bool SaveScreenshot(const std::string& path);
};

}  // namespace plumbelle::gfx
