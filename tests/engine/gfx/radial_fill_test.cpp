// A picture filled radially (a cool-down timer's disc) shows the part swept clockwise from 12 o'clock, and
// nothing else, through SDL's software renderer: drawn afresh and kept between frames alike.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/graphics.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/surfaces.h"
#include "engine/support/headless_sdl.h"

namespace plumbelle {
namespace {

constexpr Color kBackground = Color::Hex(0xFFFFFF);

SDL_Surface* SolidRedPicture(int size, Uint8 r, Uint8 g, Uint8 b) {
  SDL_Surface* s = gfx::MakeRgbaSurface(size, size);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
  return s;
}

// Whether the output pixel at (x, y) shows the picture (pure red) rather than the white clear colour.
bool ShowsPicture(SDL_Surface* pixels, int x, int y) {
  Uint8 r = 0, g = 0, b = 0, a = 0;
  const auto* row = static_cast<const std::uint8_t*>(pixels->pixels) + y * pixels->pitch;
  SDL_GetRGBA(reinterpret_cast<const std::uint32_t*>(row)[x], pixels->format, &r, &g, &b, &a);
  return r > 200 && g < 60 && b < 60;
}

TEST(RadialFill, ShowsTheSweptQuartersOfAPicture) {
  enginetest::UseHeadlessSdl();
  // Output 540 × 960: the canvas at half size. The picture spans canvas (200, 200)–(600, 600), so output
  // (100, 100)–(300, 300), its centre at (200, 200); one point is looked at inside each quarter.
  const Rect picture{200, 200, 400, 400};
  // One point inside each quarter, halfway round it: the sweep has passed it once the fill is past its turn.
  struct Quarter {
    const char* name;
    int x, y;
    float turn;
  };
  const Quarter quarters[] = {
      {"upper right", 260, 140, 0.125f},
      {"lower right", 260, 260, 0.375f},
      {"lower left", 140, 260, 0.625f},
      {"upper left", 140, 140, 0.875f},
  };
  for (const bool kept : {false, true}) {
    auto g = std::make_unique<gfx::Graphics>(gfx::SdlRenderer::Offscreen(540, 960));
    static_cast<gfx::SdlRenderer&>(g->GetRenderer()).SetKeepsPicture(kept);
    // Sized as it is drawn and larger, so the renderer's copies kept at the drawn size are taken too.
    for (const int size : {200, 256}) {
      SDL_Surface* s = SolidRedPicture(size, 255, 0, 0);
      const std::string key = "red" + std::to_string(size);
      g->Sprites().Register(key, s);
      SDL_FreeSurface(s);
      // The quarters, then every hundredth: a fill the renderer refused would show nothing at all.
      std::vector<float> amounts{0.25f, 0.5f, 0.75f, 0.3f, 0.0f, 1.0f};
      for (int k = 1; k < 100; ++k) amounts.push_back(k / 100.0f);
      for (const float amount : amounts) {
        g->BeginFrame(kBackground);
        const gfx::TexturePtr texture = g->SpriteFor(key, {}, picture.Size());
        g->DrawImageFilled({}, picture, texture.get(), Color::White(), gfx::FillMethod::Radial360, amount);
        g->EndFrame();
        SDL_Surface* pixels = g->GetRenderer().ReadPixels();
        ASSERT_NE(pixels, nullptr);
        for (const Quarter& q : quarters) {
          if (std::abs(amount - q.turn) < 0.02f) continue;  // the sweep's edge runs through that pixel
          const bool swept = amount > q.turn;
          EXPECT_EQ(ShowsPicture(pixels, q.x, q.y), swept)
              << q.name << " quarter, fill " << amount << ", picture " << size << ", kept " << kept;
        }
        // Just clockwise of 12 o'clock: shown by any fill at all.
        EXPECT_EQ(ShowsPicture(pixels, 203, 110), amount > 0.0f) << "fill " << amount;
        // Outside the picture nothing is drawn.
        EXPECT_FALSE(ShowsPicture(pixels, 90, 200));
        EXPECT_FALSE(ShowsPicture(pixels, 310, 200));
        SDL_FreeSurface(pixels);
      }
    }
  }
}

}  // namespace
}  // namespace plumbelle
