// Pairs the draws of one frame with the last frame's, in order: as many pairs of equal draws as can be had
// without crossing (a longest common subsequence, found the way Myers' diff finds one). A pixel that no
// unpaired draw touches then sees the same draws in the same order in both frames, so it keeps its colour:
// only the unpaired draws' rectangles need drawing again, and a draw put in or taken out between others
// marks just its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plumbelle::gfx {

class DrawMatcher {
 public:
  // Pairs `n` draws of this frame with `m` of the last, where same(i, j) says draw i of this frame equals draw
  // j of the last one. False when more than `maxUnpaired` draws of both frames together would stay unpaired
  // (nothing is then known); else Paired() tells which found a partner.
  template <typename Same>
  bool Match(std::size_t n, std::size_t m, Same&& same, std::size_t maxUnpaired);
  // Whether draw i of this frame (now) or of the last frame (!now) found a partner in the last Match.
  bool Paired(bool now, std::size_t i) const { return (now ? _pairedNow : _pairedLast)[i] != 0; }

 private:
  // The furthest point reached on each diagonal k (x - y) after d unpaired draws, row d at d * d + d + k.
  std::vector<int> _reach;
  std::vector<std::uint8_t> _pairedNow, _pairedLast;
};

template <typename Same>
bool DrawMatcher::Match(std::size_t n, std::size_t m, Same&& same, std::size_t maxUnpaired) {
  _pairedNow.assign(n, 0);
  _pairedLast.assign(m, 0);
  const int N = static_cast<int>(n), M = static_cast<int>(m);
  const int limit = static_cast<int>(std::min<std::size_t>(maxUnpaired, n + m));
  const auto at = [](int d, int k) { return static_cast<std::size_t>(d * d + d + k); };
  // The diagonal that the furthest point on diagonal k after d unpaired draws is reached from: one step
  // down (a draw of the last frame left unpaired) from k + 1, or right (one of this frame's) from k - 1.
  const auto from = [&](int d, int k) {
    return k == -d || (k != d && _reach[at(d - 1, k - 1)] < _reach[at(d - 1, k + 1)]) ? k + 1 : k - 1;
  };
  _reach.clear();
  int found = -1, endK = 0;
  for (int d = 0; d <= limit && found < 0; ++d) {
    _reach.resize(at(d, d) + 1);
    for (int k = -d; k <= d; k += 2) {
      int x = 0;
      if (d > 0) {
        const int fromK = from(d, k);
        const int before = _reach[at(d - 1, fromK)];
        x = before < 0 ? -1 : fromK == k + 1 ? before : before + 1;
      }
      if (x < 0 || x > N || x - k > M) {
        _reach[at(d, k)] = -1;  // off the grid: on no way to the end
        continue;
      }
      int y = x - k;
      while (x < N && y < M && same(static_cast<std::size_t>(x), static_cast<std::size_t>(y))) ++x, ++y;
      _reach[at(d, k)] = x;
      if (x == N && y == M) {
        found = d;
        endK = k;
        break;
      }
    }
  }
  if (found < 0) return false;
  // Back from the end along the way found, pairing the draws of every diagonal stretch on it.
  int x = N, k = endK;
  for (int d = found; d >= 0; --d) {
    int startX = 0, fromK = 0, fromX = 0;
    if (d > 0) {
      fromK = from(d, k);
      fromX = _reach[at(d - 1, fromK)];
      startX = fromK == k + 1 ? fromX : fromX + 1;
    }
    for (int i = startX; i < x; ++i) {
      _pairedNow[static_cast<std::size_t>(i)] = 1;
      _pairedLast[static_cast<std::size_t>(i - k)] = 1;
    }
    x = fromX;
    k = fromK;
  }
  return true;
}

}  // namespace plumbelle::gfx
