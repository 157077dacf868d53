#include "engine/gfx/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#ifdef __SSE2__
#include <emmintrin.h>
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/gfx/gfx_target.h"
#include "engine/log/log.h"

namespace plumbelle::gfx {

namespace {
// Every texture and sized copy gets its own number, never reused: a kept frame's draws name their pictures by
// it, and a picture made where an old one was freed must not look like the old one.
std::uint64_t NextPictureId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

// A copy of part of a texture resampled to the size it keeps being drawn at (software renderer only).
struct SizedCopy {
  SDL_Rect source;
  int width = 0;
  int height = 0;
  SDL_Texture* native = nullptr;  // null while the size has been asked for only once
  std::uint64_t id = 0;
  std::uint64_t lastUsed = 0;
};

class SdlTexture final : public Texture {
 public:
  SdlTexture(SDL_Texture* texture, int w, int h, std::shared_ptr<SdlRenderer*> owner, bool readable = false)
      : Texture(w, h), native(texture), id(NextPictureId()), readable(readable), owner(std::move(owner)) {}
  ~SdlTexture() override {
    if (owner && *owner) {
      for (auto& copy : sized)
        if (copy.native) (*owner)->BeforeTextureGoes(copy.native);
      if (native) (*owner)->BeforeTextureGoes(native);
    }
    for (auto& copy : sized)
      if (copy.native) SDL_DestroyTexture(copy.native);
    if (native) SDL_DestroyTexture(native);
  }
  SDL_Texture* native;
  std::uint64_t id;
  bool readable;  // streaming: its pixels can be read to make sized copies
  bool argb = false;  // readable, 32-bit ARGB or ABGR
  std::shared_ptr<SdlRenderer*> owner;
  mutable std::vector<SizedCopy> sized;
};

struct SdlRenderer::DrawCommand {
  enum class Kind : std::uint8_t { Clear, Fill, Copy, Geometry };
  Kind kind = Kind::Fill;
  bool wholeSource = false;  // Copy: the whole texture rather than `src`
  // Resampled as it is drawn (a stretched copy, triangles): a cut one gives other pixels than a whole one,
  // so it is only ever drawn again whole.
  bool resampled = false;
  bool stretched = false;  // counted as stretched
  bool covers = false;     // opaque over the whole output
  bool readable = false;   // Copy: the texture's pixels can be read in place (32-bit ARGB or ABGR)
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  SDL_Texture* texture = nullptr;
  std::uint64_t textureId = 0;
  SDL_Rect src{};
  SDL_FRect dst{};
  PixelRect clip;
  PixelRect bounds;  // every pixel it may touch, within `clip`
  int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  std::uint64_t area = 0;  // Geometry: pixels its triangles cover
  std::uint64_t key = 0;   // a hash of what it draws: draws with other keys differ (see SameDraw)
};

namespace {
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

bool SdlRenderer::IsSoftwareRasteriser(std::string_view glRenderer) {
  // Mesa's CPU rasterisers (llvmpipe, softpipe, the old swrast) and Google's SwiftShader.
  for (std::string_view name : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
    if (glRenderer.find(name) != std::string_view::npos) return true;
  return false;
}

namespace {
// What OpenGL reports drawing with, for a renderer that runs on OpenGL (its context is current); empty else.
std::string OpenGlRendererOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string_view(info.name).find("opengl") != 0)
    return {};
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Window* window, bool vsync) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool named = asked && *asked;
  SDL_Renderer* r = nullptr;
  if (named || MayHaveGpu()) {
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
  } else {
    log::Info("No graphics card: drawing with the software renderer");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) {
    log::Warning(std::string("No accelerated renderer (") + SDL_GetError() + "), using the software one");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  // OpenGL drawn by the CPU redraws the whole window every frame on a thread per core, each with its own
  // buffers (hundreds of megabytes), where SDL's software renderer draws only what changed. Unless a
  // renderer was asked for by name, the software one draws then, straight into the window's own pixels.
  if (const std::string gl = r && !named && MaySwapCpuDrawnOpenGl() ? OpenGlRendererOf(r) : std::string();
      IsSoftwareRasteriser(gl)) {
    log::Info("OpenGL here is drawn by the CPU (" + gl + "): drawing with the software renderer instead");
    SDL_DestroyRenderer(r);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target)
    : _renderer(renderer), _target(target), _self(std::make_shared<SdlRenderer*>(this)) {
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  _software = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // A software renderer draws into memory that stays as it was between frames (the offscreen surface, the
  // window's surface), so only what changes needs drawing. A window's surface is made anew when the window
  // changes; the picture is then drawn whole.
  _keepsPicture = _software;
  if (_software && !_target) SDL_AddEventWatch(&SdlRenderer::WatchWindow, this);
  RefreshOutputSize();
}

SdlRenderer::~SdlRenderer() {
  *_self = nullptr;
  if (_resampled) SDL_FreeSurface(_resampled);
  if (_software && !_target) SDL_DelEventWatch(&SdlRenderer::WatchWindow, this);
  SDL_DestroyRenderer(_renderer);
  if (_target) SDL_FreeSurface(_target);
}

void SdlRenderer::SetKeepsPicture(bool keep) {
  _keepsPicture = keep && _software;
  _pictureValid = false;
}

int SdlRenderer::WatchWindow(void* self, SDL_Event* event) {
  if (event->type == SDL_WINDOWEVENT) static_cast<SdlRenderer*>(self)->_pictureValid = false;
  return 0;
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
  if (w != _outputW || h != _outputH) _pictureValid = false;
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
  auto texture = std::make_shared<SdlTexture>(t, surface->w, surface->h, _self, readable);
  texture->argb = readable && (surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                               surface->format->format == SDL_PIXELFORMAT_ABGR8888);
  return texture;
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

SDL_Texture* SdlRenderer::SizedCopyOf(const Texture& texture, const SDL_Rect& source, const SDL_FRect& dst,
                                      std::uint64_t* id) {
  auto* native = dynamic_cast<const SdlTexture*>(&texture);
  if (!native || !native->readable) return nullptr;
  // Only drawn whole: a clipped stretch resamples a clipped part of the source, which a copy would not match.
  if (dst.x < _clip.x || dst.y < _clip.y || dst.x + dst.w > _clip.Right() || dst.y + dst.h > _clip.Bottom())
    return nullptr;
  const int width = static_cast<int>(dst.w), height = static_cast<int>(dst.h);
  auto& copies = native->sized;
  for (auto& copy : copies) {
    if (copy.width != width || copy.height != height || copy.source.x != source.x || copy.source.y != source.y ||
        copy.source.w != source.w || copy.source.h != source.h)
      continue;
    // Asked for again in a later frame: the size is a steady one, worth a copy.
    if (!copy.native && copy.lastUsed != _frame) {
      copy.native = MakeSizedCopy(_renderer, native->native, source, width, height);
      copy.id = NextPictureId();
    }
    copy.lastUsed = _frame;
    *id = copy.id;
    return copy.native;
  }
  if (copies.size() >= kSizedCopiesPerTexture) {
    auto oldest = std::min_element(copies.begin(), copies.end(),
                                   [](const SizedCopy& a, const SizedCopy& b) { return a.lastUsed < b.lastUsed; });
    if (oldest->lastUsed == _frame) return nullptr;  // all in use this frame: this size is stretched as it comes
    if (oldest->native) SDL_DestroyTexture(oldest->native);
    copies.erase(oldest);
  }
  copies.push_back({source, width, height, nullptr, 0, _frame});
  return nullptr;
}

void SdlRenderer::BeginFrame(Color clear) {
  _stats = {};
  ++_frame;
  RefreshOutputSize();
  _commands.clear();
  _vertices.clear();
  _indices.clear();
  _immediate = !_keepsPicture;
  if (_immediate) _stats.changedPixels = static_cast<std::uint64_t>(Output().Area());
  _resolved = false;
  _appliedClip = {-1, -1, -1, -1};  // the renderer may have reset it (a window that changed size)
  ClearOutput(clear);
}

void SdlRenderer::ClearOutput(Color clear) {
  _clip = Output();
  DrawCommand bars;
  bars.kind = DrawCommand::Kind::Clear;
  bars.r = _barColor.R8(), bars.g = _barColor.G8(), bars.b = _barColor.B8(), bars.a = 255;
  bars.clip = bars.bounds = Output();
  Issue(bars);
  DrawCommand canvas;
  canvas.kind = DrawCommand::Kind::Fill;
  canvas.r = clear.R8(), canvas.g = clear.G8(), canvas.b = clear.B8(), canvas.a = clear.A8();
  canvas.dst = {std::round(_box.viewport.x), std::round(_box.viewport.y), std::round(_box.viewport.w),
                std::round(_box.viewport.h)};
  canvas.clip = Output();
  canvas.bounds = BoundsOf(canvas.dst);
  Issue(canvas);
  SetClip(nullptr);
}

PixelRect SdlRenderer::BoundsOf(const SDL_FRect& rect) const {
  const int left = static_cast<int>(std::floor(rect.x)), top = static_cast<int>(std::floor(rect.y));
  const int right = static_cast<int>(std::ceil(rect.x + rect.w)), bottom = static_cast<int>(std::ceil(rect.y + rect.h));
  return PixelRect{left, top, std::max(1, right - left), std::max(1, bottom - top)}.Intersect(_clip);
}

namespace {
// Mixes the bytes of `count` values into `h`, eight at a time.
template <typename T>
std::uint64_t Hash(std::uint64_t h, const T* data, std::size_t count = 1) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  const std::size_t size = sizeof(T) * count;
  const auto mix = [&h](std::uint64_t word) {
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  };
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    mix(word);
  }
  if (i < size) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + i, size - i);
    mix(word ^ (static_cast<std::uint64_t>(size - i) << 56));
  }
  return h;
}
}  // namespace

std::uint64_t SdlRenderer::KeyOf(const DrawCommand& c) const {
  // What SameDraw compares, and nothing it leaves out.
  const std::uint8_t head[] = {static_cast<std::uint8_t>(c.kind), c.wholeSource, c.r, c.g, c.b, c.a};
  std::uint64_t h = Hash(0xcbf29ce484222325ull, head, sizeof head);
  h = Hash(h, &c.textureId);
  const int rects[] = {c.clip.x, c.clip.y, c.clip.w, c.clip.h, c.bounds.x, c.bounds.y, c.bounds.w, c.bounds.h};
  h = Hash(h, rects, 8);
  switch (c.kind) {
    case DrawCommand::Kind::Clear: break;
    case DrawCommand::Kind::Fill: h = Hash(h, &c.dst); break;
    case DrawCommand::Kind::Copy:
      h = Hash(h, &c.dst);
      if (!c.wholeSource) h = Hash(h, &c.src);
      break;
    case DrawCommand::Kind::Geometry:
      h = Hash(h, _vertices.data() + c.firstVertex, static_cast<std::size_t>(c.vertexCount));
      h = Hash(h, _indices.data() + c.firstIndex, static_cast<std::size_t>(c.indexCount));
      break;
  }
  return h;
}

void SdlRenderer::Issue(DrawCommand command) {
  if (command.bounds.IsEmpty()) return;
  if (_immediate) {
    Execute(command, Output());
    return;
  }
  command.key = KeyOf(command);
  _commands.push_back(command);
}

namespace {
SDL_Rect ToSdl(const PixelRect& r) { return {r.x, r.y, r.w, r.h}; }
}  // namespace

void SdlRenderer::ApplyClip(const PixelRect& clip) {
  if (clip == _appliedClip) return;
  const SDL_Rect r = ToSdl(clip);
  SDL_RenderSetClipRect(_renderer, &r);
  _appliedClip = clip;
}

void SdlRenderer::Execute(const DrawCommand& c, const PixelRect& limit) {
  const PixelRect clip = c.clip.Intersect(limit);
  const PixelRect reach = c.bounds.Intersect(limit);
  if (clip.IsEmpty() || reach.IsEmpty()) return;
  ApplyClip(clip);
  const std::uint64_t area = static_cast<std::uint64_t>(reach.Area());
  ++_stats.drawCalls;
  switch (c.kind) {
    case DrawCommand::Kind::Clear: {
      // The whole output, or the part of it drawn again: the same opaque colour either way.
      SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
      if (clip == Output()) {
        SDL_RenderClear(_renderer);
      } else {
        const SDL_Rect r = ToSdl(clip);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(_renderer, &r);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
      }
      break;
    }
    case DrawCommand::Kind::Fill: {
      // Opaque fills skip blending: the software renderer then fills whole rows at memory speed.
      const bool opaque = c.a == 255;
      if (!opaque && _direct) {
        BlendDirectly(c, clip);
        _stats.blendedPixels += area;
        break;
      }
      if (opaque) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(_renderer, &c.dst);
      (opaque ? _stats.filledPixels : _stats.blendedPixels) += area;
      if (opaque) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
      break;
    }
    case DrawCommand::Kind::Copy:
      if (_direct && c.readable && CopyDirectly(c, clip)) {
        _stats.copiedPixels += area;
        if (c.stretched) _stats.stretchedPixels += area;
        break;
      }
      SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(c.texture, c.a);
      SDL_RenderCopyF(_renderer, c.texture, c.wholeSource ? nullptr : &c.src, &c.dst);
      (c.covers ? _stats.filledPixels : _stats.copiedPixels) += area;
      if (c.stretched) _stats.stretchedPixels += area;
      break;
    case DrawCommand::Kind::Geometry: {
      if (SDL_RenderGeometry(_renderer, c.texture, _vertices.data() + c.firstVertex, c.vertexCount,
                             _indices.data() + c.firstIndex, c.indexCount) != 0 &&
          !_toldRefusedGeometry) {
        // The renderer draws none of it then; told once, as the same draw comes again every frame.
        _toldRefusedGeometry = true;
        log::Warning(std::string("Triangles not drawn: ") + SDL_GetError());
      }
      const std::int64_t whole = c.bounds.Area();
      _stats.geometryPixels += whole > 0 ? c.area * static_cast<std::uint64_t>(reach.Area()) / static_cast<std::uint64_t>(whole) : 0;
      break;
    }
  }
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
  DrawCommand command;
  command.dst = {left, top, right - left, bottom - top};
  command.r = color.R8(), command.g = color.G8(), command.b = color.B8(), command.a = color.A8();
  command.clip = _clip;
  command.bounds = BoundsOf(command.dst);
  if (!texture) {
    command.kind = DrawCommand::Kind::Fill;
    Issue(command);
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
  command.kind = DrawCommand::Kind::Copy;
  command.src = {x0, y0, x1 - x0, y1 - y0};
  const bool stretched = command.src.w != static_cast<int>(command.dst.w) || command.src.h != static_cast<int>(command.dst.h);
  std::uint64_t sizedId = 0;
  SDL_Texture* sized = stretched ? SizedCopyOf(*texture, command.src, command.dst, &sizedId) : nullptr;
  command.texture = sized ? sized : native->native;
  command.textureId = sized ? sizedId : native->id;
  command.wholeSource = sized != nullptr;
  command.readable = native->readable && native->argb;
  command.stretched = command.resampled = stretched && !sized;
  Issue(command);
  return true;
}

void SdlRenderer::DrawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount) {
  if (vertexCount <= 0) return;
  ++_stats.draws;
  // Plain axis-aligned quads (most of a UI) go through the renderer's rectangle copy, far quicker than
  // triangles in the software renderer and the same on the GPU.
  if (vertexCount == 4 && indexCount == 6 && DrawQuadFast(texture, vertices, indices)) return;
  auto* native = dynamic_cast<const SdlTexture*>(texture);
  DrawCommand command;
  command.kind = DrawCommand::Kind::Geometry;
  command.resampled = true;
  command.texture = native ? native->native : nullptr;
  command.textureId = native ? native->id : 0;
  command.clip = _clip;
  command.firstVertex = static_cast<int>(_vertices.size());
  command.vertexCount = vertexCount;
  command.firstIndex = static_cast<int>(_indices.size());
  command.indexCount = indexCount;
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (int i = 0; i < vertexCount; ++i) {
    const Vertex& v = vertices[i];
    const Vec2 p = _box.CanvasToOutput(v.position);
    _vertices.push_back(SDL_Vertex{{p.x, p.y}, {v.color.R8(), v.color.G8(), v.color.B8(), v.color.A8()}, {v.uv.x, v.uv.y}});
    minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
  }
  _indices.insert(_indices.end(), indices, indices + indexCount);
  double area = 0;
  for (int i = 0; i + 2 < indexCount; i += 3) {
    const SDL_FPoint a = _vertices[static_cast<std::size_t>(command.firstVertex + indices[i])].position;
    const SDL_FPoint b = _vertices[static_cast<std::size_t>(command.firstVertex + indices[i + 1])].position;
    const SDL_FPoint c = _vertices[static_cast<std::size_t>(command.firstVertex + indices[i + 2])].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
  }
  command.area = static_cast<std::uint64_t>(std::llround(area));
  // A pixel of margin: the rasteriser's edges fall anywhere inside the pixels they cross.
  command.bounds = BoundsOf({minX - 1, minY - 1, maxX - minX + 2, maxY - minY + 2});
  if (command.bounds.IsEmpty() || _immediate) {
    Issue(command);
    _vertices.resize(static_cast<std::size_t>(command.firstVertex));
    _indices.resize(static_cast<std::size_t>(command.firstIndex));
    return;
  }
  Issue(command);
}

void SdlRenderer::SetClip(const Rect* canvasRect) {
  Rect r = _box.viewport;
  if (canvasRect) {
    const Vec2 a = _box.CanvasToOutput(canvasRect->Min());
    const Vec2 b = _box.CanvasToOutput(canvasRect->Max());
    r = Rect::FromMinMax(a, b).Intersect(_box.viewport);
  }
  const int left = static_cast<int>(std::floor(r.x)), top = static_cast<int>(std::floor(r.y));
  _clip = PixelRect{left, top, static_cast<int>(std::ceil(r.Right())) - left,
                    static_cast<int>(std::ceil(r.Bottom())) - top}
              .Intersect(Output());
}

bool SdlRenderer::SameDraw(const DrawCommand& a, const std::vector<SDL_Vertex>& aVertices,
                           const std::vector<int>& aIndices, const DrawCommand& b,
                           const std::vector<SDL_Vertex>& bVertices, const std::vector<int>& bIndices) const {
  if (a.kind != b.kind || a.wholeSource != b.wholeSource || a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a ||
      a.textureId != b.textureId || !(a.clip == b.clip) || !(a.bounds == b.bounds))
    return false;
  switch (a.kind) {
    case DrawCommand::Kind::Clear: return true;
    case DrawCommand::Kind::Fill:
      return std::memcmp(&a.dst, &b.dst, sizeof a.dst) == 0;
    case DrawCommand::Kind::Copy:
      return std::memcmp(&a.dst, &b.dst, sizeof a.dst) == 0 &&
             (a.wholeSource || std::memcmp(&a.src, &b.src, sizeof a.src) == 0);
    case DrawCommand::Kind::Geometry:
      return a.vertexCount == b.vertexCount && a.indexCount == b.indexCount &&
             std::memcmp(aVertices.data() + a.firstVertex, bVertices.data() + b.firstVertex,
                         sizeof(SDL_Vertex) * static_cast<std::size_t>(a.vertexCount)) == 0 &&
             std::memcmp(aIndices.data() + a.firstIndex, bIndices.data() + b.firstIndex,
                         sizeof(int) * static_cast<std::size_t>(a.indexCount)) == 0;
  }
  return false;
}

void SdlRenderer::AddChanges(DirtyRegion& region, Span now, Span last) {
  // Outside the rectangles of the draws that differ, every pixel sees the same draws in the same order as in
  // the last frame, so it keeps its colour. Draws are paired in order, as many as can be: a draw put in or
  // taken out marks only its own rectangle, a changed one its old and its new.
  const auto same = [&](std::size_t i, std::size_t j) {
    const DrawCommand& a = _commands[now.begin + i];
    const DrawCommand& b = _lastCommands[last.begin + j];
    return a.key == b.key && SameDraw(a, _vertices, _indices, b, _lastVertices, _lastIndices);
  };
  const std::size_t n = now.end - now.begin, m = last.end - last.begin;
  std::size_t head = 0;
  while (head < n && head < m && same(head, head)) ++head;
  std::size_t tail = 0;
  while (tail < n - head && tail < m - head && same(n - 1 - tail, m - 1 - tail)) ++tail;
  const std::size_t nowCount = n - head - tail, lastCount = m - head - tail;
  const auto mark = [&](std::size_t i, bool nowFrame) {
    region.Add(nowFrame ? _commands[now.begin + head + i].bounds : _lastCommands[last.begin + head + i].bounds);
  };
  // With as many draws in both, pairing them one for one marks two rectangles for each pair that differs; a
  // pairing in order is taken when it leaves fewer draws unpaired (a draw put in and another taken out).
  std::size_t differing = 0;
  if (nowCount == lastCount)
    for (std::size_t i = 0; i < nowCount; ++i) differing += !same(head + i, head + i);
  if (nowCount == lastCount && differing == 0) return;
  // Each unpaired draw costs a step of the search, so it gives up past a few hundred.
  constexpr std::size_t kMostUnpaired = 256;
  const std::size_t most = nowCount == lastCount ? std::min(2 * differing - 1, kMostUnpaired) : kMostUnpaired;
  if (_matcher.Match(nowCount, lastCount, [&](std::size_t i, std::size_t j) { return same(head + i, head + j); }, most)) {
    for (std::size_t i = 0; i < nowCount; ++i)
      if (!_matcher.Paired(true, i)) mark(i, true);
    for (std::size_t j = 0; j < lastCount; ++j)
      if (!_matcher.Paired(false, j)) mark(j, false);
    return;
  }
  if (nowCount == lastCount) {
    for (std::size_t i = 0; i < nowCount; ++i)
      if (!same(head + i, head + i)) mark(i, true), mark(i, false);
    return;
  }
  // Too far apart to pair: everything between the common beginning and end differs.
  for (std::size_t i = 0; i < nowCount; ++i) mark(i, true);
  for (std::size_t j = 0; j < lastCount; ++j) mark(j, false);
}

void SdlRenderer::Redraw(const DirtyRegion& region, Span span) {
  // Nothing drawn before an opaque copy of the whole output shows (the clear under the kept backdrop).
  std::size_t first = span.begin;
  for (std::size_t i = span.begin; i < span.end; ++i)
    if (_commands[i].covers) first = i;
  for (const PixelRect& rect : region.Rects())
    for (std::size_t i = first; i < span.end; ++i)
      if (_commands[i].bounds.Intersects(rect)) Execute(_commands[i], rect);
}

void SdlRenderer::Settle(DirtyRegion& region, Span span) const {
  std::vector<PixelRect> whole;
  for (std::size_t i = span.begin; i < span.end; ++i)
    if (_commands[i].resampled) whole.push_back(_commands[i].bounds);
  region.Settle(Output(), whole);
}

SDL_Surface* SdlRenderer::OutputPixels() const {
  SDL_Surface* s = _target;
  if (!s)
    if (SDL_Window* window = SDL_RenderGetWindow(_renderer)) s = SDL_GetWindowSurface(window);
  if (!s || SDL_MUSTLOCK(s) || s->w != _outputW || s->h != _outputH) return nullptr;
  const Uint32 format = s->format->format;
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888 ? s : nullptr;
}

std::ptrdiff_t SdlRenderer::FindVeil() const {
  // A translucent colour over most of the output, such as the dim behind a popup, in whole pixels, above the
  // last opaque copy of the whole output. Of several (a popup's own backdrop over its dim, a popup over
  // another), the last frame's stays while it is one; else the lowest, so that a veil fading above it does
  // not change the picture beneath.
  std::ptrdiff_t lowest = -1;
  for (std::size_t i = _commands.size(); i-- > 0;) {
    const DrawCommand& c = _commands[i];
    if (c.covers) break;
    if (c.kind != DrawCommand::Kind::Fill || c.a == 255 || c.bounds.Area() * 2 < Output().Area()) continue;
    if (c.dst.x != std::floor(c.dst.x) || c.dst.y != std::floor(c.dst.y) || c.dst.w != std::floor(c.dst.w) ||
        c.dst.h != std::floor(c.dst.h))
      continue;
    lowest = static_cast<std::ptrdiff_t>(i);
    if (lowest == _lastVeil) break;
  }
  return lowest;
}

namespace {
// The software renderer's own blend of a colour over a pixel, computed as it does it, so the result is the
// same to the bit: the premultiplied colour plus each channel times the rest, divided down by 255.
struct VeilBlend {
  unsigned r = 0, g = 0, b = 0, a = 0, inva = 255;
  bool alpha = false;  // the output has an alpha channel (else it is written as zero, as the renderer does)
};

// x / 255 for every x up to 255 × 255, in 16 bits.
constexpr unsigned Div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }
static_assert(Div255(255 * 255) == 255 && Div255(254) == 0 && Div255(255) == 1 && Div255(65024) == 254);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PLUMBELLE_AVX2 1
// Eight pixels at a time where the processor has AVX2 (each half of a register works as the SSE2 loop does).
__attribute__((target("avx2"))) int TintEight(const std::uint32_t* from, std::uint32_t* to, int count,
                                              const VeilBlend& v, std::uint32_t keep) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i inva = _mm256_set1_epi16(static_cast<short>(v.inva));
  const __m256i one = _mm256_set1_epi16(1);
  const short r = static_cast<short>(v.r), g = static_cast<short>(v.g), b = static_cast<short>(v.b),
              a = static_cast<short>(v.a);
  const __m256i add = _mm256_set_epi16(a, r, g, b, a, r, g, b, a, r, g, b, a, r, g, b);
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(keep));
  const auto channels = [&](__m256i c) __attribute__((target("avx2"))) {
    const __m256i x = _mm256_mullo_epi16(c, inva);
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8),
                            add);
  };
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i lo = channels(_mm256_unpacklo_epi8(p, zero)), hi = channels(_mm256_unpackhi_epi8(p, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_and_si256(_mm256_packus_epi16(lo, hi), mask));
  }
  return i;
}
#endif

