// What the software renderer keeps between frames — the picture itself (only what changed is drawn again),
// the picture beneath a popup's dim, the static backdrop and sprites resampled to the size they are drawn at —
// must give exactly the pixels drawing everything afresh gives, and follow every change.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/graphics.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/surfaces.h"
#include "engine/support/headless_sdl.h"
#include "engine/ui/image.h"
#include "engine/ui/render_list.h"

namespace plumbelle {
namespace {

// Draws scenes offscreen through the software renderer at 540 × 960, half the 1080 × 1920 canvas,
// and compares every pixel with the same scene drawn by a second renderer that keeps nothing. Most
// tests change a Scene's node tree step by step, drawing each step with one long-lived Graphics
// and asking Scene::Reference for a fresh drawing of the same tree. Draw statistics, which are
// read after a frame ends, show whether kept work was really reused. Two tests skip the tree and
// call Graphics directly, to control tints, clips and texture lifetime. The last exercises
// DirtyRegion alone, on plain rectangles.
constexpr Color kClear = Color::Hex(0xFFF4E6);

// A picture with detail at every pixel, so any other resampling shows.
SDL_Surface* Pattern(int size) {
  // The caller owns the returned surface and has to free it.
  SDL_Surface* s = gfx::MakeRgbaSurface(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The pitch counts bytes, so the row is found on a byte pointer and x is added only after
      // the cast, in whole pixels. The colour casts wrap at 256 (x = 37 gives 259, stored as 3),
      // while alpha stays within 128 to 255, so no pixel is invisible and nearly all need
      // blending.
      auto* p = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch) + x;
      *p = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 7), static_cast<Uint8>(y * 13), static_cast<Uint8>(x ^ y),
                       static_cast<Uint8>(128 + (x + y) % 128));
    }
  return s;
}

