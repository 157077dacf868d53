// Engine frame costs: drawing a busy UI tree (about 300 nodes with texts and pictures) in the software
// renderer, moving 1000 tweens one frame, hit testing and updating the same tree.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "engine/gfx/graphics.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/render_list.h"
#include "engine/ui/text.h"

using namespace plumbelle;

namespace {

// Indexes come from loops of at most six steps or from a remainder by 6, so a change to the length
// of this array needs the same change in those places.
const char* const kItems[] = {"emoji:\xF0\x9F\x8D\x8E", "emoji:\xF0\x9F\x8D\x9E", "emoji:\xE2\x98\x95",
                              "emoji:\xF0\x9F\x94\xA7", "emoji:\xF0\x9F\x8C\xBB", "emoji:\xF0\x9F\x92\x8E"};

// A game-like screen: a header with counters, a 7 × 9 board of rounded cells holding pictures and level
// badges, a queue strip and a popup with a title, text and buttons. Returns the node count.
int BuildScreen(ui::Node& root) {
  // Starts at 1 for the root, which the caller made; add() counts the rest. A node created without
  // add() would be drawn but missing from the "nodes" figure.
  int count = 1;
  // Hands the node back with its own type, so setters can be chained straight onto a child that
  // has just been counted.
  auto add = [&count](auto* node) {
    ++count;
    return node;
  };
  auto* header = add(root.AddChild<ui::Image>("Header"));
  header->SetAnchors({0, 0}, {1, 0}).SetPivot({0.5f, 0}).SetSize({-40, 170}).SetPosition({0, 30});
  header->SetColor(Color::Hex(0xFFFFFF)).SetCornerRadius(40).SetShadow(Color(0, 0, 0, 0.2f));
  for (int i = 0; i < 4; ++i) {
    auto* counter = add(header->AddChild<ui::Image>("Counter" + std::to_string(i)));
    counter->Place(ui::Anchor::Left, {30.0f + 250 * i, 0}, {230, 100});
    counter->SetColor(Color::Hex(0xF3E9DC)).SetCornerRadius(50);
    add(counter->AddChild<ui::Image>("Icon"))->SetSprite(kItems[i]).Place(ui::Anchor::Left, {10, 0}, {80, 80});
    add(counter->AddChild<ui::Text>("Value"))->SetText(std::to_string(1250 * (i + 1))).SetFontSize(44);
  }
  auto* board = add(root.AddChild<ui::Image>("Board"));
  board->Place(ui::Anchor::Center, {0, 60}, {1060, 1360});
  board->SetColor(Color::Hex(0xF6D7B0)).SetGradient(Color::Hex(0xE9B98A)).SetCornerRadius(48);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 7; ++x) {
      auto* cell = add(board->AddChild<ui::Image>("Cell_" + std::to_string(x) + "_" + std::to_string(y)));
      // A step of 147 is a 140 cell plus a gap of 7. The last column ends at 20 + 147 * 6 + 140 =
      // 1042 of 1060, the last row at 1336 of 1360.
      cell->Place(ui::Anchor::TopLeft, {20.0f + 147 * x, 20.0f + 147 * y}, {140, 140});
      cell->SetColor(Color::Hex((x + y) % 2 ? 0xFFF4E6 : 0xFBE8D3)).SetCornerRadius(28);
      cell->SetRaycastTarget(true);
      // Leaves 12 of the 63 cells empty, in a scattered pattern: in column 0 only y = 4, in column
      // 1 y = 2 and y = 7. The other 51 each get a glow, an item and a level badge.
      if ((x * 7 + y) % 5 == 4) continue;
      auto* glow = add(cell->AddChild<ui::Image>("Glow"));
      glow->SetColor(Color::Hex(0xFFFFFF, 0.35f)).SetCornerRadius(24).Stretch(6, 6, 6, 6);
      auto* item = add(cell->AddChild<ui::Button>("Item"));
      item->SetSprite(kItems[(x + 2 * y) % 6]).Stretch(12, 12, 12, 12);
      // The cell and the item inside it are both hit targets, so BM_HitTest meets nested
      // candidates as well as bare cells.
      item->SetRaycastTarget(true);
      {
        add(item->AddChild<ui::Text>("Level"))
            ->SetText(std::to_string(1 + (x + y) % 8))
            .SetFontSize(30)
            .SetWeight(gfx::FontWeight::Bold)
            .Place(ui::Anchor::BottomRight, {0, 0}, {40, 40});
      }
    }
  }
  auto* queue = add(root.AddChild<ui::Image>("Queue"));
  queue->Place(ui::Anchor::Bottom, {0, -40}, {1000, 150});
  queue->SetColor(Color::Hex(0xFFFFFF, 0.9f)).SetCornerRadius(40);
  for (int i = 0; i < 6; ++i)
    add(queue->AddChild<ui::Image>("Slot" + std::to_string(i)))
        ->SetSprite(kItems[i])
        .Place(ui::Anchor::Left, {20.0f + 160 * i, 0}, {120, 120});
  // Order cards above the board.
  for (int i = 0; i < 6; ++i) {
    auto* card = add(root.AddChild<ui::Image>("Card" + std::to_string(i)));
    // Two rows of three: card 4 has column 1 and row 1, which puts it at x = 0 and y = 370.
    card->Place(ui::Anchor::Top, {-340.0f + 340 * (i % 3), 230.0f + 140 * (i / 3)}, {320, 130});
    card->SetColor(Color::Hex(0xFFFFFF)).SetCornerRadius(30);
    add(card->AddChild<ui::Image>("Face"))->SetSprite(kItems[(i + 3) % 6]).Place(ui::Anchor::Left, {10, 0}, {100, 100});
    add(card->AddChild<ui::Text>("Need"))->SetText("2 / 3").SetFontSize(36).Place(ui::Anchor::Right, {-20, 0}, {180, 60});
  }
  // A toolbar of icon buttons with labels.
  auto* toolbar = add(root.AddChild<ui::Node>("Toolbar"));
  toolbar->Place(ui::Anchor::Bottom, {0, -200}, {1080, 140});
  for (int i = 0; i < 8; ++i) {
    auto* button = add(toolbar->AddChild<ui::Button>("Tool" + std::to_string(i)));
    button->Place(ui::Anchor::Left, {15.0f + 133 * i, 0}, {120, 120});
    button->SetColor(Color::Hex(0xFFE2B8)).SetCornerRadius(30);
    add(button->AddChild<ui::Image>("Icon"))->SetSprite(kItems[i % 6]).Place(ui::Anchor::Top, {0, 8}, {72, 72});
    add(button->AddChild<ui::Text>("Label"))->SetText("Tool").SetFontSize(26).Place(ui::Anchor::Bottom, {0, -4}, {120, 34});
  }
  auto* popup = add(root.AddChild<ui::Image>("Popup"));
  popup->Place(ui::Anchor::Center, {0, 0}, {900, 700});
  popup->SetColor(Color::Hex(0xFFFFFF)).SetCornerRadius(60).SetShadow(Color(0, 0, 0, 0.3f));
  // Set on the popup's group rather than on its colour, since the texts and buttons inside belong
  // to the fade too.
  popup->Group().SetAlpha(0.95f);
  add(popup->AddChild<ui::Text>("Title"))
      ->SetText("Level up! \xF0\x9F\x8E\x89")
      .SetFontSize(72)
      .SetWeight(gfx::FontWeight::Bold)
      .Place(ui::Anchor::Top, {0, 40}, {800, 100});
  add(popup->AddChild<ui::Text>("Body"))
      ->SetText("You reached level 5. New orders are waiting for you on the board, and the shop has a gift.")
      .SetFontSize(44)
      .Place(ui::Anchor::Center, {0, 0}, {780, 300});
  for (int i = 0; i < 2; ++i) {
    auto* button = add(popup->AddChild<ui::Button>(i ? "Ok" : "Later"));
    button->Place(ui::Anchor::Bottom, {i ? 200.0f : -200.0f, -40}, {340, 120});
    button->SetColor(Color::Hex(i ? 0x6CC24A : 0xF2A65A)).SetCornerRadius(60);
    add(button->AddChild<ui::Text>("Label"))->SetText(i ? "Collect" : "Later").SetFontSize(50).Stretch();
  }
  // The sum is 288: root 1, header 13, board 217 (1 + 63 cells + 51 * 3), queue 7, cards 18,
  // toolbar 25 and popup 7.
  return count;
}

