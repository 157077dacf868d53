// Colours as floating-point RGBA in 0..1, the form tints, fades and tweens work in.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace plumbelle {

// Holds a colour whose arithmetic works on all four channels, alpha included, without clamping, so
// sums, differences and tints may leave 0..1 on the way. The range is enforced when R8 to A8 turn
// a channel into a byte, which lets Lerp run on the plain operators.
struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  // 0xRRGGBB or 0xRRGGBBAA written as a number: Color::Hex(0xF2A65A).
  static constexpr Color Hex(std::uint32_t rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr bool operator==(const Color&) const = default;

  std::uint8_t R8() const { return ToByte(r); }
  std::uint8_t G8() const { return ToByte(g); }
  std::uint8_t B8() const { return ToByte(b); }
  std::uint8_t A8() const { return ToByte(a); }

 private:
  // Clamped first, since converting an out-of-range float to a byte is undefined; adding 0.5 makes
  // the cut round to nearest, so 0.5 becomes 128.
  static std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
};

// t is not limited: going from 0.2 to 0.6 at t = 1.5 gives 0.8.
constexpr Color Lerp(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

}  // namespace plumbelle
