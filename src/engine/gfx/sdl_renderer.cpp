#include "engine/gfx/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace plumbelle::gfx {

namespace {
class SdlTexture final : public Texture {
 public:
  SdlTexture(SDL_Texture* texture, int w, int h) : Texture(w, h), native(texture) {}
  ~SdlTexture() override {
    if (native) SDL_DestroyTexture(native);
  }
  SDL_Texture* native;
};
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
  SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, surface);
  if (!t) {
    log::Error(std::string("Cannot create a texture: ") + SDL_GetError());
    return std::make_shared<Texture>(surface->w, surface->h);
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return std::make_shared<SdlTexture>(t, surface->w, surface->h);
}

void SdlRenderer::BeginFrame(Color clear) {
  _stats = {};
  RefreshOutputSize();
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
  SDL_SetTextureColorMod(native->native, color.R8(), color.G8(), color.B8());
  SDL_SetTextureAlphaMod(native->native, color.A8());
  SDL_RenderCopyF(_renderer, native->native, &src, &dst);
  ++_stats.drawCalls;
  const std::uint64_t area = ClippedArea(dst);
  _stats.copiedPixels += area;
  if (src.w != static_cast<int>(dst.w) || src.h != static_cast<int>(dst.h)) _stats.stretchedPixels += area;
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