void Tint(const std::uint32_t* from, std::uint32_t* to, int count, const VeilBlend& v) {
  const std::uint32_t keep = v.alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
  int i = 0;
#ifdef PLUMBELLE_AVX2
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) i = TintEight(from, to, count, v, keep);
#endif
#ifdef __SSE2__
  // Four pixels at a time, each channel in a 16-bit lane (pixels are B, G, R, A bytes in memory).
  const __m128i zero = _mm_setzero_si128();
  const __m128i inva = _mm_set1_epi16(static_cast<short>(v.inva));
  const __m128i one = _mm_set1_epi16(1);
  const __m128i add = _mm_set_epi16(static_cast<short>(v.a), static_cast<short>(v.r), static_cast<short>(v.g),
                                    static_cast<short>(v.b), static_cast<short>(v.a), static_cast<short>(v.r),
                                    static_cast<short>(v.g), static_cast<short>(v.b));
  const __m128i mask = _mm_set1_epi32(static_cast<int>(keep));
  const auto channels = [&](__m128i c) {
    const __m128i x = _mm_mullo_epi16(c, inva);
    return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8), add);
  };
  for (; i + 4 <= count; i += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i lo = channels(_mm_unpacklo_epi8(p, zero)), hi = channels(_mm_unpackhi_epi8(p, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_and_si128(_mm_packus_epi16(lo, hi), mask));
  }
#endif
  for (; i < count; ++i) {
    const std::uint32_t p = from[i];
    const unsigned sr = Div255(v.inva * ((p >> 16) & 0xFF)) + v.r;
    const unsigned sg = Div255(v.inva * ((p >> 8) & 0xFF)) + v.g;
    const unsigned sb = Div255(v.inva * (p & 0xFF)) + v.b;
    const unsigned sa = Div255(v.inva * (p >> 24)) + v.a;
    to[i] = ((sa << 24) | (sr << 16) | (sg << 8) | sb) & keep;
  }
}

