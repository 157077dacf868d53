/*
 * Turns shapes, pictures and text into indexed triangles for the renderer, and keeps what is
 * costly to make: disc masks, text pictures, emoji renderings and the backdrop. BeginFrame comes
 * before drawing: it raises the frame number that cached texts are stamped with, empties the clip
 * stack and stores the clear colour DrawBackdrop reads. EndFrame now and then drops texts that
 * have gone unused. Measuring, drawing and range boxes all go through RasterizeText, which lays a
 * text out once and caches it as up to two layers: white glyphs to tint, and parts in their own
 * colours.
 */
#include "engine/gfx/graphics.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gfx/surfaces.h"
#include "engine/gfx/text_layout.h"

namespace plumbelle::gfx {

namespace {
// Corners are drawn from a disc mask made at their radius in whole output pixels, so their edge stays one
// pixel soft and the software renderer copies them without scaling. Radii past the cap share the largest.
constexpr int kLargestMaskRadius = 384;

// The determinant is the factor by which areas grow, so its root is the mean factor for lengths: a
// 2 × 2 scale at 1.5 pixels per unit gives 3. A 4 × 1 stretch counts as 2 both ways. The absolute
// value keeps mirrored transforms usable.
float PixelScale(const Affine& m, float pixelsPerUnit) { return pixelsPerUnit * std::sqrt(std::abs(m.Determinant())); }

std::string FontsDirFor(const GraphicsConfig& config) {
  if (!config.fontsDir.empty()) return config.fontsDir;
  return config.assetDir + "/fonts";
}
}  // namespace

// Members are initialised in the order the class declares them, and the font and sprite caches
// read members set before them. Keep _renderer and _config declared ahead of both. The `config`
// parameter has been moved from by then, so the later ones read _config.
Graphics::Graphics(std::unique_ptr<Renderer> renderer, GraphicsConfig config)
    : _renderer(std::move(renderer)),
      _config(std::move(config)),
      _fonts(FontsDirFor(_config)),
      _sprites(*_renderer, _fonts, _config.assetDir) {}

// The strikes are raw SDL surfaces owned by the map. A null entry only records that a sequence
// could not be drawn.
Graphics::~Graphics() {
  for (auto& [sequence, surface] : _emojiStrikes)
    if (surface) SDL_FreeSurface(surface);
}

void Graphics::BeginFrame(Color clear) {
  ++_frame;
  // A push left without its pop in the last frame must not narrow this one.
  _clips.clear();
  _clear = clear;
  _sprites.Refresh(LatePictureState());
  _renderer->BeginFrame(clear);
}

void Graphics::EndFrame() {
  _renderer->EndFrame();
  // Texts are pruned here, on one frame in 120, and not while drawing, because the drawing methods
  // hold pointers into _texts.
  if (_frame % 120 == 0) PruneTextCache();
}

void Graphics::PruneTextCache() {
  // A text last used in frame 100 may go once the frame number passes 400, so the sweep at frame
  // 480 takes it.
  std::erase_if(_texts, [this](const auto& item) { return item.second.lastUsed + 300 < _frame; });
}

void Graphics::FillRect(const Affine& m, const Rect& r, Color color) {
  // Corners run clockwise from the top left, and the two triangles share the diagonal from corner
  // 0 to corner 2.
  const Vertex v[4] = {{m.Apply(r.Min()), color, {0, 0}},
                       {m.Apply({r.Right(), r.y}), color, {1, 0}},
                       {m.Apply(r.Max()), color, {1, 1}},
                       {m.Apply({r.x, r.Bottom()}), color, {0, 1}}};
  static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
  _renderer->DrawTriangles(nullptr, v, 4, idx, 6);
}

const Texture* Graphics::CornerMask(float radiusPixels, float* maskRadius) {
  // A radius of 20.4 pixels uses the mask for 20, 0.75 the one for 1, and 500 the one for 384.
  // Rounding keeps the list short enough for a plain search.
  const int wanted = std::clamp(static_cast<int>(std::lround(radiusPixels)), 1, kLargestMaskRadius);
  *maskRadius = static_cast<float>(wanted);
  for (auto& [radius, texture] : _masks)
    if (radius == wanted) return texture.get();
  SDL_Surface* s = MakeCircleSurface(wanted);
  // Whatever comes back is stored, a null texture included, so a radius that failed is not tried
  // again. Masks stay until the Graphics object goes, and the caller only borrows the pointer.
  _masks.emplace_back(wanted, _renderer->CreateTexture(s));
  if (s) SDL_FreeSurface(s);
  return _masks.back().second.get();
}

void Graphics::FillRoundedRect(const Affine& m, const Rect& r, float radius, Color top, Color bottom) {
  if (r.IsEmpty()) return;
  // Opposite corners may meet but not overlap: a 100 × 40 rectangle asked for radius 30 gets 20,
  // which leaves the middle row of the grid with no height.
  radius = std::min(radius, std::min(r.w, r.h) / 2.0f);
  const float radiusPixels = radius * PixelScale(m, _renderer->PixelsPerUnit());
  // Rounding this small would hardly show, so one quad does. A radius of zero or less ends here
  // too, and the gradient comes from the vertex colours instead of bands.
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
  // A 3 × 3 grid of quads: the corner cells show quarters of the disc, the rest its fully covered middle.
  // A gradient is laid as bands a few pixels tall, each of one colour: back ends copy one-colour quads as
  // rectangles (much quicker than shaded triangles in the software renderer), and the steps stay below what
  // the eye can tell apart.
  const float xs[4] = {r.x, r.x + radius, r.Right() - radius, r.Right()};
  const float ys[4] = {r.y, r.y + radius, r.Bottom() - radius, r.Bottom()};
  // Texture positions that go with both xs and ys. The two inner ones are both 0.5, the disc's
  // centre, so each corner cell spans exactly one quarter of the disc.
  const float ts[4] = {0.0f, 0.5f, 0.5f, 1.0f};
  const bool banded = !(top == bottom);
  const float pixelsPerUnit = PixelScale(m, _renderer->PixelsPerUnit());
  static constexpr int quad[6] = {0, 1, 2, 0, 2, 3};
  for (int j = 0; j < 3; ++j) {
    const float y0 = ys[j], y1 = ys[j + 1];
    // A row without height is left out, as the middle one is when the radius is half the
    // rectangle's height.
    if (y1 - y0 <= 0.0f) continue;
    // A row 60 pixels tall gets 10 bands of 6 pixels. A single colour needs only one band per row.
    const int bands = banded ? std::clamp(static_cast<int>(std::ceil((y1 - y0) * pixelsPerUnit / 6.0f)), 1, 256) : 1;
    for (int b = 0; b < bands; ++b) {
      // The end of one band and the start of the next come from the same expression, so neighbours
      // share an edge without a gap or an overlap.
      const float f0 = static_cast<float>(b) / bands, f1 = static_cast<float>(b + 1) / bands;
      const float ya = y0 + (y1 - y0) * f0, yb = y0 + (y1 - y0) * f1;
      const float va = ts[j] + (ts[j + 1] - ts[j]) * f0, vb = ts[j] + (ts[j + 1] - ts[j]) * f1;
      // The band's middle is measured against the whole rectangle, not the row, so the gradient
      // runs on through all three rows. With a height of 100, a band from 0 to 6 takes the colour
      // at 0.03.
      const Color c = Lerp(top, bottom, ((ya + yb) / 2 - r.y) / r.h);
      for (int i = 0; i < 3; ++i) {
        if (xs[i + 1] - xs[i] <= 0.0f) continue;
        const Vertex corners[4] = {{m.Apply({xs[i], ya}), c, {ts[i], va}},
                                   {m.Apply({xs[i + 1], ya}), c, {ts[i + 1], va}},
                                   {m.Apply({xs[i + 1], yb}), c, {ts[i + 1], vb}},
                                   {m.Apply({xs[i], yb}), c, {ts[i], vb}}};
        // Only the corners need the disc; the sides and the middle are fully covered.
        _renderer->DrawTriangles(i != 1 && j != 1 ? mask : nullptr, corners, 4, quad, 6);
      }
    }
  }
}

// Asks for the copy by its size in output pixels: 100 × 50 units at 1.5 pixels per unit is 150 ×
// 75. A negative size, as in a mirrored picture, counts by its length.
TexturePtr Graphics::SpriteFor(const std::string& key, const Affine& m, Vec2 size) {
  const float scale = PixelScale(m, _renderer->PixelsPerUnit());
  return _sprites.GetSized(key, std::abs(size.x) * scale, std::abs(size.y) * scale);
}

// `uv` is a position and a size within the picture, each as a fraction of it: {0, 0, 0.25, 1}
// stretches the left quarter over the whole of `r`.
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
  // With None the amount is ignored, so even 0 shows the whole image. This test has to come before
  // the one for an empty fill.
  if (method == FillMethod::None || amount >= 1.0f) {
    DrawImage(m, r, texture, tint);
    return;
  }
  if (amount <= 0.0f) return;
  if (method == FillMethod::Horizontal) {
    // The rectangle and the part of the picture shrink by the same share, so the image is cut off
    // and not squeezed: at 0.25 a 200-unit picture shows its left quarter 50 units wide.
    DrawImage(m, {r.x, r.y, r.w * amount, r.h}, texture, tint, {0, 0, amount, 1});
    return;
  }
  if (method == FillMethod::Vertical) {
    const float h = r.h * amount;
    // The bottom edge stays put while the top moves. At 0.25 a picture 80 units tall keeps its
    // lowest 20, starting at 0.75 of the way down the texture.
    DrawImage(m, {r.x, r.Bottom() - h, r.w, h}, texture, tint, {0, 1 - amount, 1, amount});
    return;
  }
  // Radial: a fan from the centre, clockwise from 12 o'clock, through every rectangle corner it passes.
  const Vec2 c = r.Center();
  const float hw = r.w / 2, hh = r.h / 2;
  const float sweep = amount * 2.0f * std::numbers::pi_v<float>;
  std::vector<float> angles;
  for (float a = 0; a < sweep; a += 0.1f) angles.push_back(a);
  // Angles are measured from straight up, so the half width is atan2's first argument. A square
  // gives 45, 135, 225 and 315 degrees. Without these points the fan's outer edge would cut
  // straight across the corners.
  const float cornerAngles[4] = {std::atan2(hw, hh), std::numbers::pi_v<float> - std::atan2(hw, hh),
                                 std::numbers::pi_v<float> + std::atan2(hw, hh),
                                 2 * std::numbers::pi_v<float> - std::atan2(hw, hh)};
  for (float a : cornerAngles)
    if (a < sweep) angles.push_back(a);
  angles.push_back(sweep);
  // The corner angles were added after the regular steps, and the fan needs its rim points in
  // order. A quarter fill of a square has steps from 0 to 1.5, the corner at 0.785 and the end at
  // 1.571.
  std::sort(angles.begin(), angles.end());
  // Where the ray at angle `a` leaves the picture, as a point of the picture (0–1 across and down). Worked out
  // there and kept within it: the renderer refuses the whole fan if a single point strays outside the picture,
  // even by a rounding error on its edge.
  auto edgeUv = [&](float a) {
    // With y pointing down, angle 0 gives (0, -1), which is 12 o'clock, and growing angles turn
    // clockwise.
    const Vec2 d{std::sin(a), -std::cos(a)};
    // A ray parallel to a side never meets it. The huge distance avoids dividing by zero and lets
    // the other axis win the minimum below.
    const float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e9f;
    const float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e9f;
    // The nearer side is where the ray leaves. In a 200 × 100 picture at angle 0, tx is 1e9 and ty
    // is 50, which gives the point (0.5, 0).
    const float t = std::min(tx, ty);
    return Vec2{std::clamp(0.5f + d.x * t / r.w, 0.0f, 1.0f), std::clamp(0.5f + d.y * t / r.h, 0.0f, 1.0f)};
  };
  // These two members hold nothing between calls. They are reused so that a fan does not allocate
  // afresh each time.
  _vertices.clear();
  _indices.clear();
  _vertices.push_back({m.Apply(c), tint, {0.5f, 0.5f}});
  for (float a : angles) {
    const Vec2 uv = edgeUv(a);
    _vertices.push_back({m.Apply({r.x + uv.x * r.w, r.y + uv.y * r.h}), tint, uv});
  }
  // Joins the centre, vertex 0, with each neighbouring pair on the rim: four vertices give 0 1 2
  // and 0 2 3.
  for (int i = 1; i + 1 < static_cast<int>(_vertices.size()); ++i) {
    _indices.push_back(0);
    _indices.push_back(i);
    _indices.push_back(i + 1);
  }
  _renderer->DrawTriangles(texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
}

// The surface returned belongs to the map, so callers must not free it. Null means there is no
// emoji font or the sequence could not be rendered; the result is stored as well, so the attempt
// is not repeated for every text.
SDL_Surface* Graphics::EmojiStrike(const std::string& sequence) {
  if (auto it = _emojiStrikes.find(sequence); it != _emojiStrikes.end()) return it->second;
  SDL_Surface* surface = nullptr;
  if (TTF_Font* font = _fonts.Emoji()) {
    if (SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, sequence.c_str(), SDL_Color{255, 255, 255, 255})) {
      // The pixel loops below read 32-bit ARGB words, so the strike is brought to that format
      // once, here.
      surface = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(drawn);
    }
  }
  _emojiStrikes[sequence] = surface;
  return surface;
}

