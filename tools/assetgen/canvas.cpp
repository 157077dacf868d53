// Software drawing for the asset generator: signed-distance shapes with one-pixel antialiasing.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace plumbelle::assetgen {
namespace {

// Draws shapes and images into a float canvas and converts it to and from 8-bit pixels. Pixels
// hold colour already multiplied by alpha, while Colour and Paint values are not multiplied; Blend
// joins the two. Shape calls describe themselves as a signed distance in pixels, negative inside,
// and pass it to FillShape, which turns it into coverage and asks the paint for a colour. Images
// go through Draw, which samples the source, or Composite, which copies whole pixels. Code that
// writes pixels directly has to keep each colour channel between 0 and alpha.
constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Projects p onto the line and clamps to the ends. From (0, 0) to (10, 0), the point (13, 4) is
// measured from the far end: 5. If both ends coincide, h is 0 and the result is the distance to
// that point.
float SegmentDistance(Point p, Point a, Point b) {
  const float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
  const float len2 = bx * bx + by * by;
  const float h = len2 > 0 ? Clamp01((px * bx + py * by) / len2) : 0;
  return Length(px - bx * h, py - by * h);
}

// Signed distance to a closed polygon (negative inside), any winding.
float PolygonDistance(const std::vector<Point>& v, Point p) {
  // Distances stay squared through the loop, so one square root at the end is enough.
  float d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
  float s = 1;
  // j trails i by one vertex and starts at the last, so the closing edge is included.
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, i++) {
    const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
    const float wx = p.x - v[i].x, wy = p.y - v[i].y;
    const float h = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
    const float bx = wx - ex * h, by = wy - ey * h;
    d = std::min(d, bx * bx + by * by);
    // Tests whether this edge crosses the horizontal ray from p. One bound includes its end and
    // the other does not, so a vertex shared by two edges is not counted twice.
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = ex * wy > ey * wx;
    // Each crossing flips the sign, and an odd number of them means inside. Upward and downward
    // edges are both handled, which is why winding does not matter.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float RoundedRectDistance(float px, float py, float x, float y, float w, float h, float radius) {
  // A radius above half the shorter side is cut to it, which gives a pill shape.
  radius = std::min({radius, w / 2, h / 2});
  // The absolute value folds the four quadrants into one. At the centre of a 100 by 60 rectangle
  // with radius 10, qx = -40 and qy = -20, so the result is -20 - 10 = -30, the distance to the
  // nearest side.
  const float qx = std::abs(px - (x + w / 2)) - (w / 2 - radius);
  const float qy = std::abs(py - (y + h / 2)) - (h / 2 - radius);
  return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument("not a hex digit");
}

}  // namespace

// The leading # is optional. Each pair becomes a fraction of 255, so "80" gives 128 / 255, about
// 0.502, and six digits mean an alpha of 1. Other lengths and non-hex characters throw.
Colour Colour::Hex(std::string_view text) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) throw std::invalid_argument("colour must be #rrggbb or #rrggbbaa: " + std::string(text));
  auto byte = [&](size_t i) { return static_cast<float>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])) / 255.0f; };
  return {byte(0), byte(2), byte(4), text.size() == 8 ? byte(6) : 1.0f};
}