VeilBlend BlendOf(const SdlRenderer::DrawCommand& c, const SDL_Surface* out) {
  const unsigned a = c.a;
  return {c.r * a / 255, c.g * a / 255, c.b * a / 255, a, 255 - a, out->format->format == SDL_PIXELFORMAT_ARGB8888};
}

// A picture's pixels copied over the output with its colour and alpha scaled, blended as the software
// renderer's own copy does it, to the bit: each channel times its scale over 255, the colour times the alpha
// over 255, then the picture plus what is under it times the rest of the alpha over 255.
struct CopyBlend {
  unsigned r = 255, g = 255, b = 255, a = 255;
  bool alpha = false;  // the output has an alpha channel (else it is written as zero, as the renderer does)
  bool swapped = false;  // the picture's red and blue change places (ABGR pixels)
};

#ifdef PLUMBELLE_AVX2
// Eight pixels at a time where the processor has AVX2 (each half of a register works as the SSE2 loop does).
__attribute__((target("avx2"))) int BlendCopyEight(const std::uint32_t* from, std::uint32_t* to, int count,
                                                   const CopyBlend& m, std::uint32_t keep) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi16(1);
  const __m256i full = _mm256_set1_epi16(255);
  const short r = static_cast<short>(m.r), g = static_cast<short>(m.g), b = static_cast<short>(m.b),
              a = static_cast<short>(m.a);
  const __m256i scale = _mm256_set_epi16(a, r, g, b, a, r, g, b, a, r, g, b, a, r, g, b);
  const __m256i alphaLane = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(keep));
  const auto div255 = [&](__m256i x) __attribute__((target("avx2"))) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
  };
  const auto blend = [&](__m256i s, __m256i d) __attribute__((target("avx2"))) {
    if (m.swapped) s = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xC6), 0xC6);
    s = div255(_mm256_mullo_epi16(s, scale));
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m256i times = _mm256_or_si256(_mm256_andnot_si256(alphaLane, alpha), _mm256_and_si256(alphaLane, full));
    s = div255(_mm256_mullo_epi16(s, times));
    return _mm256_add_epi16(s, div255(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, alpha))));
  };
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
    const __m256i lo = blend(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(q, zero));
    const __m256i hi = blend(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(q, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_and_si256(_mm256_packus_epi16(lo, hi), mask));
  }
  return i;
}
#endif

