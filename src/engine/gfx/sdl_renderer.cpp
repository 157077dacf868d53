#include "engine/gfx/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace plumbelle::gfx {

namespace {
// A copy of part of a texture resampled to the size it keeps being drawn at (software renderer only).
struct SizedCopy {
  SDL_Rect source;
  int width = 0;
  int height = 0;
  SDL_Texture* native = nullptr;  // null while the size has been asked for only once
  std::uint64_t lastUsed = 0;
};

class SdlTexture final : public Texture {
 public:
  SdlTexture(SDL_Texture* texture, int w, int h, bool readable = false)
      : Texture(w, h), native(texture), readable(readable) {}
  ~SdlTexture() override {
    for (auto& copy : sized)
      if (copy.native) SDL_DestroyTexture(copy.native);
    if (native) SDL_DestroyTexture(native);
  }
  SDL_Texture* native;
  bool readable;  // streaming: its pixels can be read to make sized copies
  mutable std::vector<SizedCopy> sized;
};

// Sizes kept per texture: an item is drawn at a few sizes (on the board, in the info bar, in a popup), and a
// corner mask as four quarters, each a pixel wider or taller depending on where it lands. A size that changes
// every frame (a tween of the scale) never gets a copy, as it is asked for only once.
constexpr std::size_t kSizedCopiesPerTexture = 16;

// Resamples `source` of `texture` to width × height exactly as the software renderer's linear stretch does
// when it copies the texture at that size, so drawing the copy unscaled gives the same pixels.
SDL_Texture* MakeSizedCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& source, int width,
                           int height) {
  Uint32 format = 0;
  int access = 0, w = 0, h = 0;
  if (SDL_QueryTexture(texture, &format, &access, &w, &h) != 0) return nullptr;
  SDL_Texture* copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!copy) return nullptr;
  void* inPixels = nullptr;
  void* outPixels = nullptr;
  int inPitch = 0, outPitch = 0;
  bool ok = false;
  if (SDL_LockTexture(texture, nullptr, &inPixels, &inPitch) == 0) {
    if (SDL_LockTexture(copy, nullptr, &outPixels, &outPitch) == 0) {
      SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(inPixels, w, h, 32, inPitch, format);
      SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(outPixels, width, height, 32, outPitch, format);
      SDL_Rect from = source;
      ok = in && out && SDL_SoftStretchLinear(in, &from, out, nullptr) == 0;
      SDL_FreeSurface(in);
      SDL_FreeSurface(out);
      SDL_UnlockTexture(copy);
    }
    SDL_UnlockTexture(texture);
  }
  if (!ok) {
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(texture, &blend);
  SDL_SetTextureBlendMode(copy, blend);
  return copy;
}
}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Window* window, bool vsync) {
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
  if (!r) {
    log::Warning(std::string("No accelerated renderer (") + SDL_GetError() + "), using the software one");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) {
    log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr));
}

std::unique_ptr<SdlRenderer> SdlRenderer::Offscreen(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    log::Error(std::string("Cannot create an offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    log::Error(std::string("Cannot create the software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, surface));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target) : _renderer(renderer), _target(target) {
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  _software = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  RefreshOutputSize();
}

SdlRenderer::~SdlRenderer() {
  SDL_DestroyRenderer(_renderer);
  if (_target) SDL_FreeSurface(_target);
}

std::string SdlRenderer::Name() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(_renderer, &info) == 0 && info.name) return info.name;
  return "sdl";
}

void SdlRenderer::RefreshOutputSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 && _target) {
    w = _target->w;
    h = _target->h;
  }
  if (w <= 0 || h <= 0) return;  // a window with no pixels right now keeps the last layout
  _outputW = w;
  _outputH = h;
  _box = ComputeLetterbox(kCanvasSize, static_cast<float>(w), static_cast<float>(h));
}