// Blends alpha along with the colour and does not clamp t; AtOffset passes values from 0 to 1 when
// the stops are in order.
Colour Colour::Mix(const Colour& o, float t) const {
  return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

// Stops must be in ascending order and there must be at least one, because AtOffset searches them
// from the front.
Paint Paint::Linear(float x0, float y0, float x1, float y1, std::vector<GradientStop> stops) {
  Paint p;
  p._kind = Kind::Linear;
  p._stops = std::move(stops);
  p._x0 = x0, p._y0 = y0, p._x1 = x1, p._y1 = y1;
  return p;
}

Paint Paint::Radial(float cx, float cy, float radius, std::vector<GradientStop> stops) {
  Paint p;
  p._kind = Kind::Radial;
  p._stops = std::move(stops);
  // The lower limit keeps At from dividing by zero.
  p._x0 = cx, p._y0 = cy, p._radius = std::max(radius, 0.001f);
  return p;
}

// Offsets outside the stops take the nearest end's colour.
Colour Paint::AtOffset(float t) const {
  if (t <= _stops.front().at) return _stops.front().colour;
  for (size_t i = 1; i < _stops.size(); i++) {
    if (t <= _stops[i].at) {
      const float span = _stops[i].at - _stops[i - 1].at;
      // Rescales t to the gap between two stops: with stops at 0.7 and 1, t = 0.85 gives 0.15 /
      // 0.3 = 0.5.
      return _stops[i - 1].colour.Mix(_stops[i].colour, span > 0 ? (t - _stops[i - 1].at) / span : 1);
    }
  }
  return _stops.back().colour;
}

Colour Paint::At(float x, float y) const {
  switch (_kind) {
    case Kind::Solid:
      return _stops.front().colour;
    case Kind::Linear: {
      const float dx = _x1 - _x0, dy = _y1 - _y0, len2 = dx * dx + dy * dy;
      // Projects the point onto the gradient's axis: for a vertical axis from 100 to 300, y = 150
      // gives 0.25. An axis of zero length yields the first stop.
      return AtOffset(len2 > 0 ? ((x - _x0) * dx + (y - _y0) * dy) / len2 : 0);
    }
    case Kind::Radial:
      return AtOffset(Length(x - _x0, y - _y0) / _radius);
  }
  return _stops.front().colour;
}

// A canvas is at least 1 by 1 and starts fully transparent. The buffer is sized from the clamped
// members rather than the arguments.
Canvas::Canvas(int width, int height)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _pixels(static_cast<size_t>(_width) * _height * 4, 0.0f) {}

// Paints c over the pixel. The colour is multiplied by its alpha here, while what lies below
// already is. Half-covering white on opaque black gives 0.5 in each colour and an alpha of 1.
void Canvas::Blend(int x, int y, const Colour& c, float coverage) {
  const float a = c.a * coverage;
  if (a <= 0) return;
  float* p = At(x, y);
  const float keep = 1 - a;
  p[0] = c.r * a + p[0] * keep;
  p[1] = c.g * a + p[1] * keep;
  p[2] = c.b * a + p[2] * keep;
  p[3] = a + p[3] * keep;
}

void Canvas::FillShape(float left, float top, float right, float bottom, const Distance& distance, const Paint& paint,
                       float opacity) {
  // The box only limits which pixels are visited, so it must enclose the shape. It gets a pixel of
  // margin for the soft edge and is cut to the canvas, so shapes may lie partly or wholly outside.
  const int x0 = std::max(0, static_cast<int>(std::floor(left)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(top)) - 1);
  const int x1 = std::min(_width, static_cast<int>(std::ceil(right)) + 1);
  const int y1 = std::min(_height, static_cast<int>(std::ceil(bottom)) + 1);
  for (int y = y0; y < y1; y++) {
    for (int x = x0; x < x1; x++) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Measured at the pixel's centre: on the outline coverage is 0.5, half a pixel inside it is
      // 1, half a pixel outside 0. That is the one-pixel smoothing, and it needs distances in
      // pixels.
      const float coverage = Clamp01(0.5f - distance(px, py));
      if (coverage > 0) Blend(x, y, paint.At(px, py), coverage * opacity);
    }
  }
}

void Canvas::Fill(const Paint& paint) {
  // A constant distance of -1 gives full coverage up to the border.
  FillShape(0, 0, static_cast<float>(_width), static_cast<float>(_height), [](float, float) { return -1.0f; }, paint);
}

void Canvas::FillRoundedRect(float x, float y, float w, float h, float radius, const Paint& paint, float opacity) {
  FillShape(x, y, x + w, y + h, [=](float px, float py) { return RoundedRectDistance(px, py, x, y, w, h, radius); },
            paint, opacity);
}

