// How the game's pictures look to players with red-green colour blindness, and whether two states of a mark
// still look different to them by shape. Simulation: Machado, Oliveira and Fernandes (2009), severity 1, on
// linear RGB; comparison: the shapes each picture draws in CIELAB lightness as that viewer sees it. A mark that
// only changes a colour draws no shape and counts as no difference.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace plumbelle::test {

enum class Vision { Normal, Deuteranopia, Protanopia };

inline const char* VisionName(Vision v) {
  switch (v) {
    case Vision::Normal: return "normal vision";
    case Vision::Deuteranopia: return "deuteranopia";
    case Vision::Protanopia: return "protanopia";
  }
  return "?";
}

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// A screenshot's pixels as the lightness a viewer with the given vision sees in them.
class SeenPicture {
 public:
  SeenPicture(const std::string& pngFile, Vision vision) {
    SDL_Surface* loaded = IMG_Load(pngFile.c_str());
    if (!loaded) throw std::runtime_error("cannot read " + pngFile + ": " + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) throw std::runtime_error("cannot convert " + pngFile);
    _w = rgba->w;
    _h = rgba->h;
    _lightness.resize(static_cast<std::size_t>(_w) * _h);
    const auto& m = Matrix(vision);
    for (int y = 0; y < _h; ++y) {
      const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < _w; ++x) {
        const float r = Linear(row[x * 4]), g = Linear(row[x * 4 + 1]), b = Linear(row[x * 4 + 2]);
        const float sr = std::clamp(m[0] * r + m[1] * g + m[2] * b, 0.0f, 1.0f);
        const float sg = std::clamp(m[3] * r + m[4] * g + m[5] * b, 0.0f, 1.0f);
        const float sb = std::clamp(m[6] * r + m[7] * g + m[8] * b, 0.0f, 1.0f);
        _lightness[static_cast<std::size_t>(y) * _w + x] = LightnessOf(sr, sg, sb);
      }
    }
    SDL_FreeSurface(rgba);
  }

  int Width() const { return _w; }
  int Height() const { return _h; }

  // CIELAB lightness L* (0 black … 100 white).
  float Lightness(int x, int y) const { return _lightness[static_cast<std::size_t>(y) * _w + x]; }

 private:
  static const std::array<float, 9>& Matrix(Vision vision) {
    static const std::array<float, 9> normal = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    static const std::array<float, 9> deuteranopia = {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f,
                                                      0.047413f, -0.011820f, 0.042940f, 0.968881f};
    static const std::array<float, 9> protanopia = {0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f,
                                                    0.099216f, -0.003882f, -0.048116f, 1.051998f};
    return vision == Vision::Deuteranopia ? deuteranopia : vision == Vision::Protanopia ? protanopia : normal;
  }
  static float Linear(unsigned char v) {
    const float c = v / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  }
  static float LightnessOf(float r, float g, float b) {
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    return y > 0.008856f ? 116 * std::cbrt(y) - 16 : 903.3f * y;
  }

  int _w = 0, _h = 0;
  std::vector<float> _lightness;
};

// The region's ink: the pixels much darker or lighter than the region's own middle lightness, so that a tint
// over the whole region moves its middle along and changes no ink.
inline std::vector<bool> Ink(const SeenPicture& picture, PixelRect r, float step) {
  std::vector<float> lightness;
  lightness.reserve(static_cast<std::size_t>(r.w) * r.h);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) lightness.push_back(picture.Lightness(r.x + x, r.y + y));
  std::vector<float> sorted = lightness;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const float middle = sorted[sorted.size() / 2];
  std::vector<bool> ink;
  ink.reserve(lightness.size());
  for (float l : lightness) ink.push_back(std::abs(l - middle) > step);
  return ink;
}

// The share of a region (same size in both pictures) that is ink in one picture and not in the other: what a
// mark draws as a shape, after the viewer's colour vision. A mark by colour alone draws none.
inline double ShapeChange(const SeenPicture& a, PixelRect ra, const SeenPicture& b, PixelRect rb, float step = 20.0f) {
  const std::vector<bool> inkA = Ink(a, ra, step), inkB = Ink(b, rb, step);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < inkA.size(); ++i) changed += inkA[i] != inkB[i];
  return static_cast<double>(changed) / static_cast<double>(inkA.size());
}

}  // namespace plumbelle::test