namespace {
std::uint32_t* PixelRow(SDL_Surface* s, int y) {
  // The pitch is in bytes and may include padding, so the step is taken on a byte pointer before
  // the cast. `y` is not checked here: callers keep it within the surface.
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
}

// Lays rendered glyphs onto `layer` at (x0, y0), pixel by pixel through `combine(glyph, layer) -> layer`.
template <typename Combine>
void LayGlyphs(SDL_Surface* layer, SDL_Surface* glyphs, int x0, int y0, Combine combine) {
  // Works on a converted copy, so `glyphs` stays the caller's to free. If the conversion fails,
  // nothing is laid down.
  SDL_Surface* src = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!src) return;
  for (int y = 0; y < src->h; ++y) {
    const int ty = y0 + y;
    if (ty < 0 || ty >= layer->h) continue;
    const std::uint32_t* in = PixelRow(src, y);
    std::uint32_t* out = PixelRow(layer, ty);
    for (int x = 0; x < src->w; ++x) {
      const int tx = x0 + x;
      // Pixels beyond the layer are dropped, so x0 and y0 may be negative or a run may hang over
      // the edge.
      if (tx >= 0 && tx < layer->w) out[tx] = combine(in[x], out[tx]);
    }
  }
  SDL_FreeSurface(src);
}