// A board-like scene: a translucent plate with a soft shadow and tiles (the backdrop), a sprite above it.
struct Scene {
  Scene() {
    // Comes before anything else, since NewGraphics goes on to make SDL renderers and surfaces.
    enginetest::UseHeadlessSdl();
    root = std::make_shared<ui::Node>("Root");
    root->Place(ui::Anchor::TopLeft, {0, 0}, gfx::kCanvasSize);
    plate = root->AddChild<ui::Image>("Plate");
    plate->Place(ui::Anchor::TopLeft, {60, 300}, {960, 1200});
    // An alpha of 0.92 makes the plate depend on what lies under it, so it has to be blended and
    // shows up in blendedPixels.
    plate->SetColor(Color::Hex(0xF3D9BC, 0.92f)).SetGradient(Color::Hex(0xE8C6A2, 0.92f)).SetCornerRadius(44);
    plate->SetShadow(Color(0.29f, 0.18f, 0.32f, 0.22f), {0, 10}, 18);
    tiles = plate->AddChild<ui::Node>("Tiles");
    for (int i = 0; i < 4; ++i) {
      auto* tile = tiles->AddChild<ui::Image>("Tile");
      tile->Place(ui::Anchor::TopLeft, {40.0f + 130 * i, 40}, {120, 120});
      tile->SetSprite("pattern");
    }
    // Added to the root after the plate, so it is drawn over the tiles and stays outside the part
    // that the mark on Tiles closes off. Its 250 canvas units are 125 output pixels, which the
    // 192-pixel pattern can fill only by being resampled.
    sprite = root->AddChild<ui::Image>("Sprite");
    sprite->Place(ui::Anchor::TopLeft, {300, 800}, {250, 250});
    sprite->SetSprite("pattern");
  }
  // Each call gives a renderer with nothing kept yet and its own "pattern" sprite, so two results
  // share no drawing state.
  std::unique_ptr<gfx::Graphics> NewGraphics() {
    auto g = std::make_unique<gfx::Graphics>(gfx::SdlRenderer::Offscreen(540, 960));
    SDL_Surface* s = Pattern(192);
    g->Sprites().Register("pattern", s);
    SDL_FreeSurface(s);
    return g;
  }
  // Draws exactly one frame of the tree as it stands now. The renderer's Stats() read after this
  // call describe that frame until the next Draw.
  std::vector<std::uint32_t> Draw(gfx::Graphics& g) {
    g.BeginFrame(kClear);
    ui::RenderTree(*root, g);
    g.EndFrame();
    return Pixels(g);
  }
  // Static, so tests without a Scene can use it too. The result is packed row after row with no
  // padding, so equal indexes in two results mean the same output pixel.
  static std::vector<std::uint32_t> Pixels(gfx::Graphics& g) {
    SDL_Surface* pixels = g.GetRenderer().ReadPixels();
    std::vector<std::uint32_t> out;
    for (int y = 0; y < pixels->h; ++y) {
      // Rows are copied one at a time because the pitch may be larger than the width times four,
      // and padding bytes would spoil the comparison.
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(pixels->pixels) + y * pixels->pitch);
      out.insert(out.end(), row, row + pixels->w);
    }
    SDL_FreeSurface(pixels);
    return out;
  }
  // The same tree drawn afresh by a new renderer, keeping nothing: every pixel from the renderer's own draws.
  std::vector<std::uint32_t> Reference() {
    // The backdrop mark is taken off for this drawing and put back afterwards, so the caller's
    // next Draw sees the tree exactly as it was. Call it after applying a change, since it shows
    // the tree's present state.
    const bool marked = tiles->EndsStaticBackdrop();
    tiles->SetEndsStaticBackdrop(false);
    auto g = NewGraphics();
    // Has to be switched off before the first frame. The cast holds because NewGraphics always
    // builds on SdlRenderer::Offscreen.
    static_cast<gfx::SdlRenderer&>(g->GetRenderer()).SetKeepsPicture(false);
    auto pixels = Draw(*g);
    tiles->SetEndsStaticBackdrop(marked);
    return pixels;
  }
  // A popup as the game makes one: a dim over the whole canvas, a plate on it, all fading together.
  ui::Image& AddPopup() {
    // The popup goes in last, so it covers everything already in the root. Its group starts at
    // alpha 0, and the caller has to raise that before anything shows. The panel is the dim's
    // first child, which the fading test relies on to find it.
    auto* dim = root->AddChild<ui::Image>("Dim");
    dim->Place(ui::Anchor::TopLeft, {0, 0}, gfx::kCanvasSize);
    dim->SetColor(Color(0.05f, 0.05f, 0.07f, 0.5f));
    dim->Group().SetAlpha(0.0f);
    auto* panel = dim->AddChild<ui::Image>("Panel");
    panel->Place(ui::Anchor::TopLeft, {140, 600}, {800, 700});
    panel->SetColor(Color::Hex(0xFFF8F0)).SetCornerRadius(40);
    auto* picture = panel->AddChild<ui::Image>("Picture");
    picture->Place(ui::Anchor::TopLeft, {250, 200}, {300, 300});
    picture->SetSprite("pattern");
    return *dim;
  }

  // Keeps the tree alive; the raw pointers below point into it and are valid only as long as it
  // is.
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
  // Taken as a copy, so the first frame's counts survive the drawing of the second.
  const gfx::DrawStats first = g->GetRenderer().Stats();
  EXPECT_EQ(scene.Draw(*g), reference);
  const gfx::DrawStats second = g->GetRenderer().Stats();
  // The plate and its shadow are blended only while the backdrop is made.
  EXPECT_GT(first.blendedPixels, 540u * 960u);
  // The plate covers 480 × 600 = 288,000 output pixels, so passing 518,400 in the first frame
  // takes more than blending the plate once. The second frame changes nothing and so may blend
  // nothing at all.
  EXPECT_EQ(second.blendedPixels, 0u);
}