void BlendCopy(const std::uint32_t* from, std::uint32_t* to, int count, const CopyBlend& m) {
  const std::uint32_t keep = m.alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
  int i = 0;
#ifdef PLUMBELLE_AVX2
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) i = BlendCopyEight(from, to, count, m, keep);
#endif
#ifdef __SSE2__
  // Two pixels a register, each channel in a 16-bit lane (pixels are B, G, R, A bytes in memory).
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi16(1);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i scale = _mm_set_epi16(static_cast<short>(m.a), static_cast<short>(m.r), static_cast<short>(m.g),
                                      static_cast<short>(m.b), static_cast<short>(m.a), static_cast<short>(m.r),
                                      static_cast<short>(m.g), static_cast<short>(m.b));
  const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i mask = _mm_set1_epi32(static_cast<int>(keep));
  const auto div255 = [&](__m128i x) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8); };
  const auto blend = [&](__m128i s, __m128i d) {
    s = div255(_mm_mullo_epi16(s, scale));
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);  // each pixel's alpha in its lanes
    // The colour times the alpha; the alpha lane keeps its own value.
    const __m128i times = _mm_or_si128(_mm_andnot_si128(alphaLane, a), _mm_and_si128(alphaLane, full));
    s = div255(_mm_mullo_epi16(s, times));
    return _mm_add_epi16(s, div255(_mm_mullo_epi16(d, _mm_sub_epi16(full, a))));
  };
  const auto channels = [&](__m128i p) {
    return m.swapped ? _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xC6), 0xC6) : p;  // lanes 0 and 2 swapped
  };
  for (; i + 4 <= count; i += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    const __m128i lo = blend(channels(_mm_unpacklo_epi8(p, zero)), _mm_unpacklo_epi8(q, zero));
    const __m128i hi = blend(channels(_mm_unpackhi_epi8(p, zero)), _mm_unpackhi_epi8(q, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_and_si128(_mm_packus_epi16(lo, hi), mask));
  }
#endif
  for (; i < count; ++i) {
    std::uint32_t p = from[i];
    const std::uint32_t q = to[i];
    if (m.swapped) p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    const unsigned a = Div255(m.a * (p >> 24));
    const unsigned r = Div255(a * Div255(m.r * ((p >> 16) & 0xFF)));
    const unsigned g = Div255(a * Div255(m.g * ((p >> 8) & 0xFF)));
    const unsigned b = Div255(a * Div255(m.b * (p & 0xFF)));
    const unsigned rest = 255 - a;
    const unsigned dr = r + Div255(rest * ((q >> 16) & 0xFF)), dg = g + Div255(rest * ((q >> 8) & 0xFF));
    const unsigned db = b + Div255(rest * (q & 0xFF)), da = a + Div255(rest * (q >> 24));
    to[i] = ((da << 24) | (dr << 16) | (dg << 8) | db) & keep;
  }
}

