// Draws a small demo screen headless and writes it next to the build, for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/runtime/harness.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/support/headless_sdl.h"

using namespace plumbelle;

TEST(DemoScreenshot, BusyScreenRendersHeadless) {
  enginetest::UseHeadlessSdl();
  runtime::RuntimeConfig config;
  config.headless = true;
  config.screenshotWidth = 540;
  config.screenshotHeight = 960;
  runtime::Runtime rt(config);
  // Stops here if the runtime did not start, before anything is added to its root.
  ASSERT_TRUE(rt.Ok());
  auto& root = rt.UiRoot();

  auto* header = root.AddChild<ui::Image>("Header");
  // The x anchors span the parent, so the width is relative to it: -40 on a canvas 1080 wide gives
  // 1040, the same as the board below.
  header->SetAnchors({0, 0}, {1, 0}).SetPivot({0.5f, 0}).SetSize({-40, 150}).SetPosition({0, 30});
  header->SetColor(Color::Hex(0xFFFFFF)).SetCornerRadius(40).SetShadow(Color(0, 0, 0, 0.18f));
  auto* title = header->AddChild<ui::Text>("Title");
  title->Stretch(30, 0, 30, 0);
  title->SetText("Plumbelle — Day 1 ✨").SetFontSize(56).SetWeight(gfx::FontWeight::Bold).SetColor(Color::Hex(0x5A3E36));

  auto* board = root.AddChild<ui::Image>("Board");
  board->Place(ui::Anchor::Center, {0, 60}, {1040, 1320});
  board->SetColor(Color::Hex(0xF6D7B0)).SetGradient(Color::Hex(0xE9B98A)).SetCornerRadius(48);
  auto* grid = board->AddComponent<ui::GridLayout>();
  // Seven cells of 136 with six gaps of 10 take 1012 of the board's 1040 units. Nine rows take
  // 1304, and with the top padding 1319 of its 1320, so a larger cell or gap would overflow.
  grid->columns = 7;
  grid->cellSize = {136, 136};
  grid->spacing = {10, 10};
  grid->paddingTop = 15;
  const char* emojis[] = {"🍎", "🥐", "☕", "🧰", "🌷", "🧺", "💎"};
  for (int i = 0; i < 63; ++i) {
    // The name holds column then row: tile 10 is Cell_3_1.
    auto* tile = board->AddChild<ui::Image>("Cell_" + std::to_string(i % 7) + "_" + std::to_string(i / 7));
    // Alternating on the index gives a checkerboard only because the column count is odd: tile 0
    // is even and tile 7, right below it, is odd. With eight columns it would give stripes.
    tile->SetColor(i % 2 ? Color::Hex(0xFFF8EE) : Color::Hex(0xFFEFD9)).SetCornerRadius(28);
    auto* pic = tile->AddChild<ui::Image>("Icon");
    pic->Stretch(14, 14, 14, 14);
    // There are as many pictures as columns, so each column repeats one picture.
    pic->SetSprite(std::string("emoji:") + emojis[i % 7]).SetPreserveAspect(true);
  }
  auto* bar = root.AddChild<ui::Slider>("Energy");
  bar->Place(ui::Anchor::Bottom, {0, -60}, {700, 56});
  bar->Background().SetColor(Color::Hex(0xE4D6F5)).SetCornerRadius(28);
  bar->Fill().SetColor(Color::Hex(0x8E5CF7)).SetGradient(Color::Hex(0x6A3BD8)).SetCornerRadius(28);
  bar->SetValue(0.62f);
  auto* button = root.AddChild<ui::Button>("Shop");
  button->Place(ui::Anchor::BottomRight, {-40, -40}, {200, 96});
  button->SetColor(Color::Hex(0x4CB963)).SetCornerRadius(48).SetOutline(5, Color::Hex(0x2F8A45));
  auto* label = button->AddChild<ui::Text>("Label");
  label->Stretch();
  label->SetText("Shop").SetFontSize(44).SetWeight(gfx::FontWeight::Bold).SetColor(Color::White());
  auto* timer = root.AddChild<ui::Image>("Timer");
  timer->Place(ui::Anchor::BottomLeft, {60, -40}, {96, 96});
  timer->SetSprite("builtin:circle").SetColor(Color::Hex(0xF28C28));
  timer->SetFillMethod(gfx::FillMethod::Radial360).SetFillAmount(0.7f);
  auto* missing = root.AddChild<ui::Image>("Missing");
  missing->Place(ui::Anchor::BottomLeft, {180, -40}, {96, 96});
  // Names a picture that does not exist, so the screen also shows what a failed lookup looks like;
  // the rest must still be drawn.
  missing->SetSprite("items/NoSuchPicture.1");

  // Added after the other children of the root so that it lies over them. The group alpha below
  // fades the dimmer and the panel with its message together.
  auto* popup = root.AddChild<ui::Node>("Popup");
  popup->Stretch();
  popup->Group().SetAlpha(0.9f);
  auto* dim = popup->AddChild<ui::Image>("Dim");
  dim->Stretch();
  dim->SetColor(Color(0.1f, 0.08f, 0.15f, 0.45f));
  auto* panel = popup->AddChild<ui::Image>("Panel");
  panel->Place(ui::Anchor::Center, {0, 0}, {760, 420});
  panel->SetColor(Color::White()).SetCornerRadius(56).SetShadow(Color(0, 0, 0, 0.3f), {0, 14}, 24);
  auto* message = panel->AddChild<ui::Text>("Message");
  message->Stretch(50, 40, 50, 40);
  message->SetText("Not enough gems\nCome back tomorrow for a free chest!").SetFontSize(50).SetColor(Color::Hex(0x3B2F4A));

  runtime::Harness h(rt);
  // Lets a few frames run, about six at sixty a second, so that the grid has placed its tiles
  // before the picture is taken.
  h.Wait(0.1);
  const auto out = std::filesystem::path(PLUMBELLE_BINARY_DIR) / "engine_demo.png";
  ASSERT_TRUE(h.Screenshot(out.string()));
  // The test asks for a written file and does not judge its pixels.
  EXPECT_TRUE(std::filesystem::exists(out));
}