void Canvas::StrokeRoundedRect(float x, float y, float w, float h, float radius, float width, const Paint& paint,
                               float opacity) {
  const float half = width / 2;
  // The line is centred on the outline, half its width to each side, so the box has to grow by
  // half too.
  FillShape(x - half, y - half, x + w + half, y + h + half,
            [=](float px, float py) { return std::abs(RoundedRectDistance(px, py, x, y, w, h, radius)) - half; }, paint,
            opacity);
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, const Paint& paint, float opacity) {
  FillShape(cx - rx, cy - ry, cx + rx, cy + ry,
            [=](float px, float py) {
              const float nx = (px - cx) / rx, ny = (py - cy) / ry;
              const float k0 = Length(nx, ny);
              const float k1 = Length(nx / rx, ny / ry);
              // An approximation: k0 is 1 on the outline, and dividing by k1 brings the result
              // back to pixels. For radii of 10 and a point 15 from the centre, 1.5 * 0.5 / 0.15 =
              // 5. At the centre k1 is 0, so the smaller radius stands in.
              return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(rx, ry);
            },
            paint, opacity);
}

void Canvas::StrokeCircle(float cx, float cy, float r, float width, const Paint& paint, float opacity) {
  const float outer = r + width / 2;
  FillShape(cx - outer, cy - outer, cx + outer, cy + outer,
            [=](float px, float py) { return std::abs(Length(px - cx, py - cy) - r) - width / 2; }, paint, opacity);
}

void Canvas::FillPolygon(const std::vector<Point>& points, const Paint& paint, float opacity) {
  // Fewer than three points enclose nothing.
  if (points.size() < 3) return;
  float l = points[0].x, r = l, t = points[0].y, b = t;
  for (const Point& p : points) l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
  // Capturing the points by reference works because FillShape is finished with the function before
  // it returns.
  FillShape(l, t, r, b, [&](float px, float py) { return PolygonDistance(points, {px, py}); }, paint, opacity);
}

void Canvas::StrokePolyline(const std::vector<Point>& points, float width, const Paint& paint, float opacity) {
  if (points.size() < 2) return;
  const float half = width / 2;
  float l = points[0].x, r = l, t = points[0].y, b = t;
  for (const Point& p : points) l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
  FillShape(l - half, t - half, r + half, b + half,
            [&](float px, float py) {
              float d = 1e9f;
              // Taking the nearest segment makes the whole line one shape, so translucent paint
              // does not double up at the joints. Ends and corners come out round, and the last
              // point is not joined to the first.
              for (size_t i = 1; i < points.size(); i++) d = std::min(d, SegmentDistance({px, py}, points[i - 1], points[i]));
              return d - half;
            },
            paint, opacity);
}

void Canvas::FillSparkle(float cx, float cy, float radius, const Paint& paint, float opacity) {
  std::vector<Point> star;
  for (int i = 0; i < 8; i++) {
    // Starts at -90 degrees, which points up as y grows downwards, and alternates long and short
    // points.
    const float angle = static_cast<float>(i) * kPi / 4 - kPi / 2;
    const float r = i % 2 == 0 ? radius : radius * 0.28f;
    star.push_back({cx + std::cos(angle) * r, cy + std::sin(angle) * r});
  }
  FillPolygon(star, paint, opacity);
}

// Blends the four nearest pixels. Centres lie at half positions: x = 2 becomes 1.5 and takes half
// each of columns 1 and 2.
void Canvas::Sample(float x, float y, float out[4]) const {
  x -= 0.5f, y -= 0.5f;
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  out[0] = out[1] = out[2] = out[3] = 0;
  for (int j = 0; j < 2; j++) {
    for (int i = 0; i < 2; i++) {
      const int sx = ix + i, sy = iy + j;
      // Pixels outside count as transparent, so an image's border fades out instead of being
      // smeared.
      if (sx < 0 || sy < 0 || sx >= _width || sy >= _height) continue;
      const float w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
      const float* p = At(sx, sy);
      for (int k = 0; k < 4; k++) out[k] += p[k] * w;
    }
  }
}