// Glyph coverage into the white layer; overlapping edges of neighbouring runs keep the stronger coverage.
void AddCoverage(SDL_Surface* layer, SDL_Surface* glyphs, int x0, int y0) {
  LayGlyphs(layer, glyphs, x0, y0, [](std::uint32_t in, std::uint32_t out) {
    // Coverage 200 over 90 stays 200. The colour is set to white even where coverage is 0, so a
    // smoothed texture does not blend in dark edges.
    return (std::max(in >> 24, out >> 24) << 24) | 0x00FFFFFFu;
  });
}

// Lays coloured glyphs (straight alpha) over what `layer` holds, so a coloured span shares the emoji layer
// without darkening its soft edges.
void AddColoured(SDL_Surface* layer, SDL_Surface* glyphs, int x0, int y0) {
  LayGlyphs(layer, glyphs, x0, y0, [](std::uint32_t in, std::uint32_t out) {
    const float sa = static_cast<float>(in >> 24) / 255.0f;
    // Leaving here also keeps `a` above zero for the division below.
    if (sa <= 0.0f) return out;
    const float da = static_cast<float>(out >> 24) / 255.0f;
    const float a = sa + da * (1.0f - sa);
    const auto channel = [&](int shift) {
      const float sc = static_cast<float>((in >> shift) & 0xFF), dc = static_cast<float>((out >> shift) & 0xFF);
      // Half-covered 255 over half-covered 0 gives an alpha of 0.75 and a channel of 127.5 / 0.75
      // = 170. Over an empty pixel the glyph keeps its colour unchanged.
      return static_cast<std::uint32_t>(std::clamp((sc * sa + dc * da * (1.0f - sa)) / a + 0.5f, 0.0f, 255.0f));
    };
    const auto a8 = static_cast<std::uint32_t>(std::clamp(a * 255.0f + 0.5f, 0.0f, 255.0f));
    return (a8 << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
  });
}

// The span (if any) a run lies in; runs never reach across a span's edge.
const TextSpan* SpanOf(std::span<const TextSpan> spans, std::size_t begin) {
  for (const auto& span : spans)
    if (begin >= span.begin && begin < span.end) return &span;
  return nullptr;
}

SDL_Color ToSdl(Color c) { return SDL_Color{c.R8(), c.G8(), c.B8(), c.A8()}; }

// Copies `src` (ARGB) scaled to w × h at (x0, y0): an area average when shrinking (the usual case: the emoji
// strike is 109 pixels tall), bilinear when growing. Averages are taken over premultiplied colour.
void BlitScaledSmooth(SDL_Surface* dst, SDL_Surface* src, int x0, int y0, int w, int h) {
  if (w <= 0 || h <= 0) return;
  const float sx = static_cast<float>(src->w) / w, sy = static_cast<float>(src->h) / h;
  auto sample = [&](int x, int y, float* acc, float weight) {
    // Positions past the border repeat the edge pixel, which both kinds of sampling below rely on.
    x = std::clamp(x, 0, src->w - 1);
    y = std::clamp(y, 0, src->h - 1);
    const std::uint32_t p = PixelRow(src, y)[x];
    // Weighting colour by alpha keeps the hidden colour of transparent pixels out of the average.
    const float a = static_cast<float>(p >> 24) / 255.0f;
    acc[0] += weight * a * ((p >> 16) & 0xFF);
    acc[1] += weight * a * ((p >> 8) & 0xFF);
    acc[2] += weight * a * (p & 0xFF);
    acc[3] += weight * a;
  };
  for (int y = 0; y < h; ++y) {
    const int ty = y0 + y;
    if (ty < 0 || ty >= dst->h) continue;
    std::uint32_t* out = PixelRow(dst, ty);
    for (int x = 0; x < w; ++x) {
      const int tx = x0 + x;
      if (tx < 0 || tx >= dst->w) continue;
      float acc[4] = {0, 0, 0, 0};
      float total = 0;
      if (sx > 1.0f || sy > 1.0f) {
        // Takes each source pixel the target pixel touches at full weight: with sx 2.5, target
        // pixel 1 reads columns 2, 3 and 4. The max keeps at least one column when only the other
        // axis shrinks.
        const int xa = static_cast<int>(x * sx), xb = std::max(xa + 1, static_cast<int>(std::ceil((x + 1) * sx)));
        const int ya = static_cast<int>(y * sy), yb = std::max(ya + 1, static_cast<int>(std::ceil((y + 1) * sy)));
        for (int v = ya; v < yb; ++v)
          for (int u = xa; u < xb; ++u) sample(u, v, acc, 1.0f);
        total = static_cast<float>((xb - xa) * (yb - ya));
      } else {
        // Lines up pixel centres. At a scale of 0.5 the first target pixel falls at -0.25, so
        // floor must give -1 with a share of 0.75; cutting towards zero would make a weight
        // negative.
        const float fx = (x + 0.5f) * sx - 0.5f, fy = (y + 0.5f) * sy - 0.5f;
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        const float ax = fx - ix, ay = fy - iy;
        sample(ix, iy, acc, (1 - ax) * (1 - ay));
        sample(ix + 1, iy, acc, ax * (1 - ay));
        sample(ix, iy + 1, acc, (1 - ax) * ay);
        sample(ix + 1, iy + 1, acc, ax * ay);
        total = 1.0f;
      }
      const float alpha = acc[3] / total;
      // A fully transparent result leaves the target as it was, and the division by alpha below
      // never sees zero.
      if (alpha <= 0.0f) continue;
      const auto channel = [&](float premultiplied) {
        // Turns the premultiplied average back into straight colour: one opaque pixel of 255
        // averaged with a transparent one gives alpha 0.5 and a channel of 255 / 2 / 0.5 = 255.
        return static_cast<std::uint32_t>(std::clamp(premultiplied / total / alpha + 0.5f, 0.0f, 255.0f));
      };
      const std::uint32_t a8 = static_cast<std::uint32_t>(std::clamp(alpha * 255.0f + 0.5f, 0.0f, 255.0f));
      out[tx] = (a8 << 24) | (channel(acc[0]) << 16) | (channel(acc[1]) << 8) | channel(acc[2]);
    }
  }
}
}  // namespace

