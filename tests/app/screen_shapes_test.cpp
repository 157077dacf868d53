// The game on screens of every shape: a tall phone, the 9 : 16 design, a tablet and a landscape monitor. The
// screen is filled to every edge, the header keeps to the top (and clear of a notch), the board stays whole and
// centred. Each run also leaves pictures of the loading screen, the board and a popup next to the build
// (look/<shape>_*.png) for a person to compare.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/application.h"
#include "app/shell_fakes.h"
#include "board/board_attach.h"
#include "engine/ui/ui_helpers.h"

namespace plumbelle {
namespace {

struct Shape {
  const char* name;
  int width, height;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

std::filesystem::path FreshDataDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("plumbelle_shapes_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

struct ShapedRun {
  explicit ShapedRun(const Shape& shape, const std::filesystem::path& dataDir)
      : rt(Config(shape)), h(rt), app(rt, Options(dataDir)) {
    EXPECT_TRUE(app.Ok()) << app.Error();
    app.Start();
  }
  static runtime::RuntimeConfig Config(const Shape& shape) {
    auto config = shelltest::HeadlessRuntime::Config();
    config.screenshotWidth = shape.width;
    config.screenshotHeight = shape.height;
    return config;
  }
  static AppOptions Options(const std::filesystem::path& dataDir) {
    AppOptions o;
    o.dataDir = dataDir;
    o.contentDir = PLUMBELLE_SOURCE_DIR "/content";
    o.assetDir = PLUMBELLE_BINARY_DIR "/assets";
    o.launchApps = false;
    o.boardFactory = CreateBoardAttachFactory();
    o.parts = {.economy = true, .orders = true};  // the orders: the item bar and the bottom bar under the board
    return o;
  }
  // A node's rectangle on the canvas.
  Rect Bounds(const std::string& path) {
    const ui::Node* node = rt.Find(path);
    if (!node) {
      ADD_FAILURE() << "no node " << path;
      return {};
    }
    return node->WorldMatrix().MapRectBounds(node->LocalRect());
  }
  Rect Screen() { return rt.UiRoot().WorldMatrix().MapRectBounds(rt.UiRoot().LocalRect()); }
  void Picture(const Shape& shape, const std::string& what) {
    const auto dir = std::filesystem::path(PLUMBELLE_BINARY_DIR) / "look";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(h.Screenshot((dir / (std::string(shape.name) + "_" + what + ".png")).string()));
  }

  runtime::Runtime rt;
  runtime::Harness h;
  Application app;
};

class ScreenShapes : public ::testing::TestWithParam<Shape> {
 protected:
  void TearDown() override {
    ui::SetSafeArea({});
    std::filesystem::remove_all(dataDir);
  }
  std::filesystem::path dataDir = FreshDataDir(GetParam().name);
};

TEST_P(ScreenShapes, TheGameFillsTheScreenWithTheHeaderOnTopAndTheBoardWholeAndCentred) {
  const Shape& shape = GetParam();
  ShapedRun run(shape, dataDir);
  run.h.Wait(0.6);
  run.Picture(shape, "loading");
  // The root covers the output exactly: its aspect is the screen's.
  const Rect screen = run.Screen();
  EXPECT_NEAR(screen.w / screen.h, static_cast<float>(shape.width) / shape.height, 0.01f);
  EXPECT_GE(screen.w, 1080 - 0.5f);
  EXPECT_GE(screen.h, 1920 - 0.5f);
  // The loading picture covers the whole screen, in its own proportions.
  const Rect backdrop = run.Bounds("Background");
  EXPECT_LE(backdrop.x, screen.x + 0.5f);
  EXPECT_GE(backdrop.Right(), screen.Right() - 0.5f);
  const Rect progress = run.Bounds("Progress");
  EXPECT_LE(progress.Bottom(), screen.Bottom());
  EXPECT_GT(progress.Bottom(), screen.Bottom() - 260);  // kept at the bottom

  run.h.Wait(1.6);
  if (run.rt.Find("Screens/ConsentDialog/Panel/Accept")) run.h.Press("Screens/ConsentDialog/Panel/Accept");
  run.h.Wait(3.0);
  ASSERT_EQ(run.rt.Dump()["scene"], "GameScene");
  run.Picture(shape, "board");

  const Rect header = run.Bounds("Header");
  const Rect board = run.Bounds("Game/Board/Board");
  EXPECT_NEAR(header.y - screen.y, 24, 1.0f);  // at the top of the screen, wherever that is
  EXPECT_NEAR(header.Center().x, screen.Center().x, 1.0f);
  EXPECT_NEAR(board.Center().x, screen.Center().x, 1.0f);
  EXPECT_GE(board.y, header.Bottom());  // below the header, whole
  EXPECT_LE(board.Bottom(), screen.Bottom());
  EXPECT_LT(board.y - header.Bottom(), 60 + 0.25f * (screen.h - 1920));  // no dead band
  // The item bar stays right under the board, clear of its bottom row, and above the bottom bar.
  const Rect itemBar = run.Bounds("Game/ItemInfo");
  EXPECT_GE(itemBar.y, board.Bottom() - 4);
  EXPECT_LT(itemBar.y, board.Bottom() + 40);
  EXPECT_LE(itemBar.Bottom(), run.Bounds("Game/NavBar").y);
  EXPECT_GE(itemBar.x, board.x - 20);  // under the board, not off at a side of a wide screen
  EXPECT_LE(itemBar.Right(), board.Right() + 20);
  // The queue's count sits on the corner of the slot under the board's last column, wherever the board is.
  const Rect queueCount = run.Bounds("Game/Board/QueueCount"), boardArea = run.Bounds("Game/Board");
  EXPECT_NEAR(queueCount.x - boardArea.x, 1016, 1.0f);
  EXPECT_NEAR(queueCount.y - boardArea.y, 1376, 1.0f);

  run.h.Press("Header/Exp/Button");
  run.h.Wait(0.6);
  run.Picture(shape, "popup");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes,
                         ::testing::Values(Shape{"phone_9x19_5", 1170, 2532}, Shape{"design_9x16", 1080, 1920},
                                           Shape{"tablet_3x4", 1536, 2048}, Shape{"monitor_16x9", 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenShapesSafeArea, APhonesNotchPushesTheHeaderAndTheBoardDownAndTheBoardStaysWhole) {
  const Shape shape{"phone_notch", 1170, 2532};
  const auto dataDir = FreshDataDir(shape.name);
  {
    ShapedRun run(shape, dataDir);
    run.h.Wait(2.2);
    if (run.rt.Find("Screens/ConsentDialog/Panel/Accept")) run.h.Press("Screens/ConsentDialog/Panel/Accept");
    run.h.Wait(3.0);
    ASSERT_EQ(run.rt.Dump()["scene"], "GameScene");
    const float headerTop = run.Bounds("Header").y, boardTop = run.Bounds("Game/Board/Board").y;
    ui::SetSafeArea({130, 90});  // what a notched phone's browser tells, in canvas units
    run.h.Frame();
    EXPECT_NEAR(run.Bounds("Header").y, headerTop + 130, 1.0f);
    EXPECT_GE(run.Bounds("Game/Board/Board").y, run.Bounds("Header").Bottom());
    EXPECT_GT(run.Bounds("Game/Board/Board").y, boardTop);
    EXPECT_LE(run.Bounds("Game/Board/Board").Bottom(), run.Screen().Bottom() - 90);
    // The bottom bar above the home bar, the item bar between it and the board.
    const Rect bar = run.Bounds("Game/NavBar");
    EXPECT_NEAR(bar.Bottom(), run.Screen().Bottom() - 90 - 8, 1.0f);
    EXPECT_GE(run.Bounds("Game/ItemInfo").y, run.Bounds("Game/Board/Board").Bottom() - 4);
    EXPECT_LE(run.Bounds("Game/ItemInfo").Bottom(), bar.y);
    run.Picture(shape, "board");
    // The order list fills the room between the header and the bottom bar.
    run.h.Press("Game/NavBar/Tasks");
    run.h.Wait(1.0);
    const Rect list = run.Bounds("Screens/TaskList");
    EXPECT_GE(list.y, run.Bounds("Header").Bottom());
    EXPECT_LT(list.y, run.Bounds("Header").Bottom() + 40);
    EXPECT_LE(list.Bottom(), bar.y);
    EXPECT_GT(list.Bottom(), bar.y - 40);
    run.Picture(shape, "tasks");
  }
  ui::SetSafeArea({});
  std::filesystem::remove_all(dataDir);
}

}  // namespace
}  // namespace plumbelle
