// An offscreen RGBA picture with antialiased shapes, gradients and image drawing for the asset generator.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace plumbelle::assetgen {

// A straight (not premultiplied) colour, components 0..1.
struct Colour {
  float r = 0, g = 0, b = 0, a = 1;

  static Colour Hex(std::string_view text);  // "#rrggbb" or "#rrggbbaa"
  Colour WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  Colour Mix(const Colour& other, float t) const;
  Colour Lighter(float t) const { return Mix({1, 1, 1, a}, t); }
  Colour Darker(float t) const { return Mix({0, 0, 0, a}, t); }
};

struct GradientStop {
  float at;
  Colour colour;
};

// What fills a shape: one colour, or a linear or radial gradient over any number of stops.
class Paint {
 public:
  Paint(Colour colour) : _stops{{0, colour}} {}  // NOLINT: a colour is a paint
  static Paint Linear(float x0, float y0, float x1, float y1, std::vector<GradientStop> stops);
  static Paint Radial(float cx, float cy, float radius, std::vector<GradientStop> stops);

  Colour At(float x, float y) const;

 private:
  enum class Kind { Solid, Linear, Radial };
  Paint() = default;
  Colour AtOffset(float t) const;

  Kind _kind = Kind::Solid;
  std::vector<GradientStop> _stops;
  float _x0 = 0, _y0 = 0, _x1 = 0, _y1 = 0, _radius = 1;
};

struct Point {
  float x, y;
};

// Premultiplied RGBA pixels, row by row from the top.
class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return _width; }
  int Height() const { return _height; }
  // Premultiplied components of pixel (x, y): r, g, b, a.
  float* At(int x, int y) { return &_pixels[(static_cast<size_t>(y) * _width + x) * 4]; }
  const float* At(int x, int y) const { return &_pixels[(static_cast<size_t>(y) * _width + x) * 4]; }

  // Any shape given by a signed distance (negative inside, in pixels) over its bounding box.
  using Distance = std::function<float(float x, float y)>;
  void FillShape(float left, float top, float right, float bottom, const Distance& distance, const Paint& paint,
                 float opacity = 1);

  void Fill(const Paint& paint);
  void FillRoundedRect(float x, float y, float w, float h, float radius, const Paint& paint, float opacity = 1);
  void StrokeRoundedRect(float x, float y, float w, float h, float radius, float width, const Paint& paint,
                         float opacity = 1);
  void FillEllipse(float cx, float cy, float rx, float ry, const Paint& paint, float opacity = 1);
  void FillCircle(float cx, float cy, float r, const Paint& paint, float opacity = 1) {
    FillEllipse(cx, cy, r, r, paint, opacity);
  }
  void StrokeCircle(float cx, float cy, float r, float width, const Paint& paint, float opacity = 1);
  void FillPolygon(const std::vector<Point>& points, const Paint& paint, float opacity = 1);
  // A line through the points with round ends and joins.
  void StrokePolyline(const std::vector<Point>& points, float width, const Paint& paint, float opacity = 1);
  // A four-pointed twinkle.
  void FillSparkle(float cx, float cy, float radius, const Paint& paint, float opacity = 1);

  // Draws `source` centred at (cx, cy), scaled, rotated (degrees, clockwise) and faded. Enlargements use
  // cubic sampling, which keeps the edges of emoji art firmer than bilinear.
  void Draw(const Canvas& source, float cx, float cy, float scale, float rotation = 0, float opacity = 1);
  // Source-over at a whole-pixel offset, no scaling.
  void Composite(const Canvas& source, int dx, int dy, float opacity = 1);

  // New pictures made from this one.
  Canvas Blurred(float radius) const;
  Canvas Silhouette(Colour colour) const;  // same alpha, one colour
  Canvas Halved() const;                   // half size, 2 × 2 average
  Canvas Trimmed() const;                  // cropped to the visible pixels
  Canvas Resized(int width, int height) const;             // uniform scale, centred
  Canvas Stretched(int width, int height) const;           // any aspect, bilinear
  Canvas Cropped(int x, int y, int width, int height) const;

  void ShiftHue(float degrees);
  void Tint(Colour colour, float amount);  // mixes every pixel's colour towards `colour`

  // Straight RGBA bytes, for writing files.
  std::vector<unsigned char> ToRgba8() const;
  static Canvas FromArgb8(const unsigned char* pixels, int width, int height, int pitch);

 private:
  void Blend(int x, int y, const Colour& colour, float coverage);
  void Sample(float x, float y, float out[4]) const;
  void SampleCubic(float x, float y, float out[4]) const;

  int _width, _height;
  std::vector<float> _pixels;
};

}  // namespace plumbelle::assetgen