// Returns the cached entry for this text, making it on first use, and never null. The pointer
// holds until the cache is pruned. The key names what changes the pixels: weight, size, wrap
// width, horizontal alignment, spans and text. The main colour and vertical alignment are left out
// because they are applied when drawing. `wrapPixels` 0 means no wrapping.
const Graphics::TextEntry* Graphics::RasterizeText(std::string_view text, const TextStyle& style, int wrapPixels,
                                                   std::span<const TextSpan> spans) {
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
  std::vector<std::size_t> runBreaks;
  for (const auto& span : spans) {
    key += std::to_string(span.begin) + '-' + std::to_string(span.end) + ':' + std::to_string(span.color.R8()) + ',' +
           std::to_string(span.color.G8()) + ',' + std::to_string(span.color.B8()) + ',' +
           std::to_string(span.color.A8()) + ';';
    // Breaking at both ends of a span lets SpanOf judge a whole run by its first byte.
    runBreaks.push_back(span.begin);
    runBreaks.push_back(span.end);
  }
  std::sort(runBreaks.begin(), runBreaks.end());
  key += '|';
  // The text comes last, so a '|' inside it cannot be taken for the end of a field.
  key.append(text);
  auto it = _texts.find(key);
  if (it == _texts.end()) {
    TextEntry entry;
    // Without a font the entry stays empty and is cached all the same: it measures as zero and
    // DrawText returns early.
    if (TTF_Font* font = _fonts.Get(style.weight, pixelSize)) {
      TTF_Font* emojiFont = _fonts.Emoji();
      const float emojiScale = static_cast<float>(pixelSize) / kEmojiStrikeSize;
      std::string scratch;
      auto textWidth = [&](std::string_view run) {
        // SDL_ttf needs a terminated string, which a view does not promise.
        scratch.assign(run);
        int w = 0, h = 0;
        TTF_SizeUTF8(font, scratch.c_str(), &w, &h);
        return static_cast<float>(w);
      };
      TextMeasure measure;
      measure.textWidth = textWidth;
      measure.isEmoji = [&](char32_t c) {
        // The UI font comes first: a character counts as emoji only when that font lacks it and
        // the emoji font has it.
        return emojiFont && IsEmojiCandidate(c) && !TTF_GlyphIsProvided32(font, c) &&
               TTF_GlyphIsProvided32(emojiFont, c);
      };
      measure.emojiWidth = [&](std::string_view sequence) {
        SDL_Surface* strike = EmojiStrike(std::string(sequence));
        // Must agree with the drawing below: the same rounded width for a strike, and the UI
        // font's width when there is none.
        return strike ? std::round(strike->w * emojiScale) : textWidth(sequence);
      };
      const auto lines = LayoutText(text, static_cast<float>(wrapPixels), measure, runBreaks);
      const int lineSkip = std::max(1, TTF_FontLineSkip(font));
      const int fontHeight = std::max(1, TTF_FontHeight(font));
      float widest = 0;
      for (const auto& line : lines) widest = std::max(widest, line.width);
      entry.width = static_cast<int>(std::ceil(widest));
      // The last line needs only the font's height: three lines with a skip of 30 and a height of
      // 28 take 88 pixels.
      entry.height = lineSkip * static_cast<int>(lines.size() - 1) + fontHeight;
      SDL_Surface* glyphs =
          entry.width > 0
              ? SDL_CreateRGBSurfaceWithFormat(0, entry.width, entry.height, 32, SDL_PIXELFORMAT_ARGB8888)
              : nullptr;
      // Made at the first run that needs it, so a text without emoji or spans costs no second
      // texture.
      SDL_Surface* pictures = nullptr;
      for (std::size_t i = 0; glyphs && i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        float x = 0;
        // Lines are aligned within the widest one. A 61-pixel line in a 100-pixel picture starts
        // at 19, rounded down from 19.5 to stay on whole pixels.
        if (style.hAlign == HAlign::Center) x = std::floor((entry.width - line.width) / 2);
        if (style.hAlign == HAlign::Right) x = entry.width - line.width;
        const int y = lineSkip * static_cast<int>(i);
        for (const auto& run : line.runs) {
          // Recorded before drawing, so TextRangeBoxes finds the run even if rendering its glyphs
          // fails.
          entry.runs.push_back({x, static_cast<float>(y), run.width, static_cast<float>(lineSkip), run.begin, run.end});
          const TextSpan* span = SpanOf(spans, run.begin);
          SDL_Surface* strike = run.emoji ? EmojiStrike(run.text) : nullptr;
          if ((strike || span) && !pictures)
            pictures = SDL_CreateRGBSurfaceWithFormat(0, entry.width, entry.height, 32, SDL_PIXELFORMAT_ARGB8888);
          if (strike) {
            const int w = static_cast<int>(std::round(strike->w * emojiScale));
            const int h = static_cast<int>(std::round(strike->h * emojiScale));
            // Centres the picture on the line: 40 pixels tall in a font height of 56 starts 8
            // pixels down.
            if (pictures) BlitScaledSmooth(pictures, strike, static_cast<int>(x), y + (fontHeight - h) / 2, w, h);
          } else if (SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, run.text.c_str(),
                                                                 span ? ToSdl(span->color) : SDL_Color{255, 255, 255, 255})) {
            // Colours of spans are baked in here, since the white layer takes a single tint for
            // the whole text.
            if (span) {
              if (pictures) AddColoured(pictures, drawn, static_cast<int>(std::lround(x)), y);
            } else {
              AddCoverage(glyphs, drawn, static_cast<int>(std::lround(x)), y);
            }
            SDL_FreeSurface(drawn);
          }
          x += run.width;
        }
      }
      if (glyphs) {
        entry.texture = _renderer->CreateTexture(glyphs);
        SDL_FreeSurface(glyphs);
      }
      if (pictures) {
        entry.emoji = _renderer->CreateTexture(pictures);
        SDL_FreeSurface(pictures);
      }
    }
    it = _texts.emplace(std::move(key), std::move(entry)).first;
  }
  // Stamped on hits as well as on new entries; otherwise a text still on screen would be pruned.
  it->second.lastUsed = _frame;
  return &it->second;
}

