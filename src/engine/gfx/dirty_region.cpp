/*
 * Reduces a list of changed rectangles to a small disjoint set. Settle clips them to the bounds,
 * then repeats MergeOverlaps and CoverWhole until neither changes anything, because a rectangle
 * grown by one step can create work for the other.
 */
#include "engine/gfx/dirty_region.h"

namespace plumbelle::gfx {

std::int64_t DirtyRegion::Area() const {
  std::int64_t area = 0;
  for (const auto& r : _rects) area += r.Area();
  return area;
}

bool DirtyRegion::MergeOverlaps() {
  bool merged = false;
  for (std::size_t i = 0; i < _rects.size(); ++i)
    for (std::size_t j = i + 1; j < _rects.size(); ++j) {
      if (!_rects[i].Intersects(_rects[j])) continue;
      _rects[i] = _rects[i].Union(_rects[j]);
      _rects.erase(_rects.begin() + static_cast<std::ptrdiff_t>(j));
      merged = true;
      // The loop's own increment restarts j at i + 1.
      j = i;  // the grown rectangle may now meet ones already passed
    }
  return merged;
}

bool DirtyRegion::CoverWhole(const std::vector<PixelRect>& whole) {
  bool grown = false;
  for (const auto& w : whole) {
    PixelRect cover{};
    bool meets = false, inside = false;
    for (const auto& r : _rects) {
      if (!r.Intersects(w)) continue;
      meets = true;
      if (r.Contains(w)) inside = true;
      cover = cover.Union(r);
    }
    // Nothing to do when no rectangle meets w or one already holds it; otherwise those that meet
    // it give way to one covering them and w.
    if (!meets || inside) continue;
    std::erase_if(_rects, [&](const PixelRect& r) { return r.Intersects(w); });
    _rects.push_back(cover.Union(w));
    grown = true;
  }
  return grown;
}

void DirtyRegion::Settle(const PixelRect& bounds, const std::vector<PixelRect>& whole, std::size_t maxRects) {
  for (auto& r : _rects) r = r.Intersect(bounds);
  std::erase_if(_rects, [](const PixelRect& r) { return r.IsEmpty(); });
  if (_rects.empty()) return;
  while (true) {
    const bool merged = MergeOverlaps();
    const bool grown = CoverWhole(whole);
    if (_rects.size() > maxRects) {
      PixelRect all{};
      for (const auto& r : _rects) all = all.Union(r);
      _rects = {all};
      // The single rectangle may now cut more entries of `whole`, so the checks run again.
      continue;
    }
    if (!merged && !grown) break;
  }
  // Everything drawn lies inside `bounds`, so clipping to it keeps every rectangle whole where it matters.
  for (auto& r : _rects) r = r.Intersect(bounds);
  // With bounds of 100 × 100, an area of 5001 switches to the whole, 5000 does not.
  if (Area() * 2 > bounds.Area()) _rects = {bounds};
}

}  // namespace plumbelle::gfx
