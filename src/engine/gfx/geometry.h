// 2D maths for the UI: points, rectangles and affine transforms. Canvas space is y-down, origin top left.
#pragma once

#include <algorithm>
#include <cmath>

namespace plumbelle {

// Small value types for layout and drawing arithmetic. Vec2 serves for points as well as offsets;
// Rect keeps a corner and a size and works out the other edges from them; Affine carries both into
// another space, with Apply for points and ApplyVector for offsets. Equality compares the floats
// exactly, without a tolerance.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

// Component-wise product (anchors times sizes).
constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Rect {
  float x = 0.0f;  // left
  float y = 0.0f;  // top
  float w = 0.0f;
  float h = 0.0f;

  constexpr float Left() const { return x; }
  constexpr float Top() const { return y; }
  constexpr float Right() const { return x + w; }
  constexpr float Bottom() const { return y + h; }
  constexpr Vec2 Min() const { return {x, y}; }
  constexpr Vec2 Max() const { return {x + w, y + h}; }
  constexpr Vec2 Size() const { return {w, h}; }
  constexpr Vec2 Center() const { return {x + w / 2.0f, y + h / 2.0f}; }
  // Left and top edges belong to the rectangle, right and bottom do not, so a point at x = 10
  // between 0..10 and 10..20 hits just the second.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  constexpr bool IsEmpty() const { return w <= 0.0f || h <= 0.0f; }
  constexpr bool operator==(const Rect&) const = default;

  static constexpr Rect FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  Rect Intersect(const Rect& o) const {
    const float l = std::max(x, o.x), t = std::max(y, o.y);
    const float r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
    // Rectangles that do not meet give a zero size rather than a negative one: 0..10 and 20..30
    // give x = 20, w = 0.
    return {l, t, std::max(0.0f, r - l), std::max(0.0f, b - t)};
  }
  // The size may turn negative: insetting a width of 10 by 6 leaves -2, which IsEmpty reports as
  // empty.
  Rect Inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
};

// x' = a·x + c·y + tx ; y' = b·x + d·y + ty
struct Affine {
  // The defaults form the identity.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine Scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // Degrees; positive turns clockwise on the y-down screen.
  static Affine Rotation(float degrees) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out tx and ty, since moving the origin does not change an offset.
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // Order matters: Translation({10, 0}) * Scaling({2, 2}) takes x = 3 to 16, the reverse order
  // takes it to 26.
  Affine operator*(const Affine& o) const {  // this ∘ o (o applied first)
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
            b * o.tx + d * o.ty + ty};
  }
  float Determinant() const { return a * d - b * c; }
  Affine Inverse() const {
    const float det = Determinant();
    // A transform that flattens the plane has no inverse; the all-zero result sends every point to
    // (0, 0) and avoids a division by almost nothing.
    if (std::abs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    const float id = 1.0f / det;
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
  }
  // A quarter turn does not count as aligned, because b and c are then 1 and -1.
  bool IsAxisAligned() const { return std::abs(b) < 1e-6f && std::abs(c) < 1e-6f; }
  // Bounding box of a transformed rectangle.
  Rect MapRectBounds(const Rect& r) const {
    // Under rotation any corner may be the outermost: a 10 × 10 square turned by 45 degrees needs
    // a box about 14.1 wide.
    const Vec2 p[4] = {Apply(r.Min()), Apply({r.Right(), r.y}), Apply(r.Max()), Apply({r.x, r.Bottom()})};
    Vec2 lo = p[0], hi = p[0];
    for (const auto& q : p) {
      lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
      hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    return Rect::FromMinMax(lo, hi);
  }
};

}  // namespace plumbelle
