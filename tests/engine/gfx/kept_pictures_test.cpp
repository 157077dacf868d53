// What the software renderer keeps between frames — the static backdrop and sprites resampled to the size
// they are drawn at — must give exactly the pixels drawing everything afresh gives, and follow every change.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/graphics.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/surfaces.h"
#include "engine/support/headless_sdl.h"
#include "engine/ui/image.h"
#include "engine/ui/render_list.h"

namespace plumbelle {
namespace {

constexpr Color kClear = Color::Hex(0xFFF4E6);

// A picture with detail at every pixel, so any other resampling shows.
SDL_Surface* Pattern(int size) {
  SDL_Surface* s = gfx::MakeRgbaSurface(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      auto* p = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch) + x;
      *p = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 7), static_cast<Uint8>(y * 13), static_cast<Uint8>(x ^ y),
                       static_cast<Uint8>(128 + (x + y) % 128));
    }
  return s;
}

// A board-like scene: a translucent plate with a soft shadow and tiles (the backdrop), a sprite above it.
struct Scene {
  Scene() {
    enginetest::UseHeadlessSdl();
    root = std::make_shared<ui::Node>("Root");
    root->Place(ui::Anchor::TopLeft, {0, 0}, gfx::kCanvasSize);
    plate = root->AddChild<ui::Image>("Plate");
    plate->Place(ui::Anchor::TopLeft, {60, 300}, {960, 1200});
    plate->SetColor(Color::Hex(0xF3D9BC, 0.92f)).SetGradient(Color::Hex(0xE8C6A2, 0.92f)).SetCornerRadius(44);
    plate->SetShadow(Color(0.29f, 0.18f, 0.32f, 0.22f), {0, 10}, 18);
    tiles = plate->AddChild<ui::Node>("Tiles");
    for (int i = 0; i < 4; ++i) {
      auto* tile = tiles->AddChild<ui::Image>("Tile");
      tile->Place(ui::Anchor::TopLeft, {40.0f + 130 * i, 40}, {120, 120});
      tile->SetSprite("pattern");
    }
    sprite = root->AddChild<ui::Image>("Sprite");
    sprite->Place(ui::Anchor::TopLeft, {300, 800}, {250, 250});
    sprite->SetSprite("pattern");
  }
  std::unique_ptr<gfx::Graphics> NewGraphics() {
    auto g = std::make_unique<gfx::Graphics>(gfx::SdlRenderer::Offscreen(540, 960));
    SDL_Surface* s = Pattern(192);
    g->Sprites().Register("pattern", s);
    SDL_FreeSurface(s);
    return g;
  }
  std::vector<std::uint32_t> Draw(gfx::Graphics& g) {
    g.BeginFrame(kClear);
    ui::RenderTree(*root, g);
    g.EndFrame();
    SDL_Surface* pixels = g.GetRenderer().ReadPixels();
    std::vector<std::uint32_t> out;
    for (int y = 0; y < pixels->h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(pixels->pixels) + y * pixels->pitch);
      out.insert(out.end(), row, row + pixels->w);
    }
    SDL_FreeSurface(pixels);
    return out;
  }
  // The same tree drawn afresh by a new renderer, keeping nothing.
  std::vector<std::uint32_t> Reference() {
    const bool marked = tiles->EndsStaticBackdrop();
    tiles->SetEndsStaticBackdrop(false);
    auto g = NewGraphics();
    auto pixels = Draw(*g);
    tiles->SetEndsStaticBackdrop(marked);
    return pixels;
  }

  std::shared_ptr<ui::Node> root;
  ui::Image* plate;
  ui::Node* tiles;
  ui::Image* sprite;
};

TEST(KeptPictures, BackdropIsDrawnOnceAndGivesTheSamePixels) {
  Scene scene;
  const auto reference = scene.Reference();
  scene.tiles->SetEndsStaticBackdrop(true);
  auto g = scene.NewGraphics();
  EXPECT_EQ(scene.Draw(*g), reference);
  const gfx::DrawStats first = g->GetRenderer().Stats();
  EXPECT_EQ(scene.Draw(*g), reference);
  const gfx::DrawStats second = g->GetRenderer().Stats();
  // The plate and its shadow are blended only while the backdrop is made.
  EXPECT_GT(first.blendedPixels, 540u * 960u);
  EXPECT_EQ(second.blendedPixels, 0u);
}

TEST(KeptPictures, BackdropFollowsEveryChangeOfWhatItShows) {
  Scene scene;
  scene.tiles->SetEndsStaticBackdrop(true);
  auto g = scene.NewGraphics();
  scene.Draw(*g);
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"plate colour", [&] { scene.plate->SetColor(Color::Hex(0xC0E0FF, 0.9f)); }},
      {"plate moved", [&] { scene.plate->SetPosition({80, 320}); }},
      {"tile hidden", [&] { scene.tiles->Children()[1]->SetActive(false); }},
      {"tile sprite", [&] { static_cast<ui::Image&>(*scene.tiles->Children()[2]).SetSprite("builtin:circle"); }},
      {"tile faded", [&] { scene.tiles->Group().SetAlpha(0.5f); }},
  };
  for (const auto& change : changes) {
    change.apply();
    EXPECT_EQ(scene.Draw(*g), scene.Reference()) << change.what;
  }
}

TEST(KeptPictures, SpriteAtASteadySizeIsResampledOnceWithTheSamePixels) {
  Scene scene;
  const auto reference = scene.Reference();
  auto g = scene.NewGraphics();
  EXPECT_EQ(scene.Draw(*g), reference);
  EXPECT_GT(g->GetRenderer().Stats().stretchedPixels, 0u);
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(scene.Draw(*g), reference) << "frame " << frame;
  EXPECT_EQ(g->GetRenderer().Stats().stretchedPixels, 0u);

  // A size that changes every frame (a scale tween) is stretched as before, never copied.
  for (int frame = 1; frame <= 6; ++frame) {
    scene.sprite->SetSize({250.0f + 7 * frame, 250.0f + 7 * frame});
    EXPECT_EQ(scene.Draw(*g), scene.Reference()) << "growing frame " << frame;
    EXPECT_GT(g->GetRenderer().Stats().stretchedPixels, 0u);
  }
}

}  // namespace
}  // namespace plumbelle