Vec2 Graphics::MeasureText(std::string_view text, const TextStyle& style, float width) {
  if (text.empty()) return {};
  const float ppu = _renderer->PixelsPerUnit();
  // The same sum as in DrawText, so equal widths reach the same cache entry.
  const int wrap = style.wrap && width > 0 ? static_cast<int>(width * ppu) : 0;
  const TextEntry* e = RasterizeText(text, style, wrap);
  return {e->width / ppu, e->height / ppu};
}

Vec2 Graphics::TextOrigin(const Rect& r, const TextEntry& entry, const TextStyle& style) const {
  const float ppu = _renderer->PixelsPerUnit();
  const float w = entry.width / ppu, h = entry.height / ppu;
  float x = r.x, y = r.y;
  // A text larger than the rectangle hangs over evenly: 60 units tall in a 40-unit box starts 10
  // above it.
  if (style.hAlign == HAlign::Center) x = r.x + (r.w - w) / 2;
  if (style.hAlign == HAlign::Right) x = r.Right() - w;
  if (style.vAlign == VAlign::Middle) y = r.y + (r.h - h) / 2;
  if (style.vAlign == VAlign::Bottom) y = r.Bottom() - h;
  return {x, y};
}

std::vector<Rect> Graphics::TextRangeBoxes(const Rect& r, std::string_view text, const TextStyle& style,
                                           std::span<const TextSpan> spans, std::size_t begin, std::size_t end) {
  std::vector<Rect> boxes;
  if (text.empty() || begin >= end) return boxes;
  const float ppu = _renderer->PixelsPerUnit();
  const int wrap = style.wrap && r.w > 0 ? static_cast<int>(r.w * ppu) : 0;
  const TextEntry* e = RasterizeText(text, style, wrap, spans);
  const Vec2 origin = TextOrigin(r, *e, style);
  for (const auto& run : e->runs) {
    // A run that is only partly in the range counts whole. Ranges that match a span come out
    // exact, because runs break at its ends.
    if (run.end <= begin || run.begin >= end) continue;
    const Rect box{origin.x + run.x / ppu, origin.y + run.y / ppu, run.width / ppu, run.height / ppu};
    // Runs of one line join into one box.
    if (!boxes.empty() && std::abs(boxes.back().y - box.y) < 0.01f) {
      // Taken before x moves, since Right() depends on it. Boxes at 10 (20 wide) and 30 (15 wide)
      // become one at 10, 35 wide.
      const float right = std::max(boxes.back().Right(), box.Right());
      boxes.back().x = std::min(boxes.back().x, box.x);
      boxes.back().w = right - boxes.back().x;
    } else {
      boxes.push_back(box);
    }
  }
  return boxes;
}