// Holds the tree and an offscreen renderer for one benchmark. The canvas stays 1080 by 1920
// whatever output size is asked for, so the layout and the node count are the same in each run.
struct Screen {
  explicit Screen(int width = 540, int height = 960) {
    // Has to come before the renderer is created, because SDL picks its video driver when video
    // starts. The last argument 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    graphics = std::make_unique<gfx::Graphics>(gfx::SdlRenderer::Offscreen(width, height));
    root->SetAnchors({0, 0}, {0, 0}).SetPivot({0, 0}).SetSize({1080, 1920});
    // The root already exists here: its member initialiser runs before the constructor body.
    nodes = BuildScreen(*root);
  }
  void Frame() {
    graphics->BeginFrame(Color::Hex(0xFFF4E6));
    ui::RenderTree(*root, *graphics);
    graphics->EndFrame();
  }
  std::unique_ptr<gfx::Graphics> graphics;
  std::shared_ptr<ui::Node> root = std::make_shared<ui::Node>("Canvas");
  int nodes = 0;
};

// The argument is the output width in pixels. The height is multiplied before it is divided, as 16
// / 9 alone would be 1 in whole numbers: 540 * 16 / 9 = 960.
void BM_DrawUiTreeSoftware(benchmark::State& state) {
  Screen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) * 16 / 9);
  screen.Frame();  // fills the text and sprite caches, as every later frame finds them
  for (auto _ : state) screen.Frame();
  state.counters["nodes"] = screen.nodes;
}
// Doubling the width gives four times the pixels for the same nodes, so comparing the two results
// separates the cost per pixel from the cost per node.
BENCHMARK(BM_DrawUiTreeSoftware)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

