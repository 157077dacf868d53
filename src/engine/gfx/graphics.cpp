#include "engine/gfx/graphics.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gfx/surfaces.h"

namespace plumbelle::gfx {

namespace {
// Disc masks at several sizes: corners are drawn from the one closest to their size on screen, so their
// edge stays about one pixel soft whether the renderer filters textures or not.
constexpr int kMaskRadii[] = {4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256};

float PixelScale(const Affine& m, float pixelsPerUnit) { return pixelsPerUnit * std::sqrt(std::abs(m.Determinant())); }

std::string FontsDirFor(const GraphicsConfig& config) {
  if (!config.fontsDir.empty()) return config.fontsDir;
  return config.assetDir + "/fonts";
}
}  // namespace

Graphics::Graphics(std::unique_ptr<Renderer> renderer, GraphicsConfig config)
    : _renderer(std::move(renderer)),
      _config(std::move(config)),
      _fonts(FontsDirFor(_config)),
      _sprites(*_renderer, _fonts, _config.assetDir) {}

Graphics::~Graphics() = default;

void Graphics::BeginFrame(Color clear) {
  ++_frame;
  _clips.clear();
  _renderer->BeginFrame(clear);
}

void Graphics::EndFrame() {
  _renderer->EndFrame();
  if (_frame % 120 == 0) PruneTextCache();
}

void Graphics::PruneTextCache() {
  std::erase_if(_texts, [this](const auto& item) { return item.second.lastUsed + 300 < _frame; });
}

void Graphics::FillRect(const Affine& m, const Rect& r, Color color) {
  const Vertex v[4] = {{m.Apply(r.Min()), color, {0, 0}},
                       {m.Apply({r.Right(), r.y}), color, {1, 0}},
                       {m.Apply(r.Max()), color, {1, 1}},
                       {m.Apply({r.x, r.Bottom()}), color, {0, 1}}};
  static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
  _renderer->DrawTriangles(nullptr, v, 4, idx, 6);
}

const Texture* Graphics::CornerMask(float radiusPixels, float* maskRadius) {
  int best = kMaskRadii[0];
  for (int r : kMaskRadii)
    if (std::abs(std::log(static_cast<float>(r) / radiusPixels)) < std::abs(std::log(best / radiusPixels))) best = r;
  *maskRadius = static_cast<float>(best);
  for (auto& [radius, texture] : _masks)
    if (radius == best) return texture.get();
  SDL_Surface* s = MakeCircleSurface(best);
  _masks.emplace_back(best, _renderer->CreateTexture(s));
  if (s) SDL_FreeSurface(s);
  return _masks.back().second.get();
}

void Graphics::FillRoundedRect(const Affine& m, const Rect& r, float radius, Color top, Color bottom) {
  if (r.IsEmpty()) return;
  radius = std::min(radius, std::min(r.w, r.h) / 2.0f);
  const float radiusPixels = radius * PixelScale(m, _renderer->PixelsPerUnit());
  if (radiusPixels < 0.75f) {
    const Vertex v[4] = {{m.Apply(r.Min()), top, {0, 0}},
                         {m.Apply({r.Right(), r.y}), top, {1, 0}},
                         {m.Apply(r.Max()), bottom, {1, 1}},
                         {m.Apply({r.x, r.Bottom()}), bottom, {0, 1}}};
    static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
    _renderer->DrawTriangles(nullptr, v, 4, idx, 6);
    return;
  }
  float maskRadius = 0;
  const Texture* mask = CornerMask(radiusPixels, &maskRadius);
  // A 4 × 4 grid: the corner cells show quarters of the disc, the rest its fully covered middle.
  const float xs[4] = {r.x, r.x + radius, r.Right() - radius, r.Right()};
  const float ys[4] = {r.y, r.y + radius, r.Bottom() - radius, r.Bottom()};
  const float ts[4] = {0.0f, 0.5f, 0.5f, 1.0f};
  Vertex v[16];
  for (int j = 0; j < 4; ++j) {
    const Color c = Lerp(top, bottom, (ys[j] - r.y) / r.h);
    for (int i = 0; i < 4; ++i) v[j * 4 + i] = {m.Apply({xs[i], ys[j]}), c, {ts[i], ts[j]}};
  }
  int idx[54];
  int n = 0;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const int a = j * 4 + i, b = a + 1, c = a + 5, d = a + 4;
      idx[n++] = a;
      idx[n++] = b;
      idx[n++] = c;
      idx[n++] = a;
      idx[n++] = c;
      idx[n++] = d;
    }
  }
  _renderer->DrawTriangles(mask, v, 16, idx, 54);
}

void Graphics::DrawImage(const Affine& m, const Rect& r, const Texture* texture, Color tint, Rect uv) {
  const Vertex v[4] = {{m.Apply(r.Min()), tint, uv.Min()},
                       {m.Apply({r.Right(), r.y}), tint, {uv.Right(), uv.y}},
                       {m.Apply(r.Max()), tint, uv.Max()},
                       {m.Apply({r.x, r.Bottom()}), tint, {uv.x, uv.Bottom()}}};
  static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
  _renderer->DrawTriangles(texture, v, 4, idx, 6);
}