// Reads 4 by 4 pixels, which keeps enlarged images crisper than Sample does.
void Canvas::SampleCubic(float x, float y, float out[4]) const {
  x -= 0.5f, y -= 0.5f;
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  const auto weights = [](float t, float w[4]) {  // Catmull-Rom
    const float t2 = t * t, t3 = t2 * t;
    // The four weights add up to 1, and the outer ones can be negative: halfway between pixels
    // they are -0.0625, 0.5625, 0.5625 and -0.0625.
    w[0] = -0.5f * t3 + t2 - 0.5f * t;
    w[1] = 1.5f * t3 - 2.5f * t2 + 1;
    w[2] = -1.5f * t3 + 2 * t2 + 0.5f * t;
    w[3] = 0.5f * t3 - 0.5f * t2;
  };
  float wx[4], wy[4];
  weights(fx, wx);
  weights(fy, wy);
  out[0] = out[1] = out[2] = out[3] = 0;
  for (int j = 0; j < 4; j++) {
    const int sy = iy - 1 + j;
    if (sy < 0 || sy >= _height) continue;
    for (int i = 0; i < 4; i++) {
      const int sx = ix - 1 + i;
      if (sx < 0 || sx >= _width) continue;
      const float w = wx[i] * wy[j];
      const float* p = At(sx, sy);
      for (int k = 0; k < 4; k++) out[k] += p[k] * w;
    }
  }
  // Negative weights can overshoot. Alpha is clamped first because it is the upper limit for the
  // colours.
  out[3] = Clamp01(out[3]);
  for (int k = 0; k < 3; k++) out[k] = std::clamp(out[k], 0.0f, out[3]);
}

// Places the source's centre at (cx, cy). Rotation is in degrees, clockwise on screen; a scale of
// zero or less draws nothing.
void Canvas::Draw(const Canvas& source, float cx, float cy, float scale, float rotation, float opacity) {
  if (scale <= 0) return;
  if (scale < 0.5f) {  // shrink in halves first so the bilinear sampling below does not skip pixels
    // A scale of 0.3 becomes 0.6 on the half-size image; the call repeats until the scale is at
    // least 0.5.
    Draw(source.Halved(), cx, cy, scale * 2, rotation, opacity);
    return;
  }
  const bool cubic = scale > 1.15f;
  const float angle = rotation * kPi / 180;
  const float cosA = std::cos(angle), sinA = std::sin(angle);
  const float hw = source._width * scale / 2, hh = source._height * scale / 2;
  // Half the width and height of the upright box around the rotated image.
  const float ex = std::abs(hw * cosA) + std::abs(hh * sinA), ey = std::abs(hw * sinA) + std::abs(hh * cosA);
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - ex)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - ey)) - 1);
  const int x1 = std::min(_width, static_cast<int>(std::ceil(cx + ex)) + 1);
  const int y1 = std::min(_height, static_cast<int>(std::ceil(cy + ey)) + 1);
  for (int y = y0; y < y1; y++) {
    for (int x = x0; x < x1; x++) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      // Works backwards from the target pixel, undoing rotation and scale to find its source
      // position, so no target pixel is left as a hole.
      const float u = (dx * cosA + dy * sinA) / scale + source._width / 2.0f;
      const float v = (-dx * sinA + dy * cosA) / scale + source._height / 2.0f;
      if (u < -1 || v < -1 || u > source._width + 1 || v > source._height + 1) continue;
      float s[4];
      if (cubic) source.SampleCubic(u, v, s);
      else source.Sample(u, v, s);
      const float a = s[3] * opacity;
      if (a <= 0) continue;
      float* p = At(x, y);
      const float keep = 1 - a;
      // The sampled colour already contains its alpha, so only the opacity is multiplied in.
      for (int k = 0; k < 3; k++) p[k] = s[k] * opacity + p[k] * keep;
      p[3] = a + p[3] * keep;
    }
  }
}

// Places the source's upper left corner at whole pixels without resampling. The loops are cut to
// both images: with dx = -3, x starts at 0 and reads source column 3.
void Canvas::Composite(const Canvas& source, int dx, int dy, float opacity) {
  for (int y = std::max(0, dy); y < std::min(_height, dy + source._height); y++) {
    for (int x = std::max(0, dx); x < std::min(_width, dx + source._width); x++) {
      const float* s = source.At(x - dx, y - dy);
      const float a = s[3] * opacity;
      if (a <= 0) continue;
      float* p = At(x, y);
      const float keep = 1 - a;
      for (int k = 0; k < 3; k++) p[k] = s[k] * opacity + p[k] * keep;
      p[3] = a + p[3] * keep;
    }
  }
}

