/*
 * Runs one headless frame with a single rounded plate, saves it as a PNG and reads pixels back, so
 * that layout, drawing and capture are checked together.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/support/headless_sdl.h"

using namespace plumbelle;

namespace {
SDL_Color PixelAt(SDL_Surface* s, int x, int y) {
  // Converting first fixes the byte order in memory as red, green, blue, alpha, whatever format
  // the PNG was loaded in. The colour is copied out before the temporary surface is freed.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
  SDL_Color c{p[0], p[1], p[2], p[3]};
  SDL_FreeSurface(rgba);
  return c;
}
}  // namespace

TEST(Screenshot, HeadlessScreenshotShowsAPlateInItsColourAtItsPlace) {
  enginetest::UseHeadlessSdl();
  runtime::RuntimeConfig config;
  config.headless = true;
  config.screenshotWidth = 270;
  config.screenshotHeight = 480;
  config.clearColor = Color::Hex(0xFFFFFF);
  runtime::Runtime rt(config);
  ASSERT_TRUE(rt.Ok());
  auto* plate = rt.UiRoot().AddChild<ui::Image>("Plate");
  plate->Place(ui::Anchor::TopLeft, {100, 200}, {400, 400});
  plate->SetColor(Color::Hex(0x3366CC)).SetCornerRadius(60);
  rt.Step(1.0 / 60);

  const auto file = enginetest::TempDir("screenshot") / "plate.png";
  ASSERT_TRUE(rt.Screenshot(file.string()));
  SDL_Surface* png = IMG_Load(file.string().c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 270);
  EXPECT_EQ(png->h, 480);
  // The plate's centre, (300, 400) on the canvas, is a quarter of that in the 270 × 480 picture.
  const SDL_Color inside = PixelAt(png, 75, 100);
  EXPECT_EQ(inside.r, 0x33);
  EXPECT_EQ(inside.g, 0x66);
  EXPECT_EQ(inside.b, 0xCC);
  // Its very corner is rounded away: the background shows.
  const SDL_Color corner = PixelAt(png, 26, 51);
  EXPECT_GT(corner.r, 0xF0);
  const SDL_Color outside = PixelAt(png, 200, 400);
  EXPECT_EQ(outside.r, 0xFF);
  SDL_FreeSurface(png);
}
