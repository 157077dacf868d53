#include "engine/gfx/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/gfx/font_cache.h"
#include "engine/gfx/null_renderer.h"
#include "engine/gfx/surfaces.h"
#include "engine/log/log.h"
#include "support/temp_dir.h"

using namespace plumbelle;
using namespace plumbelle::gfx;

namespace {

// The cache takes the renderer and fonts when constructed, so they must be declared before it. Its
// asset folder doesn't exist, which leaves registered pictures and placeholders.
class Sprites : public ::testing::Test {
 protected:
  NullRenderer renderer;
  FontCache fonts;
  SpriteCache cache{renderer, fonts, "/no/such/assets"};
};

TEST_F(Sprites, APictureDrawnSmallUsesTheSmallestCopyStillLargeEnough) {
  SDL_Surface* s = MakeRgbaSurface(256, 200);
  cache.Register("big", s);
  SDL_FreeSurface(s);
  EXPECT_EQ(cache.Get("big")->Width(), 256);
  EXPECT_EQ(cache.GetSized("big", 300, 300)->Width(), 256);
  // The copies are 256 × 200, 128 × 100, 64 × 50 and 32 × 25. A copy must cover both sides: 64 ×
  // 50 fits exactly, but a width of 65 needs the 128 copy.
  EXPECT_EQ(cache.GetSized("big", 100, 60)->Width(), 128);
  EXPECT_EQ(cache.GetSized("big", 64, 50)->Width(), 64);
  EXPECT_EQ(cache.GetSized("big", 65, 10)->Width(), 128);
  EXPECT_EQ(cache.GetSized("big", 2, 2)->Width(), 32);  // halving stops below 32 pixels on a side
}

TEST_F(Sprites, AMissingPictureIsThePlaceholderAtEverySize) {
  LogCapture log;
  const auto full = cache.Get("items/Nothing.1");
  EXPECT_TRUE(cache.IsPlaceholder(full.get()));
  EXPECT_TRUE(cache.IsPlaceholder(cache.GetSized("items/Nothing.1", 10, 10).get()));
  // Two lookups of the same missing name must give one warning, not one for each size.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

// The browser streams most pictures in after the start: one not there yet is a soft tile (no warning), and
// the real picture once a batch has landed; whatever is still missing when none are awaited is the placeholder.
TEST(LatePictures, ASoftTileUntilThePictureLandsThenThePicture) {
  test::TempDir dir("late-pictures");
  NullRenderer renderer;
  FontCache fonts;
  SpriteCache cache{renderer, fonts, dir.Path().string()};
  LogCapture log;
  cache.Refresh({.awaited = true, .landed = 0});
  const auto generation = cache.Generation();
  EXPECT_TRUE(cache.IsSoftTile(cache.GetSized("items/Cafe.3", 90, 90).get()));
  EXPECT_TRUE(cache.IsSoftTile(cache.Get("items/Gone.1").get()));

  std::filesystem::create_directories(dir.Path() / "items");
  SDL_Surface* s = MakeRgbaSurface(96, 96);
  ASSERT_EQ(IMG_SavePNG(s, (dir.Path() / "items/Cafe.3.png").c_str()), 0);
  SDL_FreeSurface(s);
  cache.Refresh({.awaited = true, .landed = 0});  // nothing new said: still the tile
  EXPECT_TRUE(cache.IsSoftTile(cache.Get("items/Cafe.3").get()));
  cache.Refresh({.awaited = true, .landed = 1});
  EXPECT_GT(cache.Generation(), generation);  // kept pictures of the screen are drawn again
  EXPECT_EQ(cache.Get("items/Cafe.3")->Width(), 96);
  EXPECT_TRUE(cache.IsSoftTile(cache.Get("items/Gone.1").get()));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

  cache.Refresh({.awaited = false, .landed = 1});
  EXPECT_TRUE(cache.IsPlaceholder(cache.Get("items/Gone.1").get()));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  const auto uses = cache.Uses();
  ASSERT_EQ(uses.size(), 1u);  // the placeholder is not a use of a file
  EXPECT_EQ(uses[0].key, "items/Cafe.3");
  EXPECT_EQ(uses[0].drawnWidth, 0);  // drawn after it landed through Get only, which gives no size
}

TEST(HalveSurface, AveragesByOpacitySoTransparentEdgesDoNotDarken) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  auto* p = static_cast<Uint32*>(s->pixels);
  const int stride = s->pitch / 4;
  p[0] = 0xFFFF0000;  // one opaque red pixel, the other three of its square transparent black
  p[1] = 0x00000000;
  p[stride] = 0x00000000;
  p[stride + 1] = 0x00000000;
  p[2] = 0xFF00FF00;  // the odd column is averaged with itself
  p[stride + 2] = 0xFF00FF00;
  SDL_Surface* half = HalveSurface(s);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->w, 2);
  EXPECT_EQ(half->h, 1);
  const auto* q = static_cast<const Uint32*>(half->pixels);
  // Alpha is 255 / 4, rounded to 0x40. Red is weighted by alpha, so the transparent pixels add
  // nothing to it and it stays 0xFF; a plain average would darken it to about a quarter.
  EXPECT_EQ(q[0], 0x40FF0000u);  // a quarter covered, still fully red
  EXPECT_EQ(q[1], 0xFF00FF00u);
  SDL_FreeSurface(half);
  SDL_FreeSurface(s);
}

}  // namespace
