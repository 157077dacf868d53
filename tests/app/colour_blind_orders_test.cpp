// The order panel's ticks as players with red-green colour blindness see them: a slot the board already holds
// differs from an open one by its tick, not only by its green plate, under a deuteranopia and a protanopia
// simulation of the game's screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/application.h"
#include "app/orders_part.h"
#include "app/shell_fakes.h"
#include "board/board_attach.h"
#include "engine/runtime/harness.h"
#include "support/temp_dir.h"
#include "support/tutorial_behind.h"
#include "core/element_key.h"
#include "support/colour_vision.h"

namespace plumbelle {
namespace {

using test::ShapeChange;
using test::PixelRect;
using test::SeenPicture;
using test::Vision;

// The tick changes the ink of about 8 % of its slot; the green plate alone changes about 1 % (along its rim).
constexpr double kOrderMarkToldApart = 0.03;

// The whole game at 1080 × 1920 for a player past the guided first play: board, orders and their panel.
struct OrdersRun {
  explicit OrdersRun(const std::filesystem::path& dir) : rt(Config()), h(rt), app(rt, Options(dir)) {
    app.Start();
    h.Wait(2.0);
    if (rt.Find("Screens/ConsentDialog/Panel/Accept")) h.Press("Screens/ConsentDialog/Panel/Accept");
    h.Wait(2.0);
  }
  static runtime::RuntimeConfig Config() {
    auto config = shelltest::HeadlessRuntime::Config();
    config.screenshotWidth = 1080;
    config.screenshotHeight = 1920;
    return config;
  }
  static AppOptions Options(const std::filesystem::path& dir) {
    AppOptions o;
    o.dataDir = test::WithTutorialBehind(dir);
    o.contentDir = PLUMBELLE_SOURCE_DIR "/content";
    o.assetDir = PLUMBELLE_BINARY_DIR "/assets";
    o.launchApps = false;
    o.boardFactory = CreateBoardAttachFactory();
    o.parts = {.economy = true, .orders = true};
    return o;
  }
  runtime::Runtime rt;
  runtime::Harness h;
  Application app;
};

PixelRect SlotPixelRect(const ui::Node& node) {
  const Rect r = node.LocalRect();
  const Vec2 a = node.LocalToCanvas({r.x, r.y}), b = node.LocalToCanvas({r.Right(), r.Bottom()});
  return {static_cast<int>(std::min(a.x, b.x)) + 4, static_cast<int>(std::min(a.y, b.y)) + 4,
          static_cast<int>(std::abs(b.x - a.x)) - 8, static_cast<int>(std::abs(b.y - a.y)) - 8};
}

TEST(ColourBlindOrders, AMetSlotsTickIsToldApartInEveryVisionAndItsPlateAloneIsNot) {
  test::TempDir dir("colour-blind-orders");
  {
    OrdersRun run(dir.Path());
    auto* slot = run.rt.UiRoot().FindByPathAs<ui::Image>("Game/ItemInfo/Order/Slots/Slot_0");
    ASSERT_TRUE(slot && slot->ActiveInHierarchy()) << "the first order shows what it wants";
    auto* tick = slot->FindByPathAs<ui::Image>("Tick");
    auto* picture = slot->FindByPathAs<ui::Image>("Picture");
    ASSERT_TRUE(tick && picture);
    ASSERT_FALSE(tick->ActiveSelf());
    const std::string open = (dir.Path() / "open.png").string();
    ASSERT_TRUE(run.h.Screenshot(open));

    // The wanted item ("items/Cafe.2") arrives on the board: the slot is met.
    const std::string sprite = picture->Sprite();
    const auto dot = sprite.rfind('.');
    const std::string family = sprite.substr(sprite.find('/') + 1, dot - sprite.find('/') - 1);
    const auto named = std::find(kElementKeyNames.begin(), kElementKeyNames.end(), family);
    ASSERT_NE(named, kElementKeyNames.end()) << sprite;
    const std::string error = run.app.CurrentGameScene()->Orders()->Give(
        static_cast<ElementKey>(named - kElementKeyNames.begin()), std::stoi(sprite.substr(dot + 1)), 1);
    ASSERT_EQ(error, "");
    run.h.Wait(1.0);
    ASSERT_TRUE(tick->ActiveInHierarchy());
    const std::string met = (dir.Path() / "met.png").string();
    ASSERT_TRUE(run.h.Screenshot(met));
    tick->SetActive(false);
    const std::string plateOnly = (dir.Path() / "plate_only.png").string();
    ASSERT_TRUE(run.h.Screenshot(plateOnly));

    const PixelRect region = SlotPixelRect(*slot);
    for (const Vision vision : {Vision::Normal, Vision::Deuteranopia, Vision::Protanopia}) {
      SCOPED_TRACE(test::VisionName(vision));
      const SeenPicture a(open, vision), b(met, vision), c(plateOnly, vision);
      EXPECT_GE(ShapeChange(a, region, b, region), kOrderMarkToldApart) << "met vs open";
      EXPECT_LT(ShapeChange(a, region, c, region), kOrderMarkToldApart) << "a green plate alone is a mark by colour only";
    }
  }
}

}  // namespace
}  // namespace plumbelle