TEST(KeptPictures, BackdropFollowsEveryChangeOfWhatItShows) {
  Scene scene;
  scene.tiles->SetEndsStaticBackdrop(true);
  auto g = scene.NewGraphics();
  // Fills whatever the renderer keeps, so that every change below meets something that has gone
  // stale.
  scene.Draw(*g);
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes are never undone, so each is drawn on top of those before it. The cast to Image is
  // valid because Scene puts nothing but Images under Tiles.
  const std::vector<Change> changes = {
      {"plate colour", [&] { scene.plate->SetColor(Color::Hex(0xC0E0FF, 0.9f)); }},
      {"plate moved", [&] { scene.plate->SetPosition({80, 320}); }},
      {"tile hidden", [&] { scene.tiles->Children()[1]->SetActive(false); }},
      {"tile sprite", [&] { static_cast<ui::Image&>(*scene.tiles->Children()[2]).SetSprite("builtin:circle"); }},
      {"tile faded", [&] { scene.tiles->Group().SetAlpha(0.5f); }},
  };
  for (const auto& change : changes) {
    change.apply();
    // C++ does not fix which of the two arguments is evaluated first; either order works because
    // Reference uses its own renderer and restores the mark.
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
  // Only the last of the repeated frames has to be free of stretching, which leaves the renderer a
  // few frames to make its copy.
  EXPECT_EQ(g->GetRenderer().Stats().stretchedPixels, 0u);

  // A size that changes every frame (a scale tween) is stretched as before, never copied.
  for (int frame = 1; frame <= 6; ++frame) {
    // The sizes run 257, 264 and so on to 292, so no frame can reuse a copy made for the one
    // before.
    scene.sprite->SetSize({250.0f + 7 * frame, 250.0f + 7 * frame});
    EXPECT_EQ(scene.Draw(*g), scene.Reference()) << "growing frame " << frame;
    EXPECT_GT(g->GetRenderer().Stats().stretchedPixels, 0u);
  }
}

}  // namespace
}  // namespace plumbelle

