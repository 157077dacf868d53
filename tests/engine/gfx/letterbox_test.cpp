/*
 * Checks the mapping between canvas units and output pixels. ComputeLetterbox is run over a table
 * of output sizes, and each box is tested in both directions: canvas corners to pixels, then back.
 * WindowToCanvas adds a step in front, from window units to drawable pixels, before the same
 * mapping is undone. The last test reads the resulting scale from real offscreen renderers.
 */
#include "engine/gfx/letterbox.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/renderer.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/support/headless_sdl.h"

using namespace plumbelle;
using gfx::ComputeLetterbox;

namespace {

struct WindowCase {
  const char* name;
  float width, height;
  float scale;
  // Follows from the smaller of width / 1080 and height / 1920: for 390 × 844 the width decides,
  // 0.36111, so the canvas is 693.33 high and starts at (844 - 693.33) / 2 = 75.33.
  Rect design;  // where the 1080 × 1920 design canvas lands, output pixels
};

class Letterboxing : public ::testing::TestWithParam<WindowCase> {};

TEST_P(Letterboxing, ShowsTheWholeDesignCanvasCentredAndDrawsToEveryEdge) {
  const auto& c = GetParam();
  const auto box = ComputeLetterbox(gfx::kCanvasSize, c.width, c.height);
  EXPECT_NEAR(box.scale, c.scale, 1e-4f);
  // The design canvas's corners land on its rectangle and back.
  const Vec2 near = box.CanvasToOutput({0, 0}), far = box.CanvasToOutput(gfx::kCanvasSize);
  EXPECT_NEAR(near.x, c.design.x, 0.01f);
  EXPECT_NEAR(near.y, c.design.y, 0.01f);
  EXPECT_NEAR(far.x, c.design.Right(), 0.01f);
  EXPECT_NEAR(far.y, c.design.Bottom(), 0.01f);
  const Vec2 back = box.OutputToCanvas(far);
  EXPECT_NEAR(back.x, 1080, 0.01f);
  EXPECT_NEAR(back.y, 1920, 0.01f);
  // No bars: the game draws over the whole output, and the screen in canvas units maps onto it exactly.
  EXPECT_EQ(box.viewport.x, 0);
  EXPECT_EQ(box.viewport.y, 0);
  EXPECT_NEAR(box.viewport.w, c.width, 0.01f);
  EXPECT_NEAR(box.viewport.h, c.height, 0.01f);
  // The screen is the whole output in canvas units, so it can start below zero: at 1080 × 2400 it
  // runs from y = -240 to 2160.
  const Vec2 screenNear = box.CanvasToOutput(box.screen.Min()), screenFar = box.CanvasToOutput(box.screen.Max());
  EXPECT_NEAR(screenNear.x, 0, 0.01f);
  EXPECT_NEAR(screenNear.y, 0, 0.01f);
  EXPECT_NEAR(screenFar.x, c.width, 0.05f);
  EXPECT_NEAR(screenFar.y, c.height, 0.05f);
  // The spare room only adds to the screen; it must not shrink below the design canvas on either
  // axis.
  EXPECT_GE(box.screen.w, 1080 - 0.01f);
  EXPECT_GE(box.screen.h, 1920 - 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Letterboxing,
    ::testing::Values(WindowCase{"DefaultWindow", 540, 960, 0.5f, {0, 0, 540, 960}},
                      WindowCase{"FullHdPhone", 1080, 1920, 1.0f, {0, 0, 1080, 1920}},
                      WindowCase{"HighDpiDrawable", 2160, 3840, 2.0f, {0, 0, 2160, 3840}},
                      WindowCase{"TallPhoneRoomAboveAndBelow", 1080, 2400, 1.0f, {0, 240, 1080, 1920}},
                      WindowCase{"Phone9By19", 390, 844, 0.36111f, {0, 75.33f, 390, 693.33f}},
                      WindowCase{"WideWindowRoomOnTheSides", 1000, 960, 0.5f, {230, 0, 540, 960}},
                      WindowCase{"LandscapeMonitor", 1920, 1080, 0.5625f, {656.25f, 0, 607.5f, 1080}},
                      WindowCase{"Square", 800, 800, 0.41667f, {175, 0, 450, 800}},
                      WindowCase{"TinyWindow", 90, 160, 1.0f / 12, {0, 0, 90, 160}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Letterboxing, AnEmptyOutputGivesANeutralBoxInsteadOfDividingByZero) {
  const auto box = ComputeLetterbox(gfx::kCanvasSize, 0, 0);
  EXPECT_FLOAT_EQ(box.scale, 1.0f);
}

// With 1000 × 960 units over 2000 × 1920 pixels the scale is 1 and the canvas starts at pixel 460.
// Mouse x = 100 becomes pixel 200, hence -260 on the canvas; x = 500 becomes pixel 1000, hence
// 540.
TEST(Letterboxing, MouseUnitsOnAHighDpiWindowMapToTheSameCanvasPoint) {
  // A 540 × 960 window whose drawable is twice as large: SDL reports the mouse in window units.
  const Vec2 p = gfx::WindowToCanvas({270, 480}, {540, 960}, {1080, 1920}, gfx::kCanvasSize);
  EXPECT_NEAR(p.x, 540, 0.01f);
  EXPECT_NEAR(p.y, 960, 0.01f);
  // A wide window: the left bar is outside the canvas.
  const Vec2 left = gfx::WindowToCanvas({100, 480}, {1000, 960}, {2000, 1920}, gfx::kCanvasSize);
  EXPECT_LT(left.x, 0);
  const Vec2 centre = gfx::WindowToCanvas({500, 480}, {1000, 960}, {2000, 1920}, gfx::kCanvasSize);
  EXPECT_NEAR(centre.x, 540, 0.01f);
}

TEST(Letterboxing, TheRendererDrawsTextAtTheDensityOfItsOutput) {
  enginetest::UseHeadlessSdl();
  auto small = gfx::SdlRenderer::Offscreen(540, 960);
  auto large = gfx::SdlRenderer::Offscreen(2160, 3840);
  // Both pointers are dereferenced below, so a failed creation has to end the test here.
  ASSERT_TRUE(small && large);
  EXPECT_FLOAT_EQ(small->PixelsPerUnit(), 0.5f);
  EXPECT_FLOAT_EQ(large->PixelsPerUnit(), 2.0f);
}

}  // namespace