void Graphics::DrawImageFilled(const Affine& m, const Rect& r, const Texture* texture, Color tint, FillMethod method,
                               float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (method == FillMethod::None || amount >= 1.0f) {
    DrawImage(m, r, texture, tint);
    return;
  }
  if (amount <= 0.0f) return;
  if (method == FillMethod::Horizontal) {
    DrawImage(m, {r.x, r.y, r.w * amount, r.h}, texture, tint, {0, 0, amount, 1});
    return;
  }
  if (method == FillMethod::Vertical) {
    const float h = r.h * amount;
    DrawImage(m, {r.x, r.Bottom() - h, r.w, h}, texture, tint, {0, 1 - amount, 1, amount});
    return;
  }
  // Radial: a fan from the centre, clockwise from 12 o'clock, through every rectangle corner it passes.
  const Vec2 c = r.Center();
  const float hw = r.w / 2, hh = r.h / 2;
  const float sweep = amount * 2.0f * std::numbers::pi_v<float>;
  std::vector<float> angles;
  for (float a = 0; a < sweep; a += 0.1f) angles.push_back(a);
  const float cornerAngles[4] = {std::atan2(hw, hh), std::numbers::pi_v<float> - std::atan2(hw, hh),
                                 std::numbers::pi_v<float> + std::atan2(hw, hh),
                                 2 * std::numbers::pi_v<float> - std::atan2(hw, hh)};
  for (float a : cornerAngles)
    if (a < sweep) angles.push_back(a);
  angles.push_back(sweep);
  std::sort(angles.begin(), angles.end());
  auto local = [&](float a) {
    const Vec2 d{std::sin(a), -std::cos(a)};
    const float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e9f;
    const float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e9f;
    return c + d * std::min(tx, ty);
  };
  auto uvOf = [&](Vec2 p) { return Vec2{(p.x - r.x) / r.w, (p.y - r.y) / r.h}; };
  _vertices.clear();
  _indices.clear();
  _vertices.push_back({m.Apply(c), tint, {0.5f, 0.5f}});
  for (float a : angles) {
    const Vec2 p = local(a);
    _vertices.push_back({m.Apply(p), tint, uvOf(p)});
  }
  for (int i = 1; i + 1 < static_cast<int>(_vertices.size()); ++i) {
    _indices.push_back(0);
    _indices.push_back(i);
    _indices.push_back(i + 1);
  }
  _renderer->DrawTriangles(texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
}

const Graphics::TextEntry* Graphics::RasterizeText(std::string_view text, const TextStyle& style, int wrapPixels) {
  const int pixelSize = std::max(1, static_cast<int>(std::lround(style.size * _renderer->PixelsPerUnit())));
  std::string key;
  key.reserve(text.size() + 24);
  key += std::to_string(static_cast<int>(style.weight));
  key += '|';
  key += std::to_string(pixelSize);
  key += '|';
  key += std::to_string(wrapPixels);
  key += '|';
  key += std::to_string(static_cast<int>(style.hAlign));
  key += '|';
  key.append(text);
  auto it = _texts.find(key);
  if (it == _texts.end()) {
    TextEntry entry;
    if (TTF_Font* font = _fonts.Get(style.weight, pixelSize)) {
      const int align = style.hAlign == HAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                        : style.hAlign == HAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                         : TTF_WRAPPED_ALIGN_RIGHT;
      TTF_SetFontWrappedAlign(font, align);
      const std::string s(text);
      SDL_Surface* surface =
          TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), SDL_Color{255, 255, 255, 255}, std::max(wrapPixels, 0));
      if (surface) {
        entry.texture = _renderer->CreateTexture(surface);
        entry.width = surface->w;
        entry.height = surface->h;
        SDL_FreeSurface(surface);
      }
    }
    it = _texts.emplace(std::move(key), std::move(entry)).first;
  }
  it->second.lastUsed = _frame;
  return &it->second;
}

Vec2 Graphics::MeasureText(std::string_view text, const TextStyle& style, float width) {
  if (text.empty()) return {};
  const float ppu = _renderer->PixelsPerUnit();
  const int wrap = style.wrap && width > 0 ? static_cast<int>(width * ppu) : 0;
  const TextEntry* e = RasterizeText(text, style, wrap);
  return {e->width / ppu, e->height / ppu};
}

void Graphics::DrawText(const Affine& m, const Rect& r, std::string_view text, const TextStyle& style, Color color) {
  if (text.empty() || color.a <= 0.0f) return;
  const float ppu = _renderer->PixelsPerUnit();
  const int wrap = style.wrap && r.w > 0 ? static_cast<int>(r.w * ppu) : 0;
  const TextEntry* e = RasterizeText(text, style, wrap);
  if (!e->texture) return;
  const float w = e->width / ppu, h = e->height / ppu;
  float x = r.x, y = r.y;
  if (style.hAlign == HAlign::Center) x = r.x + (r.w - w) / 2;
  if (style.hAlign == HAlign::Right) x = r.Right() - w;
  if (style.vAlign == VAlign::Middle) y = r.y + (r.h - h) / 2;
  if (style.vAlign == VAlign::Bottom) y = r.Bottom() - h;
  // Whole output pixels keep the glyphs as sharp as they were rasterised.
  if (m.IsAxisAligned()) {
    const Vec2 p = m.Apply({x, y});
    const Vec2 snapped{std::round(p.x * ppu) / ppu, std::round(p.y * ppu) / ppu};
    const Vec2 back = m.Inverse().Apply(snapped);
    x = back.x;
    y = back.y;
  }
  DrawImage(m, {x, y, w, h}, e->texture.get(), color);
}

void Graphics::PushClip(const Rect& canvasRect) {
  const Rect clip = _clips.empty() ? canvasRect : _clips.back().Intersect(canvasRect);
  _clips.push_back(clip);
  _renderer->SetClip(&clip);
}

void Graphics::PopClip() {
  if (!_clips.empty()) _clips.pop_back();
  _renderer->SetClip(_clips.empty() ? nullptr : &_clips.back());
}

}  // namespace plumbelle::gfx