// A counter whose text changes every frame (a countdown, a score): laid out and rasterised anew each time.
void BM_ChangingText(benchmark::State& state) {
  Screen screen;
  auto* label = screen.root->AddChild<ui::Text>("Countdown");
  label->Place(ui::Anchor::TopLeft, {100, 100}, {400, 80});
  label->SetFontSize(48).SetWeight(gfx::FontWeight::Bold);
  int seconds = 0;
  for (auto _ : state) {
    ++seconds;
    // The count only rises, so no string comes back and a cache keyed by the text cannot answer:
    // 75 gives "1m 15s", 76 gives "1m 16s".
    label->SetText(std::to_string(seconds / 60) + "m " + std::to_string(seconds % 60) + "s \xE2\x9A\xA1");
    // The width limit of 400 matches the label's own width set above.
    screen.graphics->MeasureText(label->GetText(), label->Style(), 400);
  }
}
BENCHMARK(BM_ChangingText)->Unit(benchmark::kMicrosecond);

// Steps the tree by a fixed sixtieth of a second without drawing, so the renderer has no part in
// the figure.
void BM_UpdateUiTree(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) ui::Node::UpdateTree(*screen.root, 1.0 / 60);
  state.counters["nodes"] = screen.nodes;
}
BENCHMARK(BM_UpdateUiTree)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
  Screen screen;
  // A fixed seed repeats the same sequence of points on each run, which keeps results comparable.
  std::mt19937 random(7);
  // The ranges are those of the canvas, not of the 540 by 960 output. Drawing the two random
  // numbers is part of the measured time.
  std::uniform_real_distribution<float> x(0, 1080), y(0, 1920);
  for (auto _ : state) benchmark::DoNotOptimize(ui::HitTest(*screen.root, {x(random), y(random)}));
  state.counters["nodes"] = screen.nodes;
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

void BM_TweenUpdate(benchmark::State& state) {
  tween::TweenManager manager;
  // The tweens keep raw pointers into this vector, so it must not grow or be resized once the
  // first one is made.
  std::vector<float> values(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < values.size(); ++i) {
    float* v = &values[i];
    // Durations run from 0.5 to 1.499 seconds for 1000 tweens, so their turning points spread over
    // many frames instead of falling into the same one.
    manager.To<float>([v] { return *v; }, [v](const float& to) { *v = to; }, 100.0f, 0.5 + 0.001 * i)
        ->SetEase(tween::Ease::OutBack)
        .SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
  }
  for (auto _ : state) manager.Update(1.0 / 60);
  state.counters["tweens"] = static_cast<double>(manager.ActiveCount());
}
BENCHMARK(BM_TweenUpdate)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