namespace plumbelle {
namespace {

// How many pixels two pictures of the same size differ in (all of them when the sizes differ).
std::size_t Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  std::size_t n = 0;
  // Each comparison adds 0 or 1, so a failure reports how many pixels are wrong.
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// The name is a std::string because some are put together at run time, such as "growing frame 3".
struct Step {
  std::string what;
  std::function<void()> apply;
};

// Frame after frame, each after one change, the kept picture equals the one drawn afresh.
void ExpectEveryFrameAsDrawnAfresh(Scene& scene, const std::vector<Step>& steps) {
  // One Graphics serves all the steps, so a pixel left wrong by one step can still be caught in a
  // later one.
  auto g = scene.NewGraphics();
  // If keeping were off, both sides would be drawn afresh and the comparison would prove nothing.
  EXPECT_TRUE(static_cast<gfx::SdlRenderer&>(g->GetRenderer()).KeepsPicture());
  scene.Draw(*g);
  for (const auto& step : steps) {
    step.apply();
    EXPECT_EQ(Differing(scene.Draw(*g), scene.Reference()), 0u) << step.what;
  }
}

TEST(KeptPictures, OnlyWhatChangedIsDrawnAgain) {
  Scene scene;
  auto g = scene.NewGraphics();
  for (int frame = 0; frame < 3; ++frame) scene.Draw(*g);  // the sprite's resampled copy is made by then
  EXPECT_EQ(g->GetRenderer().Stats().drawCalls, 0);
  // The move of (10, 6) canvas units is (5, 3) whole output pixels, so the resampled copy still
  // fits without being made anew.
  scene.sprite->SetPosition({310, 806});
  EXPECT_EQ(Differing(scene.Draw(*g), scene.Reference()), 0u);
  // Drawn again: the sprite's old and new places (125 pixels square at 540 wide), not the screen. The canvas
  // fill under them counts the pixels drawn again once.
  const gfx::DrawStats moved = g->GetRenderer().Stats();
  // The old and new places together span (125 + 5) × (125 + 3) = 16,640 pixels, which lies between
  // the bounds of 15,625 and 18,225.
  EXPECT_GT(moved.copiedPixels, 0u);
  EXPECT_GT(moved.filledPixels, 125u * 125u);
  EXPECT_LT(moved.filledPixels, 135u * 135u);
}

TEST(KeptPictures, EveryFrameOfMovesFadesAndResizesIsAsDrawnAfresh) {
  Scene scene;
  auto* clipped = scene.root->AddChild<ui::Node>("Clipped");
  clipped->Place(ui::Anchor::TopLeft, {100, 1500}, {400, 200});
  clipped->SetClipsChildren(true);
  auto* inside = clipped->AddChild<ui::Image>("Inside");
  // Starts left of and above its 400 × 200 parent and ends 100 units below it, so the clip cuts
  // three sides, and still does after the scroll step.
  inside->Place(ui::Anchor::TopLeft, {-60, -30}, {330, 330});
  inside->SetSprite("pattern");
  // The steps build on one another, so their order matters. At half size a move of one canvas unit
  // is half an output pixel, which is how 320 to 321 tests a position between pixels.
  std::vector<Step> steps = {
      {"nothing", [] {}},
      {"sprite moved", [&] { scene.sprite->SetPosition({320, 812}); }},
      {"sprite moved half a pixel", [&] { scene.sprite->SetPosition({321, 813}); }},
      {"sprite faded", [&] { scene.sprite->SetColor(Color::White().WithAlpha(0.6f)); }},
      {"plate colour (under the tiles)", [&] { scene.plate->SetColor(Color::Hex(0xC0E0FF, 0.9f)); }},
      {"tile hidden", [&] { scene.tiles->Children()[1]->SetActive(false); }},
      {"tile back", [&] { scene.tiles->Children()[1]->SetActive(true); }},
      {"clipped picture scrolled", [&] { inside->SetPosition({-40, -50}); }},
      {"new sprite on top", [&] {
         auto* extra = scene.root->AddChild<ui::Image>("Extra");
         // Covers canvas y 200 to 400 while the plate begins at 300, so it lies partly on the
         // plate and partly off it.
         extra->Place(ui::Anchor::TopLeft, {700, 200}, {200, 200});
         extra->SetSprite("builtin:circle");
       }},
      {"sprite gone", [&] { scene.sprite->SetActive(false); }},
  };
  // A scale tween: a stretched copy at a new size every frame, partly over the tiles.
  for (int frame = 1; frame <= 6; ++frame)
    steps.push_back({"growing frame " + std::to_string(frame), [&scene, frame] {
                       // The step before hid the sprite, so it has to be shown again. The frame
                       // number is captured by value because the loop has ended by the time the
                       // steps run.
                       scene.sprite->SetActive(true);
                       scene.sprite->SetPosition({100, 250});
                       scene.sprite->SetSize({250.0f + 11 * frame, 250.0f + 11 * frame});
                     }});
  ExpectEveryFrameAsDrawnAfresh(scene, steps);
}

TEST(KeptPictures, APopupFadingInAndOutOverAMovingSceneIsAsDrawnAfresh) {
  Scene scene;
  ui::Image& popup = scene.AddPopup();
  ui::Node& panel = *popup.Children()[0];
  std::vector<Step> steps;
  // In, with the panel growing, while something beneath moves; open; then out, and gone.
  for (int frame = 1; frame <= 5; ++frame)
    steps.push_back({"coming in " + std::to_string(frame), [&, frame] {
                       // Alpha climbs from 0.2 to 1 and the scale from 0.36 to 1, while the sprite
                       // moves 3 units a frame beneath the dim.
                       popup.Group().SetAlpha(frame / 5.0f);
                       panel.SetScale(0.2f + 0.16f * frame);
                       scene.sprite->SetPosition({300.0f + 3 * frame, 800});
                     }});
  steps.push_back({"open, nothing moves", [] {}});
  steps.push_back({"open, beneath moves", [&] { scene.sprite->SetPosition({340, 790}); }});
  // Whatever is kept from beneath the dim is out of date here, although the popup itself has not
  // changed.
  steps.push_back({"open, the plate beneath changes", [&] { scene.plate->SetColor(Color::Hex(0xD0F0C0, 0.9f)); }});
  steps.push_back({"open, the panel moves", [&] { panel.SetPosition({150, 620}); }});
  for (int frame = 4; frame >= 0; --frame)
    steps.push_back({"going out " + std::to_string(frame), [&, frame] {
                       // Ends at alpha 0 and scale 0.2 with the popup still active. The next step
                       // therefore moves the scene under an invisible popup, and "back at once"
                       // shows it again with the panel still small.
                       popup.Group().SetAlpha(frame / 5.0f);
                       panel.SetScale(0.2f + 0.16f * frame);
                     }});
  steps.push_back({"gone, beneath moves", [&] { scene.sprite->SetPosition({360, 780}); }});
  steps.push_back({"back at once", [&] { popup.Group().SetAlpha(0.7f); }});
  steps.push_back({"popup removed", [&] { popup.SetActive(false); }});
  ExpectEveryFrameAsDrawnAfresh(scene, steps);
}

TEST(KeptPictures, TheDimIsBlendedAsTheRendererBlendsItAtEveryStrength) {
  Scene scene;
  ui::Image& popup = scene.AddPopup();
  std::vector<Step> steps;
  for (int alpha : {1, 2, 37, 100, 127, 128, 200, 253, 254, 255})
    steps.push_back({"dim at " + std::to_string(alpha), [&, alpha] {
                       // AddPopup leaves the group at alpha 0; setting it to 1 lets the dim's own
                       // colour alone decide the strength. The values take in both ends and the
                       // middle, where rounding differences are likeliest to show.
                       popup.Group().SetAlpha(1.0f);
                       popup.SetColor(Color(0.9f, 0.3f, 0.6f, alpha / 255.0f));
                     }});
  ExpectEveryFrameAsDrawnAfresh(scene, steps);
}

TEST(KeptPictures, TintedAndFadedPicturesAreBlendedAsTheRendererBlendsThem) {
  enginetest::UseHeadlessSdl();
  // Every alpha and colour a pixel may have, in both layouts pictures come in, over a backdrop of many
  // colours, through tints and fades.
  std::vector<SDL_Surface*> pictures;
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    SDL_Surface* noise = SDL_CreateRGBSurfaceWithFormat(0, 256, 64, 32, format);
    // Seeded again for each format, so both pictures hold the same colours in different layouts,
    // and the same ones on every run.
    std::uint32_t seed = 25;
    for (int y = 0; y < noise->h; ++y)
      for (int x = 0; x < noise->w; ++x) {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
        // platform.
        seed = seed * 1664525u + 1013904223u;
        // In the first four rows alpha equals x, and a width of 256 makes that every value from 0
        // to 255. The other rows take alpha from the seed's low byte.
        auto* p = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(noise->pixels) + y * noise->pitch) + x;
        *p = SDL_MapRGBA(noise->format, static_cast<Uint8>(seed >> 24), static_cast<Uint8>(seed >> 16),
                         static_cast<Uint8>(seed >> 8), static_cast<Uint8>(y < 4 ? x : seed));
      }
    pictures.push_back(noise);
  }
  const auto draw = [&](gfx::Graphics& g, const std::vector<gfx::TexturePtr>& textures) {
    g.BeginFrame(kClear);
    // Eight bands of 240 fill the canvas height of 1920. Odd bands are opaque and even ones let 30
    // % of the clear colour through.
    for (int band = 0; band < 8; ++band)
      g.FillRect(Affine{}, {0, 240.0f * band, 1080, 240}, Color::Hex(0x1F3F5F + 0x1F1F1F * band, band % 2 ? 1.0f : 0.7f));
    // Some entries are picked by index further down (0, 3 and 4), so reordering the list changes
    // what the scaled draws test.
    const std::vector<Color> tints = {Color::White().WithAlpha(0.5f), Color::White().WithAlpha(1.0f / 255),
                                      Color::White().WithAlpha(254.0f / 255), Color::Hex(0xFF8040),
                                      Color::Hex(0x40A0FF, 0.3f), Color::Hex(0x000000, 0.9f), Color::Hex(0x7F7F7F, 0.75f)};
    // 512 × 128 canvas units are a picture's own 256 × 64 pixels at 540 wide: copied unscaled, and cut by a
    // clip on the right.
    g.PushClip({0, 0, 1000, 1920});
    // The second picture spans x 560 to 1072 and is cut at 1000. Rows step by 260 against bands of
    // 240, so some cross a band's edge, as row 3 does from 840 to 968 over the edge at 960.
    for (std::size_t i = 0; i < tints.size(); ++i)
      for (std::size_t t = 0; t < textures.size(); ++t)
        g.DrawImage(Affine{}, {40.0f + 520 * t, 60.0f + 260 * i, 512, 128}, textures[t].get(), tints[i]);
    g.PopClip();
    // Scaled (resampled as they are drawn), as they are and tinted; the last one cut by a clip.
    for (std::size_t t = 0; t < textures.size(); ++t) {
      // Runs from 1880 to 1970, past the canvas's end at 1920, so the screen's edge cuts it as
      // well.
      g.DrawImage(Affine{}, {40.0f + 520 * t, 1880, 300, 90}, textures[t].get(), Color::White());
      g.DrawImage(Affine{}, {60.0f + 520 * t, 1900, 422, 150}, textures[t].get(), tints[0]);
      g.DrawImage(Affine{}, {80.0f + 520 * t, 1960, 150, 46}, textures[t].get(), tints[4]);
    }
    g.PushClip({0, 0, 1080, 1880});
    // Spans y 1800 to 1960 and is cut in half by the clip at 1880. It becomes 250 × 80 pixels, a
    // little narrower and taller than its own 256 × 64.
    g.DrawImage(Affine{}, {300, 1800, 500, 160}, textures[0].get(), tints[3]);
    g.PopClip();
    g.EndFrame();
    return Scene::Pixels(g);
  };
  // SDL textures belong to the renderer that made them, so each Graphics needs its own set from
  // the same surfaces.
  const auto texturesOf = [&](gfx::Graphics& g) {
    std::vector<gfx::TexturePtr> textures;
    for (SDL_Surface* s : pictures) textures.push_back(g.GetRenderer().CreateTexture(s));
    return textures;
  };
  auto g = std::make_unique<gfx::Graphics>(gfx::SdlRenderer::Offscreen(540, 960));
  auto reference = std::make_unique<gfx::Graphics>(gfx::SdlRenderer::Offscreen(540, 960));
  static_cast<gfx::SdlRenderer&>(reference->GetRenderer()).SetKeepsPicture(false);
  // The temporary vector lives until the whole statement ends, so its textures outlast the frame
  // drawn inside it.
  const auto expected = draw(*reference, texturesOf(*reference));
  // Held across both draws below, so the second frame uses the very same textures and has nothing
  // new to show.
  const auto textures = texturesOf(*g);
  EXPECT_EQ(Differing(draw(*g, textures), expected), 0u);
  EXPECT_EQ(Differing(draw(*g, textures), expected), 0u);  // the second time from the kept picture
  for (SDL_Surface* s : pictures) SDL_FreeSurface(s);
}