TexturePtr SdlRenderer::CreateTexture(SDL_Surface* surface) {
  if (!surface) return std::make_shared<Texture>(1, 1);
  SDL_Texture* t = _software ? CreateReadableTexture(surface) : nullptr;
  const bool readable = t != nullptr;
  if (!t) t = SDL_CreateTextureFromSurface(_renderer, surface);
  if (!t) {
    log::Error(std::string("Cannot create a texture: ") + SDL_GetError());
    return std::make_shared<Texture>(surface->w, surface->h);
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return std::make_shared<SdlTexture>(t, surface->w, surface->h, readable);
}

SDL_Texture* SdlRenderer::CreateReadableTexture(SDL_Surface* surface) {
  // In the software renderer a streaming texture is a plain surface whose pixels can be read in place.
  const Uint32 format = surface->format->format;
  if (surface->format->BytesPerPixel != 4 || !SDL_ISPIXELFORMAT_ALPHA(format)) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
  if (!t) return nullptr;
  if (SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  return t;
}

SDL_Texture* SdlRenderer::SizedCopyOf(const Texture& texture, const SDL_Rect& source, const SDL_FRect& dst) {
  auto* native = dynamic_cast<const SdlTexture*>(&texture);
  if (!native || !native->readable) return nullptr;
  // Only drawn whole: a clipped stretch resamples a clipped part of the source, which a copy would not match.
  if (dst.x < _clip.x || dst.y < _clip.y || dst.x + dst.w > _clip.x + _clip.w || dst.y + dst.h > _clip.y + _clip.h)
    return nullptr;
  const int width = static_cast<int>(dst.w), height = static_cast<int>(dst.h);
  auto& copies = native->sized;
  for (auto& copy : copies) {
    if (copy.width != width || copy.height != height || copy.source.x != source.x || copy.source.y != source.y ||
        copy.source.w != source.w || copy.source.h != source.h)
      continue;
    // Asked for again in a later frame: the size is a steady one, worth a copy.
    if (!copy.native && copy.lastUsed != _frame) copy.native = MakeSizedCopy(_renderer, native->native, source, width, height);
    copy.lastUsed = _frame;
    return copy.native;
  }
  if (copies.size() >= kSizedCopiesPerTexture) {
    auto oldest = std::min_element(copies.begin(), copies.end(),
                                   [](const SizedCopy& a, const SizedCopy& b) { return a.lastUsed < b.lastUsed; });
    if (oldest->lastUsed == _frame) return nullptr;  // all in use this frame: this size is stretched as it comes
    if (oldest->native) SDL_DestroyTexture(oldest->native);
    copies.erase(oldest);
  }
  copies.push_back({source, width, height, nullptr, _frame});
  return nullptr;
}

void SdlRenderer::BeginFrame(Color clear) {
  _stats = {};
  ++_frame;
  RefreshOutputSize();
  ClearOutput(clear);
}

void SdlRenderer::ClearOutput(Color clear) {
  _clip = {0, 0, _outputW, _outputH};
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderDrawColor(_renderer, _barColor.R8(), _barColor.G8(), _barColor.B8(), 255);
  SDL_RenderClear(_renderer);
  const SDL_FRect canvas{std::round(_box.viewport.x), std::round(_box.viewport.y), std::round(_box.viewport.w),
                         std::round(_box.viewport.h)};
  FillOutputRect(canvas, clear);
  SetClip(nullptr);
}

void SdlRenderer::FillOutputRect(const SDL_FRect& rect, Color color) {
  // Opaque fills skip blending: the software renderer then fills whole rows at memory speed.
  const bool opaque = color.A8() == 255;
  if (opaque) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, color.R8(), color.G8(), color.B8(), color.A8());
  SDL_RenderFillRectF(_renderer, &rect);
  ++_stats.drawCalls;
  (opaque ? _stats.filledPixels : _stats.blendedPixels) += ClippedArea(rect);
  if (opaque) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

namespace {
bool Near(float a, float b) { return std::abs(a - b) < 1e-3f; }
}  // namespace

bool SdlRenderer::DrawQuadFast(const Texture* texture, const Vertex* v, const int* indices) {
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i)
    if (indices[i] != kQuad[i]) return false;
  const Vec2 a = v[0].position, c = v[2].position;
  if (!Near(v[1].position.y, a.y) || !Near(v[1].position.x, c.x) || !Near(v[3].position.x, a.x) ||
      !Near(v[3].position.y, c.y) || c.x <= a.x || c.y <= a.y)
    return false;
  const Color color = v[0].color;
  if (!(v[1].color == color && v[2].color == color && v[3].color == color)) return false;
  // Whole pixels, rounded edge by edge: quads that share an edge meet exactly, without a seam or an overlap
  // that would blend twice.
  const Vec2 p = _box.CanvasToOutput(a), q = _box.CanvasToOutput(c);
  const float left = std::round(p.x), top = std::round(p.y), right = std::round(q.x), bottom = std::round(q.y);
  if (right <= left || bottom <= top) return true;  // thinner than a pixel: nothing to show
  const SDL_FRect dst{left, top, right - left, bottom - top};
  if (!texture) {
    FillOutputRect(dst, color);
    return true;
  }
  auto* native = dynamic_cast<const SdlTexture*>(texture);
  if (!native || !native->native) return true;  // nothing to show, as the triangles would show nothing
  const Vec2 uv0 = v[0].uv, uv2 = v[2].uv;
  if (!Near(v[1].uv.y, uv0.y) || !Near(v[1].uv.x, uv2.x) || !Near(v[3].uv.x, uv0.x) || !Near(v[3].uv.y, uv2.y))
    return false;
  const int x0 = static_cast<int>(std::lround(uv0.x * texture->Width()));
  const int y0 = static_cast<int>(std::lround(uv0.y * texture->Height()));
  const int x1 = static_cast<int>(std::lround(uv2.x * texture->Width()));
  const int y1 = static_cast<int>(std::lround(uv2.y * texture->Height()));
  if (x1 <= x0 || y1 <= y0) return false;
  const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
  const bool stretched = src.w != static_cast<int>(dst.w) || src.h != static_cast<int>(dst.h);
  SDL_Texture* sized = stretched ? SizedCopyOf(*texture, src, dst) : nullptr;
  SDL_Texture* drawn = sized ? sized : native->native;
  SDL_SetTextureColorMod(drawn, color.R8(), color.G8(), color.B8());
  SDL_SetTextureAlphaMod(drawn, color.A8());
  SDL_RenderCopyF(_renderer, drawn, sized ? nullptr : &src, &dst);
  ++_stats.drawCalls;
  const std::uint64_t area = ClippedArea(dst);
  _stats.copiedPixels += area;
  if (stretched && !sized) _stats.stretchedPixels += area;
  return true;
}

void SdlRenderer::DrawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount) {
  if (vertexCount <= 0) return;
  // Plain axis-aligned quads (most of a UI) go through the renderer's rectangle copy, far quicker than
  // triangles in the software renderer and the same on the GPU.
  if (vertexCount == 4 && indexCount == 6 && DrawQuadFast(texture, vertices, indices)) return;
  _scratch.resize(static_cast<std::size_t>(vertexCount));
  for (int i = 0; i < vertexCount; ++i) {
    const Vertex& v = vertices[i];
    const Vec2 p = _box.CanvasToOutput(v.position);
    _scratch[static_cast<std::size_t>(i)] = SDL_Vertex{
        {p.x, p.y}, {v.color.R8(), v.color.G8(), v.color.B8(), v.color.A8()}, {v.uv.x, v.uv.y}};
  }
  auto* native = dynamic_cast<const SdlTexture*>(texture);
  SDL_RenderGeometry(_renderer, native ? native->native : nullptr, _scratch.data(), vertexCount, indices, indexCount);
  ++_stats.drawCalls;
  double area = 0;
  for (int i = 0; i + 2 < indexCount; i += 3) {
    const SDL_FPoint a = _scratch[static_cast<std::size_t>(indices[i])].position;
    const SDL_FPoint b = _scratch[static_cast<std::size_t>(indices[i + 1])].position;
    const SDL_FPoint c = _scratch[static_cast<std::size_t>(indices[i + 2])].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
  }
  _stats.geometryPixels += static_cast<std::uint64_t>(std::llround(area));
}