std::uint32_t* Row(SDL_Surface* s, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
}
}  // namespace

void SdlRenderer::KeepUnder(SDL_Surface* out, const PixelRect& rect) {
  SDL_RenderFlush(_renderer);
  for (int y = rect.y; y < rect.Bottom(); ++y)
    std::memcpy(_under.data() + static_cast<std::size_t>(y) * _outputW + rect.x, Row(out, y) + rect.x,
                sizeof(std::uint32_t) * static_cast<std::size_t>(rect.w));
}

void SdlRenderer::ShowUnder(SDL_Surface* out, const PixelRect& rect, const DrawCommand* veil) {
  PixelRect tinted{};
  VeilBlend blend{};
  if (veil) {
    tinted = veil->bounds.Intersect(rect);
    blend = BlendOf(*veil, out);
    _stats.blendedPixels += static_cast<std::uint64_t>(tinted.Area());
    ++_stats.drawCalls;
  }
  _stats.filledPixels += static_cast<std::uint64_t>(rect.Area() - tinted.Area());
  for (int y = rect.y; y < rect.Bottom(); ++y) {
    const std::uint32_t* from = _under.data() + static_cast<std::size_t>(y) * _outputW;
    std::uint32_t* to = Row(out, y);
    const bool rowTinted = y >= tinted.y && y < tinted.Bottom();
    const int left = rowTinted ? tinted.x : rect.Right(), right = rowTinted ? tinted.Right() : rect.Right();
    std::memcpy(to + rect.x, from + rect.x, sizeof(std::uint32_t) * static_cast<std::size_t>(left - rect.x));
    Tint(from + left, to + left, right - left, blend);
    std::memcpy(to + right, from + right, sizeof(std::uint32_t) * static_cast<std::size_t>(rect.Right() - right));
  }
}