TEST(KeptPictures, ATextureFreedWhileAFrameIsDrawnIsStillShownInThatFrame) {
  enginetest::UseHeadlessSdl();
  auto g = std::make_unique<gfx::Graphics>(gfx::SdlRenderer::Offscreen(540, 960));
  auto reference = std::make_unique<gfx::Graphics>(gfx::SdlRenderer::Offscreen(540, 960));
  static_cast<gfx::SdlRenderer&>(reference->GetRenderer()).SetKeepsPicture(false);
  SDL_Surface* pattern = Pattern(192);
  const auto draw = [&](gfx::Graphics& target, bool freeMidFrame) {
    // A new texture on every call, so successive frames show equal pixels through different
    // texture objects.
    gfx::TexturePtr texture = target.GetRenderer().CreateTexture(pattern);
    target.BeginFrame(kClear);
    target.DrawImage(Affine{}, {100, 300, 400, 400}, texture.get(), Color::White());
    target.FillRect(Affine{}, {0, 0, 1080, 200}, Color::Hex(0x336699, 0.5f));
    // Lets go of the texture after it was drawn but before the frame ends. DrawImage was given
    // only the bare pointer, so a renderer that puts drawing off until EndFrame has to cope with
    // the release itself.
    if (freeMidFrame) texture.reset();
    target.EndFrame();
    return Scene::Pixels(target);
  };
  // Gives the renderer a kept picture first, so the texture is freed in a frame that has an
  // earlier one to build on.
  draw(*g, false);
  const auto expected = draw(*reference, false);
  EXPECT_EQ(Differing(draw(*g, true), expected), 0u);
  EXPECT_EQ(Differing(draw(*g, false), expected), 0u);  // the next frame is drawn whole again, and right
  SDL_FreeSurface(pattern);
}