std::uint64_t SdlRenderer::ClippedArea(const SDL_FRect& rect) const {
  const float left = std::max(rect.x, static_cast<float>(_clip.x));
  const float top = std::max(rect.y, static_cast<float>(_clip.y));
  const float right = std::min(rect.x + rect.w, static_cast<float>(_clip.x + _clip.w));
  const float bottom = std::min(rect.y + rect.h, static_cast<float>(_clip.y + _clip.h));
  if (right <= left || bottom <= top) return 0;
  return static_cast<std::uint64_t>(std::llround((right - left) * (bottom - top)));
}

void SdlRenderer::SetClip(const Rect* canvasRect) {
  Rect r = _box.viewport;
  if (canvasRect) {
    const Vec2 a = _box.CanvasToOutput(canvasRect->Min());
    const Vec2 b = _box.CanvasToOutput(canvasRect->Max());
    r = Rect::FromMinMax(a, b).Intersect(_box.viewport);
  }
  const SDL_Rect clip{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                      static_cast<int>(std::ceil(r.Right()) - std::floor(r.x)),
                      static_cast<int>(std::ceil(r.Bottom()) - std::floor(r.y))};
  SDL_RenderSetClipRect(_renderer, &clip);
  _clip = {clip.x, clip.y, clip.w, clip.h};
}