// The result keeps the canvas's size, so a blur that should spread needs empty margin around the
// image beforehand. A radius of 10 gives r = 6, a box 13 pixels wide.
Canvas Canvas::Blurred(float radius) const {
  // Three box passes per axis approximate a gaussian.
  const int r = std::max(1, static_cast<int>(std::lround(radius / 1.7f)));
  Canvas a = *this, b(_width, _height);
  auto pass = [r](const Canvas& from, Canvas& to, bool horizontal) {
    const int n = horizontal ? from._width : from._height;
    const int lines = horizontal ? from._height : from._width;
    // Running sums with a leading zero entry: any window's sum is one subtraction, so the cost
    // does not grow with the radius.
    std::vector<float> prefix(static_cast<size_t>(n + 1) * 4);
    for (int line = 0; line < lines; line++) {
      for (int i = 0; i < n; i++) {
        const float* p = horizontal ? from.At(i, line) : from.At(line, i);
        for (int k = 0; k < 4; k++) prefix[(i + 1) * 4 + k] = prefix[i * 4 + k] + p[k];
      }
      for (int i = 0; i < n; i++) {
        const int lo = std::max(0, i - r), hi = std::min(n, i + r + 1);
        float* q = horizontal ? to.At(i, line) : to.At(line, i);
        // Divides by the full window even near the border, so what lies outside counts as
        // transparent.
        for (int k = 0; k < 4; k++) q[k] = (prefix[hi * 4 + k] - prefix[lo * 4 + k]) / static_cast<float>(2 * r + 1);
      }
    }
  };
  // Each turn goes from a to b and back, so the result ends up in a.
  for (int i = 0; i < 3; i++) {
    pass(a, b, true);
    pass(b, a, false);
  }
  return a;
}

// Keeps the image's shape but replaces its colours with one. The colour's alpha scales the
// image's, and the result is multiplied by alpha again.
Canvas Canvas::Silhouette(Colour colour) const {
  Canvas out(_width, _height);
  for (size_t i = 0; i < _pixels.size(); i += 4) {
    const float a = _pixels[i + 3] * colour.a;
    out._pixels[i] = colour.r * a, out._pixels[i + 1] = colour.g * a, out._pixels[i + 2] = colour.b * a;
    out._pixels[i + 3] = a;
  }
  return out;
}

Canvas Canvas::Halved() const {
  // Odd sizes round up: a width of 5 becomes 3, and the clamp below reads the last column twice
  // for the third.
  Canvas out((_width + 1) / 2, (_height + 1) / 2);
  for (int y = 0; y < out._height; y++) {
    for (int x = 0; x < out._width; x++) {
      float* q = out.At(x, y);
      for (int j = 0; j < 2; j++) {
        for (int i = 0; i < 2; i++) {
          const int sx = std::min(_width - 1, 2 * x + i), sy = std::min(_height - 1, 2 * y + j);
          const float* p = At(sx, sy);
          for (int k = 0; k < 4; k++) q[k] += p[k] / 4;
        }
      }
    }
  }
  return out;
}

Canvas Canvas::Trimmed() const {
  // Starts with an empty box, so r stays -1 if no pixel qualifies.
  int l = _width, r = -1, t = _height, b = -1;
  for (int y = 0; y < _height; y++) {
    for (int x = 0; x < _width; x++) {
      // Alpha up to 2 / 255 counts as empty, so a faint haze does not widen the box.
      if (At(x, y)[3] > 2.0f / 255) l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    }
  }
  if (r < 0) return Canvas(1, 1);
  Canvas out(r - l + 1, b - t + 1);
  for (int y = 0; y < out._height; y++) std::memcpy(out.At(0, y), At(l, y + t), sizeof(float) * 4 * out._width);
  return out;
}

Canvas Canvas::Resized(int width, int height) const {
  Canvas out(width, height);
  // The smaller ratio keeps the proportions and fits the whole image in. A 200 by 100 image in 100
  // by 100 is drawn at 0.5, leaving 25 empty rows above and below.
  const float scale = std::min(static_cast<float>(width) / _width, static_cast<float>(height) / _height);
  out.Draw(*this, width / 2.0f, height / 2.0f, scale);
  return out;
}

