// The first play on the real game: a fresh data folder, the real first board and rules, the tutorial part in
// the game scene. The player follows the arrow; every guide points at two equal items, the steps go in order
// and the overlay shows on screen (pictures in <build>/screenshots/tutorial_<width>x<height>_*.png, 540 x 960 and
// 1080 x 1920).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/application.h"
#include "app/shell_fakes.h"
#include "engine/runtime/harness.h"
#include "board/board_attach.h"
#include "board/item_info_bar_view.h"
#include "tasks/view/story_screens.h"
#include "tutorial/tutor_overlay_view.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;

// A folder of its own: two checkouts may run this test at the same time.
fs::path UniqueDataDir() {
  std::random_device seed;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::temp_directory_path() / ("plumbelle_tutorial_" + std::string(info->name()) + "_" +
                                                    std::to_string(seed()) + std::to_string(seed()));
  fs::create_directories(dir);
  return dir;
}

// The size the screenshots are drawn at (the canvas is 1080 x 1920 whatever the screen).
struct ShotSize {
  int width, height;
};
std::string Name(ShotSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }
void PrintTo(const ShotSize& size, std::ostream* os) { *os << Name(size); }

struct TutorialGameRun {
  TutorialGameRun(const fs::path& dir, ShotSize size) : rt(Config(size)), h(rt), app(rt, Options(dir)) { app.Start(); }
  static runtime::RuntimeConfig Config(ShotSize size) {
    auto config = shelltest::HeadlessRuntime::Config();
    config.screenshotWidth = size.width;
    config.screenshotHeight = size.height;
    return config;
  }
  static AppOptions Options(const fs::path& dir) {
    AppOptions o;
    o.dataDir = dir;
    o.contentDir = PLUMBELLE_SOURCE_DIR "/content";
    o.assetDir = PLUMBELLE_BINARY_DIR "/assets";
    o.launchApps = false;
    o.boardFactory = CreateBoardAttachFactory();
    o.parts = {.economy = true, .orders = true, .tutorial = true};
    return o;
  }
  runtime::Runtime rt;
  runtime::Harness h;
  Application app;
};

