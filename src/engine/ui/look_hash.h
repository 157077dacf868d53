// LookHash: folds the values a node draws from into one number, so a kept picture can tell when it is stale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

#include "engine/gfx/color.h"
#include "engine/gfx/geometry.h"

namespace plumbelle::ui {

class LookHash {
 public:
  LookHash& Add(std::uint64_t v) {
    _value ^= v + 0x9E3779B97F4A7C15ull + (_value << 6) + (_value >> 2);
    return *this;
  }
  // The float's bits (memcpy rather than std::bit_cast: the browser build's standard library lacks it).
  LookHash& Add(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return Add(static_cast<std::uint64_t>(bits));
  }
  LookHash& Add(bool v) { return Add(static_cast<std::uint64_t>(v ? 1 : 2)); }
  LookHash& Add(int v) { return Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
  LookHash& Add(std::string_view text) { return Add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(text))); }
  LookHash& Add(const Color& c) { return Add(c.r).Add(c.g).Add(c.b).Add(c.a); }
  LookHash& Add(Vec2 v) { return Add(v.x).Add(v.y); }
  LookHash& Add(const Rect& r) { return Add(r.x).Add(r.y).Add(r.w).Add(r.h); }
  LookHash& Add(const Affine& m) { return Add(m.a).Add(m.b).Add(m.c).Add(m.d).Add(m.tx).Add(m.ty); }
  std::size_t Value() const { return static_cast<std::size_t>(_value); }

 private:
  std::uint64_t _value = 0xCBF29CE484222325ull;
};

}  // namespace plumbelle::ui
