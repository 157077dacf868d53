/*
 * Makes 32-bit surfaces pixel by pixel on the CPU: smaller copies of a given picture, and a few
 * drawn shapes. The shapes are RGBA32 and written byte by byte through Put, while halving works on
 * whole ARGB8888 words, so the two ways of writing must not be mixed. Each shape turns a pixel's
 * distance from an outline or line into a value from 0 to 1, which smooths its edges. A surface
 * that cannot be allocated gives null.
 */
#include "engine/gfx/surfaces.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plumbelle::gfx {

SDL_Surface* MakeRgbaSurface(int width, int height) {
  // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which Put relies on.
  return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
}

namespace {
// Does no bounds check: x and y must lie inside a surface from MakeRgbaSurface. Rows are stepped
// by pitch, which may be more than width × 4.
void Put(SDL_Surface* s, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
  std::uint8_t* p = row + x * 4;
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}
}  // namespace

std::vector<SDL_Surface*> HalvedCopies(SDL_Surface* surface) {
  std::vector<SDL_Surface*> copies;
  // Each copy is halved from the one before it. 200 × 100 gives 100 × 50 and 50 × 25, then stops
  // because 25 is below 32. A failed halving makes `level` null and ends the loop with the copies
  // made so far.
  for (SDL_Surface* level = surface; level && level->w >= 32 && level->h >= 32;) {
    level = HalveSurface(level);
    if (level) copies.push_back(level);
  }
  return copies;
}

SDL_Surface* HalveSurface(SDL_Surface* surface) {
  if (!surface) return nullptr;
  // The conversion makes a new surface, so the input is left untouched and `src` is freed on each
  // way out.
  SDL_Surface* src = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!src) return nullptr;
  const int w = std::max(1, (src->w + 1) / 2), h = std::max(1, (src->h + 1) / 2);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) {
    SDL_FreeSurface(src);
    return nullptr;
  }
  auto row = [](SDL_Surface* s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
  };
  for (int y = 0; y < h; ++y) {
    std::uint32_t* o = row(out, y);
    for (int x = 0; x < w; ++x) {
      float a = 0, r = 0, g = 0, b = 0;
      int n = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          // With an odd size the last column or row is read twice: a width of 5 gives 3 pixels,
          // and the third would read columns 4 and 5, so 5 becomes 4.
          const int sx = std::min(2 * x + dx, src->w - 1), sy = std::min(2 * y + dy, src->h - 1);
          const std::uint32_t p = row(src, sy)[sx];
          // Colours are summed times their alpha. One opaque red pixel beside three clear black
          // ones gives red 255 at alpha 64, not a dark red.
          const float pa = static_cast<float>(p >> 24);
          a += pa;
          r += pa * ((p >> 16) & 0xFF);
          g += pa * ((p >> 8) & 0xFF);
          b += pa * (p & 0xFF);
          ++n;
        }
      }
      // Four clear pixels have no colour to average, and dividing by `a` would be a division by
      // zero.
      if (a <= 0) {
        o[x] = 0;
        continue;
      }
      // Colour is divided by the summed alpha, but alpha by the number of pixels; adding 0.5
      // rounds to the nearest value.
      const auto c = [&](float v) { return static_cast<std::uint32_t>(std::clamp(v / a + 0.5f, 0.0f, 255.0f)); };
      const auto alpha = static_cast<std::uint32_t>(std::clamp(a / n + 0.5f, 0.0f, 255.0f));
      o[x] = (alpha << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
    }
  }
  SDL_FreeSurface(src);
  return out;
}

SDL_Surface* MakeCircleSurface(int radius) {
  radius = std::max(radius, 1);
  const int size = radius * 2;
  SDL_Surface* s = MakeRgbaSurface(size, size);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Coverage of the pixel by the disc, from the distance of its centre to the circle.
      const float dx = x + 0.5f - radius, dy = y + 0.5f - radius;
      // A centre exactly on the circle gives 0.5, hence alpha 128. Half a pixel further in it is
      // full, half a pixel further out zero.
      const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      // The colour stays white even where alpha is 0, so the shape lies in the alpha alone.
      Put(s, x, y, 255, 255, 255, static_cast<std::uint8_t>(coverage * 255.0f + 0.5f));
    }
  }
  SDL_UnlockSurface(s);
  return s;
}

SDL_Surface* MakeSoftTileSurface(int size) {
  SDL_Surface* s = MakeRgbaSurface(size, size);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  // At size 96 the radius is 21.12 and the corner circles are centred 26.88 from the middle on
  // both axes. In the corner pixel qx and qy are both 20.62, a distance of 29.16, so it is clear;
  // halfway along a side one of them is 0 and the pixel is fully covered.
  const float radius = size * 0.22f, half = size / 2.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distance outside the rounded square, from the pixel's centre; its edge is smoothed over one pixel.
      const float qx = std::max(std::abs(x + 0.5f - half) - (half - radius), 0.0f);
      const float qy = std::max(std::abs(y + 0.5f - half) - (half - radius), 0.0f);
      const float coverage = std::clamp(radius - std::sqrt(qx * qx + qy * qy) + 0.5f, 0.0f, 1.0f);
      // Pale lavender, lighter towards the top, so it reads as a tile waiting to be filled on white and
      // cream alike.
      const float light = 1.0f - static_cast<float>(y) / size;
      // Red runs from 243 in the top row to 228 in the bottom one.
      const auto shade = [&](int low, int high) { return static_cast<std::uint8_t>(low + (high - low) * light); };
      // The 0.8 keeps even the middle of the tile translucent, at alpha 204.
      Put(s, x, y, shade(228, 243), shade(218, 236), shade(242, 250), static_cast<std::uint8_t>(coverage * 0.8f * 255.0f + 0.5f));
    }
  }
  SDL_UnlockSurface(s);
  return s;
}

SDL_Surface* MakePlaceholderSurface(int size) {
  SDL_Surface* s = MakeRgbaSurface(size, size);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  const int border = std::max(2, size / 24);
  // At size 96 the border is 4 pixels and the thickness 2.4. The minimums keep both visible on
  // small tiles.
  const float thickness = std::max(1.5f, size / 40.0f);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const bool edge = x < border || y < border || x >= size - border || y >= size - border;
      // Distances to the two diagonals; dividing by the square root of 2 turns the offset along a
      // row into the perpendicular distance.
      const float d1 = std::abs(static_cast<float>(x - y)) / 1.41421356f;
      const float d2 = std::abs(static_cast<float>(x + y - (size - 1))) / 1.41421356f;
      // The nearer diagonal counts. At thickness 2.4 the cross is solid up to 1.4 pixels from its
      // line and gone at 2.4.
      const float cross = std::clamp(thickness - std::min(d1, d2), 0.0f, 1.0f);
      // The border is tested first, so the cross ends at its inner edge.
      if (edge) {
        Put(s, x, y, 150, 144, 160, 255);
      } else {
        const auto mix = [&](int bg, int fg) { return static_cast<std::uint8_t>(bg + (fg - bg) * cross); };
        Put(s, x, y, mix(226, 170), mix(222, 164), mix(232, 180), 255);
      }
    }
  }
  SDL_UnlockSurface(s);
  return s;
}

}  // namespace plumbelle::gfx