class FirstPlayOnTheRealBoard : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  ~FirstPlayOnTheRealBoard() override {
    run.reset();
    fs::remove_all(dataDir);
  }
  // The game is left (everything a way out saves is saved) and started again on the same data.
  void Restart() {
    run.reset();
    run = std::make_unique<TutorialGameRun>(dataDir, shotSize);
  }
  runtime::Harness& H() { return run->h; }
  nlohmann::ordered_json Dump() { return run->rt.Dump(); }
  nlohmann::ordered_json Tutorial() { return Dump()["tutorial"]; }
  int Step() { return Tutorial()["step"].get<int>(); }
  void ToGameScene() {
    H().Wait(2.0);
    if (run->rt.Find("Screens/ConsentDialog/Panel/Accept")) H().Press("Screens/ConsentDialog/Panel/Accept");
    H().Wait(1.5);
    ASSERT_EQ(Dump()["scene"], "GameScene");
  }
  // "Family:level" of the item in a cell, "" for none.
  std::string ItemIn(int x, int y) {
    const auto dump = Dump();
    for (const auto& e : dump["board"]["elements"])
      if (e["xIndex"] == x && e["yIndex"] == y)
        return std::to_string(e["key"].get<int>()) + ":" + std::to_string(e["level"].get<int>());
    return "";
  }
  static const ui::Node* Descendant(const ui::Node& node, std::string_view name) {
    for (const auto& child : node.Children()) {
      if (child->Name() == name) return child.get();
      if (const auto* found = Descendant(*child, name)) return found;
    }
    return nullptr;
  }
  void ExpectTheArrowLeavesTheItemBarReadable(int step) {
    const auto* overlay = Descendant(run->rt.UiRoot(), TutorOverlayView::kName);
    const auto* bar = Descendant(run->rt.UiRoot(), ItemInfoBarView::kName);
    ASSERT_TRUE(overlay && bar) << step;
    const auto* arrow = overlay->FindByPath("Arrow/Bob/Turn/Picture");
    ASSERT_TRUE(arrow && arrow->ActiveInHierarchy()) << "step " << step << " shows no arrow";
    const Rect a = CanvasBounds(*arrow);
    for (const char* text : {"Item/Title", "Item/Description"}) {
      const auto* label = bar->FindByPath(text);
      ASSERT_TRUE(label) << text;
      const Rect t = CanvasBounds(*label);
      const bool overlap = a.x < t.Right() && t.x < a.Right() && a.y < t.Bottom() && t.y < a.Bottom();
      EXPECT_FALSE(overlap) << "step " << step << ": the arrow covers the item bar's " << text;
    }
  }
  bool Shows(const std::string& screen) {
    const auto dump = Dump();
    for (const auto& name : dump["screens"])
      if (name == screen) return true;
    return false;
  }
  // The next order's panel is as tall as what it shows: no more than a button's height between the lowest
  // bubble (or the order) and the skip button, nothing of it below the button's top.
  void ExpectTheNextOrderPanelHasNoEmptyBand() {
    const auto* panel = Descendant(run->rt.UiRoot(), NextTaskPopup::kName);
    ASSERT_TRUE(panel);
    const auto* skip = panel->FindByPath("Panel/Skip");
    ASSERT_TRUE(skip);
    float lowest = 0;
    for (const char* part : {"Left1", "Right1", "Left2", "Right2", "Order"}) {
      const auto* node = panel->FindByPath(std::string("Panel/") + part);
      if (node && node->ActiveInHierarchy()) lowest = std::max(lowest, CanvasBounds(*node).Bottom());
    }
    const Rect button = CanvasBounds(*skip);
    EXPECT_GT(lowest, 0.0f) << "the next order's popup shows nothing";
    EXPECT_LE(lowest, button.y) << "the next order's popup runs into its buttons";
    EXPECT_LT(button.y - lowest, button.h) << "an empty band above the next order's buttons";
  }
  // Taps through the story popups on top (the dialog's lines, the next order's introduction) until none is up;
  // the rewards popup goes by itself.
  void TapThroughStory() {
    for (int i = 0; i < 40 && (Shows("BakeryDialog") || Shows("NextTaskPopup") || Shows("RewardsPopup")); ++i) {
      if (Shows("NextTaskPopup")) ExpectTheNextOrderPanelHasNoEmptyBand();
      if (!Shows("RewardsPopup")) H().Tap(540, 1000);
      H().Wait(0.5);
    }
    EXPECT_FALSE(Shows("BakeryDialog") || Shows("NextTaskPopup") || Shows("RewardsPopup"));
  }
  // The tap on the button the arrow points at, as a finger would make it.
  void TapHighlighted() {
    const auto tutorial = Tutorial();
    ASSERT_EQ(tutorial["mode"], "highlight");
    ASSERT_TRUE(tutorial["arrow"].is_object()) << "the arrow is not shown";
    ui::Node* button = run->rt.Find(tutorial["highlighted"].get<std::string>());
    ASSERT_NE(button, nullptr) << tutorial["highlighted"];
    H().Tap(button->CanvasCenter());
  }
  // Drags a free item onto an equal one (locked or not), as a player looking for the next bake would.
  bool MergeOnePair() {
    const auto dump = Dump();
    const auto& items = dump["board"]["elements"];
    for (const auto& a : items) {
      if (a["isSource"] || a["status"] != 0 || a["isBubble"] || a["level"] >= a["maxLevel"]) continue;
      for (const auto& b : items) {
        if (&a == &b || b["isSource"] || b["status"] == 2 || b["isBubble"]) continue;
        if (a["key"] != b["key"] || a["level"] != b["level"]) continue;
        H().DragCell(a["xIndex"], a["yIndex"], b["xIndex"], b["yIndex"], 0.5);
        return true;
      }
    }
    return false;
  }
  void Shot(const std::string& name) {
    if (!shots) return;
    const fs::path out = fs::path(PLUMBELLE_BINARY_DIR) / "screenshots";
    fs::create_directories(out);
    EXPECT_TRUE(H().Screenshot((out / ("tutorial_" + Name(shotSize) + "_" + name + ".png")).string())) << name;
  }
  static std::string Two(int step) { return (step < 10 ? "0" : "") + std::to_string(step); }

  // Does what the step asks of a player, following the arrow, and checks the step moved on.
  void Advance() {
    const int step = Step();
    switch (step) {
      case 1:
        EXPECT_TRUE(Shows("TutorialPopUp"));
        EXPECT_EQ(Dump()["counters"]["energy"], 100);
        Shot("01_welcome");
        H().Tap(540, 960);
        H().Wait(0.5);
        Shot("01_help_her");
        H().Press("Screens/TutorialPopUp/Panel/HelpPanel/HelpHer");
        H().Wait(1.0);
        break;
      case 2:
        EXPECT_TRUE(Shows("BakeryDialog"));
        Shot("02_dialog");
        TapThroughStory();
        break;
      case 3: case 4: case 5: case 6: case 7: {
        const auto arrow = Tutorial()["arrow"];
        ASSERT_TRUE(arrow.is_object()) << "step " << step << " shows no arrow";
        EXPECT_EQ(Tutorial()["mode"], "merging") << step;
        const int fx = arrow["from"][0], fy = arrow["from"][1], tx = arrow["to"][0], ty = arrow["to"][1];
        Shot(Two(step) + "_" + arrow["shows"].get<std::string>());
        if (arrow["shows"] == "merge") {
          EXPECT_NE(ItemIn(fx, fy), "") << "step " << step;
          EXPECT_EQ(ItemIn(fx, fy), ItemIn(tx, ty)) << "step " << step << " merges unlike items";
          H().DragCell(fx, fy, tx, ty, 0.5);
        } else {
          ASSERT_EQ(arrow["shows"], "tap") << step;
          H().TapCell(tx, ty);
        }
        H().Wait(0.6);
        break;
      }
      case 8: case 12:
        if (step == 12) H().Wait(2.0);  // the merge word
        Shot(Two(step) + "_task_button");
        ExpectTheArrowLeavesTheItemBarReadable(step);
        TapHighlighted();
        H().Wait(1.0);
        EXPECT_TRUE(Shows("TaskList"));
        break;
      case 9: case 13:
        Shot(Two(step) + "_hand_in");
        TapHighlighted();
        H().Wait(0.3);
        break;
      case 10: case 14:
        TapThroughStory();
        H().Wait(1.0);
        Shot(Two(step) + "_back_to_board");
        TapHighlighted();
        H().Wait(1.0);
        EXPECT_FALSE(Shows("TaskList"));
        break;
      case 11:
        // Free play: bake at the oven and merge what matches until an item of the second order arrives.
        EXPECT_EQ(Tutorial()["mode"], "off");
        for (int tap = 0; tap < 40 && Step() == 11; ++tap) {
          H().TapCell(3, 0);
          H().Wait(0.6);
          while (Step() == 11 && MergeOnePair()) H().Wait(0.6);
        }
        break;
      default: FAIL() << "nothing to do at step " << step;
    }
    ASSERT_GT(Step(), step) << "step " << step << " did not end";
  }

  fs::path dataDir = UniqueDataDir();
  ShotSize shotSize{540, 960};
  std::unique_ptr<TutorialGameRun> run;
  bool shots = true;
};