TexturePtr SdlRenderer::CreateLayer() {
  if (_outputW <= 0 || _outputH <= 0) return nullptr;
  // The output's own format: drawing into the layer then gives exactly the pixels drawing onto the output would.
  const Uint32 format = _target ? _target->format->format : SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* t = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, _outputW, _outputH);
  if (!t) {
    log::Warning(std::string("No layers: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  return std::make_shared<SdlTexture>(t, _outputW, _outputH);
}

void SdlRenderer::BeginLayer(Texture& layer, Color clear) {
  auto* native = dynamic_cast<SdlTexture*>(&layer);
  if (!native || SDL_SetRenderTarget(_renderer, native->native) != 0) return;
  ClearOutput(clear);
}

void SdlRenderer::EndLayer() {
  SDL_SetRenderTarget(_renderer, nullptr);
  SetClip(nullptr);
}

void SdlRenderer::DrawLayer(const Texture& layer) {
  auto* native = dynamic_cast<const SdlTexture*>(&layer);
  if (!native || !native->native) return;
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_RenderCopy(_renderer, native->native, nullptr, nullptr);
  ++_stats.drawCalls;
  _stats.filledPixels += static_cast<std::uint64_t>(layer.Width()) * static_cast<std::uint64_t>(layer.Height());
  SetClip(nullptr);
}

void SdlRenderer::EndFrame() {
  SDL_RenderPresent(_renderer);
}

SDL_Surface* SdlRenderer::ReadPixels() {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, _outputW, _outputH, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  SDL_RenderFlush(_renderer);
  if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) != 0) {
    log::Error(std::string("Cannot read the frame back: ") + SDL_GetError());
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

bool Renderer::SaveScreenshot(const std::string& path) {
  SDL_Surface* pixels = ReadPixels();
  if (!pixels) {
    log::Error("Screenshot \"" + path + "\" not written: the " + Name() + " renderer keeps no pixels");
    return false;
  }
  const bool ok = IMG_SavePNG(pixels, path.c_str()) == 0;
  if (!ok) log::Error("Screenshot \"" + path + "\" not written: " + IMG_GetError());
  SDL_FreeSurface(pixels);
  return ok;
}

}  // namespace plumbelle::gfx