void SdlRenderer::BlendDirectly(const DrawCommand& c, const PixelRect& clip) {
  // The rectangle the renderer would fill (it truncates, and fills at least a pixel), within the clip.
  const PixelRect rect = PixelRect{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y),
                                   std::max(static_cast<int>(c.dst.w), 1), std::max(static_cast<int>(c.dst.h), 1)}
                             .Intersect(clip);
  if (rect.IsEmpty()) return;
  SDL_RenderFlush(_renderer);
  const VeilBlend blend = BlendOf(c, _direct);
  for (int y = rect.y; y < rect.Bottom(); ++y) {
    std::uint32_t* row = Row(_direct, y) + rect.x;
    Tint(row, row, rect.w, blend);
  }
}

bool SdlRenderer::CopyDirectly(const DrawCommand& c, const PixelRect& clip) {
  int w = 0, h = 0;
  Uint32 format = 0;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  if (SDL_QueryTexture(c.texture, &format, nullptr, &w, &h) != 0 ||
      (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888) ||
      SDL_GetTextureBlendMode(c.texture, &mode) != 0 || mode != SDL_BLENDMODE_BLEND)
    return false;
  const SDL_Rect src = c.wholeSource ? SDL_Rect{0, 0, w, h} : c.src;
  const PixelRect dst{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                      static_cast<int>(c.dst.h)};
  const bool scaled = src.w != dst.w || src.h != dst.h;
  // A scaled copy is resampled whole (cut, the renderer resamples a cut part of the picture).
  if (src.x < 0 || src.y < 0 || src.x + src.w > w || src.y + src.h > h || dst.IsEmpty() ||
      (scaled && !clip.Contains(dst)))
    return false;
  const bool tinted = (c.r & c.g & c.b & c.a) != 255;
  if (!scaled && !tinted) return false;
  const PixelRect rect = dst.Intersect(clip);
  if (rect.IsEmpty()) return true;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(c.texture, nullptr, &pixels, &pitch) != 0) return false;
  SDL_RenderFlush(_renderer);
  // What the renderer does with a scaled copy: the picture resampled to the size it is drawn at (into a
  // picture kept for it rather than a new one each time), then copied unscaled.
  const std::uint8_t* from = static_cast<const std::uint8_t*>(pixels);
  SDL_Rect picked = src;
  if (scaled) {
    if (!_resampled || _resampled->format->format != format || _resampled->w < dst.w || _resampled->h < dst.h) {
      const int rw = std::max(dst.w, _resampled ? _resampled->w : 0), rh = std::max(dst.h, _resampled ? _resampled->h : 0);
      if (_resampled) SDL_FreeSurface(_resampled);
      _resampled = SDL_CreateRGBSurfaceWithFormat(0, rw, rh, 32, format);
    }
    SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, format);
    SDL_Rect out{0, 0, dst.w, dst.h};
    const bool ok = _resampled && in && SDL_SoftStretchLinear(in, &picked, _resampled, &out) == 0;
    SDL_FreeSurface(in);
    if (!ok) {
      SDL_UnlockTexture(c.texture);
      return false;
    }
    from = static_cast<const std::uint8_t*>(_resampled->pixels);
    pitch = _resampled->pitch;
    picked = out;
  }
  if (!tinted) {
    // The resampled picture as it is: the renderer's own blend, quick already.
    SDL_SetSurfaceBlendMode(_resampled, SDL_BLENDMODE_BLEND);
    SDL_Rect part{rect.x - dst.x, rect.y - dst.y, rect.w, rect.h}, to{rect.x, rect.y, rect.w, rect.h};
    const bool ok = SDL_LowerBlit(_resampled, &part, _direct, &to) == 0;
    SDL_UnlockTexture(c.texture);
    return ok;
  }
  const CopyBlend blend{c.r, c.g, c.b, c.a, _direct->format->format == SDL_PIXELFORMAT_ARGB8888,
                        format == SDL_PIXELFORMAT_ABGR8888};
  for (int y = rect.y; y < rect.Bottom(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(picked.y + y - dst.y) * pitch) +
                      (picked.x + rect.x - dst.x);
    BlendCopy(row, Row(_direct, y) + rect.x, rect.w, blend);
  }
  SDL_UnlockTexture(c.texture);
  return true;
}