void Graphics::DrawText(const Affine& m, const Rect& r, std::string_view text, const TextStyle& style, Color color,
                        bool withEmoji, std::span<const TextSpan> spans) {
  if (text.empty() || color.a <= 0.0f) return;
  const float ppu = _renderer->PixelsPerUnit();
  const int wrap = style.wrap && r.w > 0 ? static_cast<int>(r.w * ppu) : 0;
  const TextEntry* e = RasterizeText(text, style, wrap, spans);
  if (!e->texture && !e->emoji) return;
  const float w = e->width / ppu, h = e->height / ppu;
  const Vec2 origin = TextOrigin(r, *e, style);
  float x = origin.x, y = origin.y;
  // Whole output pixels keep the glyphs as sharp as they were rasterised.
  if (m.IsAxisAligned()) {
    const Vec2 p = m.Apply({x, y});
    // At 1.5 pixels per unit, 10.5 lands on pixel 15.75 and moves to 16, or 10.667 units. It is
    // then carried back to local units because DrawImage applies `m` again.
    const Vec2 snapped{std::round(p.x * ppu) / ppu, std::round(p.y * ppu) / ppu};
    const Vec2 back = m.Inverse().Apply(snapped);
    x = back.x;
    y = back.y;
  }
  if (e->texture) DrawImage(m, {x, y, w, h}, e->texture.get(), color);
  // Both layers have the same size and origin, so they line up. White keeps the layer's own
  // colours. Coloured spans live here too, so `withEmoji` false leaves them out as well.
  if (withEmoji && e->emoji) DrawImage(m, {x, y, w, h}, e->emoji.get(), Color::White().WithAlpha(color.a));
}

