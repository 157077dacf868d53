// Which draws of a frame the software renderer draws again: the draws of two frames are paired in order, and
// only those left without a partner mark their rectangles, so a draw put in or taken out between hundreds of
// others costs its own pixels, not everything between the first and the last change.
#include "engine/gfx/draw_matching.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/gfx/graphics.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/support/headless_sdl.h"

namespace plumbelle {
namespace draw_matching_test {

// The longest in-order pairing, counted the slow way.
std::size_t LongestCommon(const std::vector<int>& a, const std::vector<int>& b) {
  // best[i][j] is the answer for the tails of a from i and b from j. The extra row and column stay
  // zero for empty tails, and the loops run backwards so that each cell reads only finished ones.
  // For {1, 2, 3} and {2, 3, 1} the result is 2, from the pair 2, 3.
  std::vector<std::vector<std::size_t>> best(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = a.size(); i-- > 0;)
    for (std::size_t j = b.size(); j-- > 0;)
      best[i][j] = a[i] == b[j] ? best[i + 1][j + 1] + 1 : std::max(best[i + 1][j], best[i][j + 1]);
  return best[0][0];
}

TEST(DrawMatcher, PairsAsManyEqualDrawsInOrderAsCanBeAndGivesUpPastTheLimit) {
  // A fixed seed, so a failing round number can be run again.
  std::mt19937 random(25);
  // One matcher serves all rounds, so anything left over from an earlier, longer match would show
  // up as a wrong pairing.
  gfx::DrawMatcher matcher;
  for (int round = 0; round < 3000; ++round) {
    // Lists of 0 to 13 draws with only four values: empty lists occur, and repeated values leave
    // many ways to pair.
    std::vector<int> now(random() % 14), last(random() % 14);
    for (int& v : now) v = static_cast<int>(random() % 4);
    for (int& v : last) v = static_cast<int>(random() % 4);
    const std::size_t common = LongestCommon(now, last);
    // Each pair uses up one draw from both lists. Lists of 10 and 8 with 6 in common leave 10 + 8
    // - 12 = 6 unpaired, so a limit of 6 matches and a limit of 5 gives up.
    const std::size_t unpaired = now.size() + last.size() - 2 * common;
    const std::size_t limit = random() % 24;
    const bool matched = matcher.Match(now.size(), last.size(), [&](std::size_t i, std::size_t j) { return now[i] == last[j]; }, limit);
    ASSERT_EQ(matched, unpaired <= limit) << "round " << round;
    if (!matched) continue;
    std::vector<std::size_t> pairedNow, pairedLast;
    for (std::size_t i = 0; i < now.size(); ++i)
      if (matcher.Paired(true, i)) pairedNow.push_back(i);
    for (std::size_t j = 0; j < last.size(); ++j)
      if (matcher.Paired(false, j)) pairedLast.push_back(j);
    ASSERT_EQ(pairedNow.size(), common) << "round " << round;
    ASSERT_EQ(pairedLast.size(), common) << "round " << round;
    // Paired tells only whether a draw has a partner, not which one. As pairs keep their order,
    // the p-th paired draw of one list belongs to the p-th of the other.
    for (std::size_t p = 0; p < common; ++p) ASSERT_EQ(now[pairedNow[p]], last[pairedLast[p]]) << "round " << round;
  }
}

constexpr Color kClear = Color::Hex(0xFFF4E6);

// Opaque and translucent boxes in a grid of canvas cells 100 units apart, 60 units square (30 output pixels
// at 540 × 960), none touching another unless an edit puts one over it.
struct Box {
  float x, y;
  Color color;
};

std::vector<Box> Grid() {
  std::vector<Box> boxes;
  // Ten columns and six rows: box 34 stands at x 420, y 500. The last row ends at y 760, so the
  // edits can use y 1500 and below as free space. No two boxes are equal, so a draw can pair only
  // with itself.
  for (int i = 0; i < 60; ++i)
    boxes.push_back({20.0f + 100 * (i % 10), 200.0f + 100 * (i / 10),
                     Color(0.1f + 0.013f * i, 0.8f - 0.01f * i, 0.5f, i % 3 == 0 ? 0.6f : 1.0f)});
  return boxes;
}

void DrawBoxes(gfx::Graphics& g, const std::vector<Box>& boxes) {
  g.BeginFrame(kClear);
  for (const Box& b : boxes) g.FillRect(Affine{}, {b.x, b.y, 60, 60}, b.color);
  g.EndFrame();
}

std::vector<std::uint32_t> Pixels(gfx::Graphics& g) {
  SDL_Surface* s = g.GetRenderer().ReadPixels();
  std::vector<std::uint32_t> out;
  for (int y = 0; y < s->h; ++y) {
    // Rows are pitch bytes apart, which may be more than the width needs, so each is copied on its
    // own and padding never enters the comparison.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
    out.insert(out.end(), row, row + s->w);
  }
  SDL_FreeSurface(s);
  return out;
}

TEST(DrawMatching, AnEditOfTheDrawListDrawsAgainOnlyTheRectanglesOfTheDrawsItChanged) {
  enginetest::UseHeadlessSdl();
  struct Edit {
    const char* what;
    std::function<void(std::vector<Box>&)> apply;
    // Counts places, not draws: a moved box marks its old and its new place, 2, while a box only
    // lifted to the top leaves and returns at the same place, 1.
    int boxesDrawnAgain;  // 30 × 30 output pixels each
  };
  const Color red = Color::Hex(0xCC2222);
  const std::vector<Edit> edits = {
      {"nothing", [](auto&) {}, 0},
      {"one put in the middle", [&](auto& b) { b.insert(b.begin() + 30, Box{20, 1500, red}); }, 1},
      {"one taken out of the middle", [](auto& b) { b.erase(b.begin() + 25); }, 1},
      {"one put in near the start and one taken out near the end",
       [&](auto& b) {
         b.insert(b.begin() + 2, Box{120, 1500, red});
         b.erase(b.end() - 3);
       },
       2},
      {"one recoloured", [&](auto& b) { b[40].color = red; }, 1},
      {"one moved to a free place", [](auto& b) { b[12].y = 1500; }, 2},
      {"one lifted to the top of the list (dragged)", [](auto& b) {
         const Box lifted = b[17];
         b.erase(b.begin() + 17);
         b.push_back(lifted);
       }, 1},
      {"one lifted and moved", [](auto& b) {
         Box lifted = b[33];
         lifted.x += 400;
         lifted.y = 1600;
         b.erase(b.begin() + 33);
         b.push_back(lifted);
       }, 2},
      {"three put in far apart", [&](auto& b) {
         // Inserted from the back to the front, so that no insertion shifts the index of the next.
         b.insert(b.begin() + 50, Box{520, 1500, red});
         b.insert(b.begin() + 20, Box{320, 1500, red});
         b.insert(b.begin() + 5, Box{720, 1500, red});
       }, 3},
      {"the first and the last taken out", [](auto& b) {
         b.erase(b.begin());
         b.pop_back();
       }, 2},
  };
  for (const Edit& edit : edits) {
    auto g = std::make_unique<gfx::Graphics>(gfx::SdlRenderer::Offscreen(540, 960));
    auto reference = std::make_unique<gfx::Graphics>(gfx::SdlRenderer::Offscreen(540, 960));
    // The reference does not keep its picture from frame to frame, so its pixels show what a full
    // drawing gives.
    static_cast<gfx::SdlRenderer&>(reference->GetRenderer()).SetKeepsPicture(false);
    std::vector<Box> boxes = Grid();
    DrawBoxes(*g, boxes);
    edit.apply(boxes);
    DrawBoxes(*g, boxes);
    // Read right after the second frame, so it counts only what the edit caused: 2 boxes make 2 *
    // 900 = 1800 pixels.
    EXPECT_EQ(g->GetRenderer().Stats().changedPixels, static_cast<std::uint64_t>(edit.boxesDrawnAgain) * 30 * 30)
        << edit.what;
    DrawBoxes(*reference, boxes);
    EXPECT_EQ(Pixels(*g), Pixels(*reference)) << edit.what;
  }
}

TEST(DrawMatching, ADrawPutInOverOthersDrawsAgainWhatItCoversWithTheSamePixels) {
  enginetest::UseHeadlessSdl();
  auto g = std::make_unique<gfx::Graphics>(gfx::SdlRenderer::Offscreen(540, 960));
  auto reference = std::make_unique<gfx::Graphics>(gfx::SdlRenderer::Offscreen(540, 960));
  static_cast<gfx::SdlRenderer&>(reference->GetRenderer()).SetKeepsPicture(false);
  std::vector<Box> boxes = Grid();
  DrawBoxes(*g, boxes);
  // A translucent box across four of the grid's, put in among them, then taken out again.
  boxes.insert(boxes.begin() + 20, Box{70, 250, Color::Hex(0x2244AA, 0.5f)});
  // The box spans x 70 to 130 and y 250 to 310, covering a corner of boxes 0, 1, 10 and 11. All
  // four come before index 20, so they lie under it and must be drawn again first for the blend to
  // come out right.
  DrawBoxes(*g, boxes);
  EXPECT_EQ(g->GetRenderer().Stats().changedPixels, 30u * 30u);
  DrawBoxes(*reference, boxes);
  EXPECT_EQ(Pixels(*g), Pixels(*reference));
  // With the box gone, its rectangle has to get back the background and the four covered corners,
  // with no trace of the translucent colour.
  boxes.erase(boxes.begin() + 20);
  DrawBoxes(*g, boxes);
  DrawBoxes(*reference, boxes);
  EXPECT_EQ(Pixels(*g), Pixels(*reference));
}

}  // namespace draw_matching_test
}  // namespace plumbelle
