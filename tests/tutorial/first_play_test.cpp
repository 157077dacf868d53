// The first play on the real game: a fresh data folder, the real first board and rules, the tutorial part in
// the game scene. The player follows the arrow; every guide points at two equal items, the steps go in order
// and the overlay shows on screen (pictures in <build>/screenshots/tutorial_*.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/application.h"
#include "app/shell_fakes.h"
#include "board/board_attach.h"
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
  EXPECT_EQ(Dump()["screens"], nlohmann::ordered_json::array());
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
}

}  // namespace
}  // namespace plumbelle