void SdlRenderer::Resolve() {
  if (_resolved) return;
  _resolved = true;
  if (_immediate) return;
  // Translucent fills are blended here rather than by the renderer: the same pixels, several times quicker.
  _direct = OutputPixels();
  struct Done {
    SDL_Surface*& direct;
    ~Done() { direct = nullptr; }
  } done{_direct};
  const Span all{0, _commands.size()}, lastAll{0, _lastCommands.size()};
  std::ptrdiff_t veil = FindVeil();
  SDL_Surface* out = _direct;
  if (!out) veil = -1;
  if (_lastVeil >= 0 && (!out || !_underValid)) _pictureValid = false;

  if (veil >= 0) {
    // Under a veil (a popup's dim), what lies beneath is kept apart: while it stays, a frame is the kept
    // picture beneath, tinted once, with what is above it drawn over. The dim fading in or out then costs
    // one pass over the output, not the whole scene drawn again.
    const auto v = static_cast<std::size_t>(veil);
    const Span base{0, v}, over{v + 1, _commands.size()};
    _under.resize(static_cast<std::size_t>(_outputW) * static_cast<std::size_t>(_outputH));
    DirtyRegion beneath, region;
    if (!_pictureValid) {
      beneath.Add(Output());
      region.Add(Output());
    } else if (_lastVeil >= 0) {
      const auto lv = static_cast<std::size_t>(_lastVeil);
      AddChanges(beneath, base, {0, lv});
      AddChanges(region, {v, _commands.size()}, {lv, _lastCommands.size()});
    } else {
      // The veil comes: what the output shows is what lies beneath it, but for what changed since.
      KeepUnder(out, Output());
      AddChanges(beneath, base, lastAll);
      region.Add(_commands[v].bounds);
      for (std::size_t i = over.begin; i < over.end; ++i) region.Add(_commands[i].bounds);
    }
    Settle(beneath, base);
    Redraw(beneath, base);
    for (const PixelRect& rect : beneath.Rects()) KeepUnder(out, rect);
    for (const PixelRect& rect : beneath.Rects()) region.Add(rect);
    Settle(region, over);
    SDL_RenderFlush(_renderer);
    for (const PixelRect& rect : region.Rects()) ShowUnder(out, rect, &_commands[v]);
    Redraw(region, over);
    _stats.changedPixels = static_cast<std::uint64_t>(region.Area());
    _underValid = true;
  } else if (_lastVeil >= 0 && _pictureValid) {
    // The veil went: the kept picture beneath comes back, with what changed beneath it drawn again.
    DirtyRegion beneath;
    AddChanges(beneath, all, {0, static_cast<std::size_t>(_lastVeil)});
    Settle(beneath, all);
    SDL_RenderFlush(_renderer);
    DirtyRegion uncovered;
    for (std::size_t i = static_cast<std::size_t>(_lastVeil); i < _lastCommands.size(); ++i)
      uncovered.Add(_lastCommands[i].bounds);
    uncovered.Settle(Output(), {});
    for (const PixelRect& rect : uncovered.Rects()) ShowUnder(out, rect, nullptr);
    Redraw(beneath, all);
    std::int64_t changed = uncovered.Area() + beneath.Area();
    for (const PixelRect& a : uncovered.Rects())
      for (const PixelRect& b : beneath.Rects()) changed -= a.Intersect(b).Area();
    _stats.changedPixels = static_cast<std::uint64_t>(changed);
    _underValid = false;
  } else {
    DirtyRegion region;
    if (_pictureValid)
      AddChanges(region, all, lastAll);
    else
      region.Add(Output());
    Settle(region, all);
    Redraw(region, all);
    _stats.changedPixels = static_cast<std::uint64_t>(region.Area());
    _underValid = false;
  }
  _lastVeil = veil;
  std::swap(_commands, _lastCommands);
  std::swap(_vertices, _lastVertices);
  std::swap(_indices, _lastIndices);
  _commands.clear();
  _pictureValid = true;
}

