// The first play on the real game: a fresh data folder, the real first board and rules, the tutorial part in
// the game scene. The player follows the arrow; every guide points at two equal items, the steps go in order
// and the overlay shows on screen (pictures in <build>/screenshots/tutorial_*.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/application.h"
#include "app/shell_fakes.h"
#include "board/board_attach.h"
#include "tasks/view/orders_part.h"
#include "tutorial/tutorial_part.h"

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

class FirstPlayOnTheRealBoard : public ::testing::Test {
 protected:
  FirstPlayOnTheRealBoard() : app(env.rt, Options(dataDir)) { app.Start(); }
  ~FirstPlayOnTheRealBoard() override { fs::remove_all(dataDir); }
  static AppOptions Options(const fs::path& dir) {
    AppOptions o;
    o.dataDir = dir;
    o.contentDir = PLUMBELLE_SOURCE_DIR "/content";
    o.assetDir = PLUMBELLE_BINARY_DIR "/assets";
    o.launchApps = false;
    o.boardFactory = CreateBoardAttachFactory(o.contentDir);
    o.sceneParts.push_back(CreateOrdersPart());
    o.sceneParts.push_back(CreateTutorialPart());
    return o;
  }
  nlohmann::ordered_json Dump() { return env.rt.Dump(); }
  nlohmann::ordered_json Tutorial() { return Dump()["tutorial"]; }
  // "Family:level" of the item in a cell, "" for none.
  std::string ItemIn(int x, int y) {
    const auto dump = Dump();
    for (const auto& e : dump["board"]["elements"])
      if (e["xIndex"] == x && e["yIndex"] == y) return std::to_string(e["key"].get<int>()) + ":" + std::to_string(e["level"].get<int>());
    return "";
  }
  bool Shows(const std::string& screen) {
    const auto dump = Dump();
    for (const auto& name : dump["screens"])
      if (name == screen) return true;
    return false;
  }
  // Taps through the story popups on top (the dialog's lines, the next order's introduction) until none is up;
  // the rewards popup goes by itself.
  void TapThroughStory() {
    for (int i = 0; i < 40 && (Shows("BakeryDialog") || Shows("NextTaskPopup") || Shows("RewardsPopup")); ++i) {
      if (!Shows("RewardsPopup")) env.h.Tap(540, 1000);
      env.h.Wait(0.5);
    }
    EXPECT_FALSE(Shows("BakeryDialog") || Shows("NextTaskPopup") || Shows("RewardsPopup"));
  }
  // The tap on the button the arrow points at, as a finger would make it.
  void TapHighlighted() {
    const auto tutorial = Tutorial();
    ASSERT_EQ(tutorial["mode"], "highlight");
    ASSERT_TRUE(tutorial["arrow"].is_object()) << "the arrow is not shown";
    ui::Node* button = env.rt.Find(tutorial["highlighted"].get<std::string>());
    ASSERT_NE(button, nullptr) << tutorial["highlighted"];
    env.h.Tap(button->CanvasCenter());
  }
  void Shot(const std::string& name) {
    const fs::path out = fs::path(PLUMBELLE_BINARY_DIR) / "screenshots";
    fs::create_directories(out);
    EXPECT_TRUE(env.h.Screenshot((out / ("tutorial_" + name + ".png")).string())) << name;
  }

  fs::path dataDir = UniqueDataDir();
  shelltest::HeadlessRuntime env;
  Application app;
};

TEST_F(FirstPlayOnTheRealBoard, TheArrowLeadsThroughTheMergesAndTheTapOnTheSource) {
  env.h.Wait(2.0);
  env.h.Press("Screens/ConsentDialog/Panel/Accept");
  env.h.Wait(1.5);
  ASSERT_EQ(Dump()["scene"], "GameScene");
  EXPECT_EQ(Tutorial()["step"], 1);
  EXPECT_EQ(Dump()["screens"], nlohmann::ordered_json::array({"TutorialPopUp"}));
  EXPECT_EQ(Dump()["counters"]["energy"], 100);
  Shot("01_welcome");
  env.h.Tap(540, 960);
  env.h.Wait(0.5);
  Shot("01_help_her");
  env.h.Press("Screens/TutorialPopUp/Panel/HelpPanel/HelpHer");
  env.h.Wait(1.0);
  EXPECT_EQ(Tutorial()["step"], 2);
  EXPECT_TRUE(Shows("BakeryDialog"));
  Shot("02_dialog");
  TapThroughStory();
  ASSERT_EQ(Tutorial()["step"], 3);

  for (int step = 3; step <= 7; ++step) {
    const auto arrow = Tutorial()["arrow"];
    ASSERT_TRUE(arrow.is_object()) << "step " << step << " shows no arrow";
    EXPECT_EQ(Tutorial()["mode"], "merging") << step;
    const int fx = arrow["from"][0], fy = arrow["from"][1], tx = arrow["to"][0], ty = arrow["to"][1];
    Shot("0" + std::to_string(step) + "_" + arrow["shows"].get<std::string>());
    if (arrow["shows"] == "merge") {
      EXPECT_NE(ItemIn(fx, fy), "") << "step " << step;
      EXPECT_EQ(ItemIn(fx, fy), ItemIn(tx, ty)) << "step " << step << " merges unlike items";
      env.h.DragCell(fx, fy, tx, ty, 0.5);
    } else {
      ASSERT_EQ(arrow["shows"], "tap") << step;
      env.h.TapCell(tx, ty);
    }
    env.h.Wait(0.6);
    EXPECT_EQ(Tutorial()["step"], step + 1) << "the guide of step " << step << " did not end";
  }
  EXPECT_EQ(Dump()["counters"]["energy"], 99) << "the tutorial's source tap costs its point, nothing more";

  // The task button, the card's hand-in, the way back.
  ASSERT_EQ(Tutorial()["step"], 8);
  Shot("08_task_button");
  TapHighlighted();
  env.h.Wait(1.0);
  ASSERT_EQ(Tutorial()["step"], 9);
  EXPECT_TRUE(Shows("TaskList"));
  Shot("09_hand_in");
  TapHighlighted();
  env.h.Wait(0.3);
  ASSERT_EQ(Tutorial()["step"], 10);
  TapThroughStory();
  env.h.Wait(1.0);
  Shot("10_back_to_board");
  TapHighlighted();
  env.h.Wait(1.0);
  EXPECT_EQ(Tutorial()["step"], 11);
  EXPECT_TRUE(Tutorial()["finished"].get<bool>());
  EXPECT_EQ(Tutorial()["mode"], "off");
  EXPECT_FALSE(Shows("TaskList"));
  EXPECT_EQ(Dump()["story"]["currentTasks"], nlohmann::ordered_json::array({"Task2"}));
}

}  // namespace
}  // namespace plumbelle
