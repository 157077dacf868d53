// DirtyRegion: the parts of a kept picture to draw again, as a few disjoint pixel rectangles. Draws that
// resample as they go (a stretched copy) give other pixels when they are cut, so each of them lies either
// outside the region or wholly inside one of its rectangles.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace plumbelle::gfx {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;

  int Right() const { return x + w; }
  int Bottom() const { return y + h; }
  bool IsEmpty() const { return w <= 0 || h <= 0; }
  std::int64_t Area() const { return IsEmpty() ? 0 : static_cast<std::int64_t>(w) * h; }
  bool Intersects(const PixelRect& o) const {
    return !IsEmpty() && !o.IsEmpty() && x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
  }
  bool Contains(const PixelRect& o) const {
    return o.x >= x && o.y >= y && o.Right() <= Right() && o.Bottom() <= Bottom();
  }
  PixelRect Intersect(const PixelRect& o) const {
    const int l = std::max(x, o.x), t = std::max(y, o.y);
    const int r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
    return r > l && b > t ? PixelRect{l, t, r - l, b - t} : PixelRect{};
  }
  PixelRect Union(const PixelRect& o) const {
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    const int l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(Right(), o.Right()) - l, std::max(Bottom(), o.Bottom()) - t};
  }
  bool operator==(const PixelRect&) const = default;
};

class DirtyRegion {
 public:
  void Add(const PixelRect& rect) {
    if (!rect.IsEmpty()) _rects.push_back(rect);
  }
  // Makes the rectangles disjoint and lays every one of `whole` that meets them inside a single one, within
  // `bounds`. Past `maxRects`, or when most of `bounds` is to be drawn anyway, the region becomes one rectangle.
  void Settle(const PixelRect& bounds, const std::vector<PixelRect>& whole, std::size_t maxRects = 12);
  const std::vector<PixelRect>& Rects() const { return _rects; }
  std::int64_t Area() const;

 private:
  bool MergeOverlaps();
  bool CoverWhole(const std::vector<PixelRect>& whole);
  std::vector<PixelRect> _rects;
};

}  // namespace plumbelle::gfx
