// A small engine scene for the browser build while the game's own entry point is not there yet: a header, a
// board of rounded tiles that pulse when tapped, and an energy bar.
#include <SDL.h>

#include <string>

#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

using namespace plumbelle;

// Builds the scene once, then hands control to Run; after that the only code here that still runs
// is the tiles' click listener.
int main(int argc, char** argv) {
  auto parsed = runtime::ParseRuntimeArgs(argc, argv);
  runtime::Runtime rt(parsed.config);
  if (!rt.Ok()) return 1;
  auto& root = rt.UiRoot();

  auto* header = root.AddChild<ui::Image>("Header");
  header->SetAnchors({0, 0}, {1, 0}).SetPivot({0.5f, 0}).SetSize({-40, 150}).SetPosition({0, 30});
  header->SetColor(Color::Hex(0xFFFFFF)).SetCornerRadius(40).SetShadow(Color(0, 0, 0, 0.18f));
  auto* title = header->AddChild<ui::Text>("Title");
  title->Stretch(30, 0, 30, 0);
  title->SetText("Plumbelle").SetFontSize(56).SetWeight(gfx::FontWeight::Bold).SetColor(Color::Hex(0x5A3E36));

  auto* board = root.AddChild<ui::Image>("Board");
  board->Place(ui::Anchor::Center, {0, 60}, {1040, 1320});
  board->SetColor(Color::Hex(0xF6D7B0)).SetGradient(Color::Hex(0xE9B98A)).SetCornerRadius(48);
  auto* grid = board->AddComponent<ui::GridLayout>();
  // Seven columns of 136 with six gaps of 10 take 1012 of the board's 1040 width; nine rows with
  // eight gaps and the top padding take 1319 of its 1320 height, so a larger cell or gap needs a
  // larger board.
  grid->columns = 7;
  grid->cellSize = {136, 136};
  grid->spacing = {10, 10};
  grid->paddingTop = 15;
  int taps = 0;
  // 63 is 7 columns by 9 rows, filled row by row: i = 9 becomes Cell_2_1.
  for (int i = 0; i < 63; ++i) {
    auto* tile = board->AddChild<ui::Button>("Cell_" + std::to_string(i % 7) + "_" + std::to_string(i / 7));
    // An odd column count makes i % 2 a checkerboard, since the tile below differs by 7.
    tile->SetColor(i % 2 ? Color::Hex(0xFFF8EE) : Color::Hex(0xFFEFD9)).SetCornerRadius(28);
    // The listener holds taps by reference, so it relies on main's frame outliving every click.
    tile->OnClick().AddListener([&taps, title] { title->SetText("Taps: " + std::to_string(++taps)); });
  }
  auto* bar = root.AddChild<ui::Slider>("Energy");
  bar->Place(ui::Anchor::Bottom, {0, -60}, {700, 56});
  bar->Background().SetColor(Color::Hex(0xE4D6F5)).SetCornerRadius(28);
  bar->Fill().SetColor(Color::Hex(0x8E5CF7)).SetGradient(Color::Hex(0x6A3BD8)).SetCornerRadius(28);
  bar->SetValue(0.62f);
  return rt.Run();
}