// Fills the new size exactly, scaling each axis on its own, so proportions may change.
Canvas Canvas::Stretched(int width, int height) const {
  Canvas out(width, height);
  const float sx = static_cast<float>(_width) / out._width, sy = static_cast<float>(_height) / out._height;
  for (int y = 0; y < out._height; y++) {
    for (int x = 0; x < out._width; x++) {
      // Keeping the position half a pixel inside stops Sample from mixing in transparent
      // surroundings at the border.
      Sample(std::clamp((x + 0.5f) * sx, 0.5f, _width - 0.5f), std::clamp((y + 0.5f) * sy, 0.5f, _height - 0.5f), out.At(x, y));
    }
  }
  return out;
}

Canvas Canvas::Cropped(int x, int y, int width, int height) const {
  Canvas out(width, height);
  for (int j = 0; j < out._height; j++) {
    for (int i = 0; i < out._width; i++) {
      // The window may reach outside the source, even at negative positions; that part stays
      // transparent.
      if (x + i < 0 || y + j < 0 || x + i >= _width || y + j >= _height) continue;
      std::memcpy(out.At(i, j), At(x + i, y + j), sizeof(float) * 4);
    }
  }
  return out;
}

void Canvas::ShiftHue(float degrees) {
  const float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  const float k = (1 - c) / 3, q = std::sqrt(1.0f / 3) * s;
  // Rotates colours around the grey axis. Each row adds up to 1, so greys stay as they are. At 120
  // degrees the first row is (0, 0, 1) and the second (1, 0, 0), so red turns into green.
  const float m[3][3] = {{c + k, k - q, k + q}, {k + q, c + k, k - q}, {k - q, k + q, c + k}};
  for (size_t i = 0; i < _pixels.size(); i += 4) {
    // Copied first, since the loop overwrites the channels while later rows still need the old
    // values.
    const float r = _pixels[i], g = _pixels[i + 1], b = _pixels[i + 2], alpha = _pixels[i + 3];
    for (int row = 0; row < 3; row++) {
      _pixels[i + row] = std::clamp(m[row][0] * r + m[row][1] * g + m[row][2] * b, 0.0f, alpha);
    }
  }
}

// Moves the colour towards the given one: 0 leaves it unchanged, 1 replaces it. The pixel's alpha
// stays, and the target is multiplied by it; the colour's own alpha is not used.
void Canvas::Tint(Colour colour, float amount) {
  for (size_t i = 0; i < _pixels.size(); i += 4) {
    const float alpha = _pixels[i + 3];
    _pixels[i] += (colour.r * alpha - _pixels[i]) * amount;
    _pixels[i + 1] += (colour.g * alpha - _pixels[i + 1]) * amount;
    _pixels[i + 2] += (colour.b * alpha - _pixels[i + 2]) * amount;
  }
}

std::vector<unsigned char> Canvas::ToRgba8() const {
  std::vector<unsigned char> bytes(_pixels.size());
  for (size_t i = 0; i < _pixels.size(); i += 4) {
    const float a = Clamp01(_pixels[i + 3]);
    for (int k = 0; k < 3; k++) {
      // Divides the alpha back out for the 8-bit form. Fully transparent pixels become black,
      // which avoids dividing by zero.
      const float straight = a > 0 ? Clamp01(_pixels[i + k] / a) : 0;
      // Adding 0.5 rounds to the nearest value instead of cutting off.
      bytes[i + k] = static_cast<unsigned char>(straight * 255 + 0.5f);
    }
    bytes[i + 3] = static_cast<unsigned char>(a * 255 + 0.5f);
  }
  return bytes;
}

// Here pitch is the length of a row in bytes, which may be more than width * 4.
Canvas Canvas::FromArgb8(const unsigned char* pixels, int width, int height, int pitch) {
  Canvas out(width, height);
  for (int y = 0; y < height; y++) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<size_t>(y) * pitch);
    for (int x = 0; x < width; x++) {
      const std::uint32_t v = row[x];
      // The top byte is alpha and the colours arrive unmultiplied: 0x80ff0000 gives an alpha and a
      // red of about 0.502.
      const float a = static_cast<float>((v >> 24) & 0xff) / 255;
      float* p = out.At(x, y);
      p[0] = static_cast<float>((v >> 16) & 0xff) / 255 * a;
      p[1] = static_cast<float>((v >> 8) & 0xff) / 255 * a;
      p[2] = static_cast<float>(v & 0xff) / 255 * a;
      p[3] = a;
    }
  }
  return out;
}

}  // namespace plumbelle::assetgen