TEST(DirtyRegion, RectanglesEndDisjointAndEveryResampledDrawInsideOne) {
  using gfx::PixelRect;
  const PixelRect screen{0, 0, 1000, 1000};
  // The whole rectangles stand for resampled draws, which have to be redrawn completely or not at
  // all.
  struct Case {
    const char* what;
    std::vector<PixelRect> dirty;
    std::vector<PixelRect> whole;
  };
  // In the "pulling in a third" case the first draw meets the dirty square at x 10 and must lie
  // inside one rectangle. The second draw overlaps the first at x 100 to 110, so the same
  // rectangle has to hold both. That reaches x 210 and runs into the dirty square at 200, which
  // must then join it.
  const std::vector<Case> cases = {
      {"apart", {{10, 10, 20, 20}, {100, 100, 20, 20}}, {}},
      {"overlapping", {{10, 10, 50, 50}, {40, 40, 50, 50}, {80, 80, 10, 10}}, {}},
      {"a chain of overlaps", {{0, 0, 30, 30}, {60, 60, 30, 30}, {25, 25, 40, 40}}, {}},
      {"a stretched draw across two", {{10, 10, 20, 20}, {100, 10, 20, 20}}, {{20, 0, 90, 40}}},
      {"a stretched draw pulling in a third", {{10, 10, 20, 20}, {200, 10, 20, 20}}, {{20, 0, 90, 40}, {100, 30, 110, 20}}},
      {"a stretched draw elsewhere", {{10, 10, 20, 20}}, {{500, 500, 50, 50}}},
      {"off the screen", {{-50, -50, 100, 100}, {990, 990, 50, 50}}, {}},
  };
  for (const auto& c : cases) {
    gfx::DirtyRegion region;
    for (const auto& r : c.dirty) region.Add(r);
    region.Settle(screen, c.whole);
    const auto& rects = region.Rects();
    // Starting j after i checks each pair once. Disjoint rectangles mean that no pixel is drawn
    // again twice in a frame.
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_TRUE(screen.Contains(rects[i])) << c.what;
      for (std::size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(rects[i].Intersects(rects[j])) << c.what;
    }
    // Looks at every fifth pixel of what was marked dirty. Settle may make the region larger, but
    // nothing marked on the screen may be lost.
    for (const auto& d : c.dirty)
      for (int y = d.y; y < d.Bottom(); y += 5)
        for (int x = d.x; x < d.Right(); x += 5) {
          const PixelRect point{x, y, 1, 1};
          // Parts beyond the screen need no cover: of the square starting at (-50, -50), only the
          // points from 0 up count.
          if (!screen.Contains(point)) continue;
          EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [&](const PixelRect& r) { return r.Contains(point); }))
              << c.what << " leaves out " << x << "," << y;
        }
    for (const auto& w : c.whole) {
      const bool meets = std::any_of(rects.begin(), rects.end(), [&](const PixelRect& r) { return r.Intersects(w); });
      const bool inside = std::any_of(rects.begin(), rects.end(), [&](const PixelRect& r) { return r.Contains(w); });
      // Both false is as good as both true: a draw that no rectangle touches stays as it is. Only
      // a draw touched but not wholly inside one rectangle fails.
      EXPECT_EQ(meets, inside) << c.what;
    }
  }
  gfx::DirtyRegion many;
  // These forty squares have gaps of 10 pixels between them, so no overlap forces them together;
  // the single rectangle expected comes from their number alone.
  for (int i = 0; i < 40; ++i) many.Add({i * 20, 0, 10, 10});
  many.Settle(screen, {});
  EXPECT_EQ(many.Rects().size(), 1u);
}

}  // namespace
}  // namespace plumbelle