// `draw` may run on any call or none, so whatever changes its output has to show in `signature`.
void Graphics::DrawBackdrop(std::size_t signature, const std::function<void()>& draw) {
  Renderer& r = *_renderer;
  const auto fold = [](std::size_t h, std::size_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); };
  // The shift keeps the two sizes apart, so 1920 × 1080 and 1080 × 1920 differ.
  signature = fold(signature, static_cast<std::size_t>(r.OutputWidth()) << 20 | static_cast<std::size_t>(r.OutputHeight()));
  signature = fold(signature, _sprites.Generation());  // pictures that were soft tiles may have come
  signature = fold(signature, static_cast<std::size_t>(_clear.R8()) << 24 | static_cast<std::size_t>(_clear.G8()) << 16 |
                                  static_cast<std::size_t>(_clear.B8()) << 8 | _clear.A8());
  if (_backdrop && (_backdrop->Width() != r.OutputWidth() || _backdrop->Height() != r.OutputHeight())) {
    _backdrop.reset();
    // A layer of the wrong size cannot be reused, so a new one is asked for below.
    _backdropChecked = false;
  }
  if (!_backdrop && !_backdropChecked) {
    // The back end is asked once. If it has no layer, that answer stands and `draw` runs on each
    // call.
    _backdropChecked = true;
    _backdrop = r.CreateLayer();
    // Set to differ from the current signature, so the new, still empty layer is drawn into right
    // away.
    _backdropSignature = ~signature;
  }
  if (!_backdrop) {
    draw();
    return;
  }
  if (signature != _backdropSignature) {
    r.BeginLayer(*_backdrop, _clear);
    draw();
    r.EndLayer();
    _backdropSignature = signature;
  }
  r.DrawLayer(*_backdrop);
}

void Graphics::PushClip(const Rect& canvasRect) {
  // Each entry is already cut to those below it, so the last one alone describes the clip: 0 to
  // 100 and then 50 to 150 leaves 50 to 100.
  const Rect clip = _clips.empty() ? canvasRect : _clips.back().Intersect(canvasRect);
  _clips.push_back(clip);
  _renderer->SetClip(&clip);
}

void Graphics::PopClip() {
  if (!_clips.empty()) _clips.pop_back();
  // Goes back to the enclosing clip, or to none when the stack is empty, including after a pop
  // without a push.
  _renderer->SetClip(_clips.empty() ? nullptr : &_clips.back());
}

}  // namespace plumbelle::gfx