void SdlRenderer::BeforeTextureGoes(const void* texture) {
  if (_immediate || _resolved) return;
  const bool drawn = std::any_of(_commands.begin(), _commands.end(),
                                 [&](const DrawCommand& c) { return c.texture == texture; });
  if (!drawn) return;
  // Drawn whole now, and the rest of the frame as it comes; the next frame is drawn whole again.
  _pictureValid = false;
  for (const auto& c : _commands) Execute(c, Output());
  _commands.clear();
  _immediate = true;
  _stats.changedPixels = static_cast<std::uint64_t>(Output().Area());
}

TexturePtr SdlRenderer::CreateLayer() {
  if (_outputW <= 0 || _outputH <= 0) return nullptr;
  // The output's own format: drawing into the layer then gives exactly the pixels drawing onto the output would.
  const Uint32 format = _target ? _target->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* t = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, _outputW, _outputH);
  if (!t) {
    log::Warning(std::string("No layers: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  return std::make_shared<SdlTexture>(t, _outputW, _outputH, _self);
}

void SdlRenderer::BeginLayer(Texture& layer, Color clear) {
  auto* native = dynamic_cast<SdlTexture*>(&layer);
  if (!native || SDL_SetRenderTarget(_renderer, native->native) != 0) return;
  // New pixels: a kept frame that showed the layer's old ones must not take them for these.
  native->id = NextPictureId();
  _layerWasImmediate = _immediate;
  _immediate = true;  // drawn into the layer as it comes
  _appliedClip = {-1, -1, -1, -1};  // each target keeps its own clip
  ClearOutput(clear);
}

void SdlRenderer::EndLayer() {
  SDL_SetRenderTarget(_renderer, nullptr);
  _immediate = _layerWasImmediate;
  _appliedClip = {-1, -1, -1, -1};
  SetClip(nullptr);
}

void SdlRenderer::DrawLayer(const Texture& layer) {
  auto* native = dynamic_cast<const SdlTexture*>(&layer);
  if (!native || !native->native) return;
  DrawCommand command;
  command.kind = DrawCommand::Kind::Copy;
  command.covers = true;  // opaque over the whole output: what was drawn before it no longer shows
  command.r = command.g = command.b = command.a = 255;
  command.texture = native->native;
  command.textureId = native->id;
  command.wholeSource = true;
  command.dst = {0, 0, static_cast<float>(layer.Width()), static_cast<float>(layer.Height())};
  command.clip = command.bounds = Output();
  ++_stats.draws;
  Issue(command);
  // Counted as filled, as it is a plain copy that reads nothing under it.
  SetClip(nullptr);
}

void SdlRenderer::EndFrame() {
  Resolve();
  SDL_RenderPresent(_renderer);
}

SDL_Surface* SdlRenderer::ReadPixels() {
  Resolve();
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