// The whole first play with its pictures, on a small and on a full-size phone screen.
class FirstPlayOnAScreen : public FirstPlayOnTheRealBoard, public ::testing::WithParamInterface<ShotSize> {
 protected:
  FirstPlayOnAScreen() { shotSize = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Sizes, FirstPlayOnAScreen, ::testing::Values(ShotSize{540, 960}, ShotSize{1080, 1920}),
                         [](const auto& info) { return Name(info.param); });

TEST_P(FirstPlayOnAScreen, TheArrowLeadsFromTheWelcomeToTheSecondHandIn) {
  ToGameScene();
  std::vector<int> steps{Step()};
  while (Step() < 15 && !HasFatalFailure()) {
    Advance();
    steps.push_back(Step());
    if (Step() == 11) {
      EXPECT_TRUE(Tutorial()["finished"].get<bool>());
      EXPECT_EQ(Dump()["story"]["currentTasks"], nlohmann::ordered_json::array({"Task2"}));
      EXPECT_EQ(Dump()["counters"]["energy"], 99) << "the tutorial's source tap costs its point, nothing more";
    }
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(Tutorial()["mode"], "off");
  EXPECT_EQ(Dump()["story"]["currentCompleted"], 2);
  Shot("15_done");
  // A later start does not show the tutorial again.
  Restart();
  ToGameScene();
  EXPECT_EQ(Step(), 15);
  EXPECT_FALSE(Shows("TutorialPopUp"));
}

// A script presses the one button the tutorial lets through, by its path, and nothing else under the overlay.
TEST_F(FirstPlayOnTheRealBoard, PressReachesTheHighlightedButtonAndNoOtherUnderTheOverlay) {
  shots = false;
  ToGameScene();
  while (Step() < 8 && !HasFatalFailure()) Advance();
  ASSERT_EQ(Step(), 8);
  const auto refused = [&](const std::string& path) {
    try {
      H().Press(path);
    } catch (const runtime::HarnessError& e) {
      return std::string(e.what()).find("covered by") != std::string::npos;
    }
    return false;
  };
  struct Case {
    int step;
    const char* button;  // the one the arrow points at
    const char* other;   // one beside it, under the overlay
  };
  const Case cases[] = {
      {8, "Game/NavBar/Tasks", "Game/NavBar/Shop"},
      {9, "Screens/TaskList/Panel/Cards/Content/Valery/Unlocked/Complete", "Screens/TaskList/Panel/ToGameBoard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_EQ(Step(), c.step);
    EXPECT_EQ(Tutorial()["highlighted"], c.button);
    EXPECT_TRUE(refused(c.other)) << c.other << " answered a press under the overlay";
    EXPECT_EQ(Step(), c.step);
    H().Press(c.button);
    H().Wait(1.0);
    EXPECT_GT(Step(), c.step) << "the press did not reach " << c.button;
  }
}

// Left at a step and started again: before the finish the tutorial starts over on the first board and can
// still be played to its end; after it the player stays past it.
TEST_F(FirstPlayOnTheRealBoard, ATutorialLeftAtAnyStepRestartsAsItShouldAndCanBeFinished) {
  shots = false;
  for (int leftAt : {2, 6, 9, 10, 12}) {
    SCOPED_TRACE("left at step " + std::to_string(leftAt));
    run.reset();
    fs::remove_all(dataDir);
    Restart();
    ToGameScene();
    while (Step() < leftAt && !HasFatalFailure()) Advance();
    if (HasFatalFailure()) return;
    Restart();
    ToGameScene();
    if (leftAt <= 10) {
      EXPECT_EQ(Step(), 1);
      EXPECT_TRUE(Shows("TutorialPopUp"));
      EXPECT_EQ(Dump()["story"]["currentCompleted"], 0);
      while (Step() < 11 && !HasFatalFailure()) Advance();
      EXPECT_TRUE(Tutorial()["finished"].get<bool>());
    } else {
      EXPECT_EQ(Step(), 15) << "the first hand-in is saved: the player is past the tutorial";
      EXPECT_FALSE(Shows("TutorialPopUp"));
      EXPECT_EQ(Tutorial()["mode"], "off");
    }
  }
}

}  // namespace
}  // namespace plumbelle
