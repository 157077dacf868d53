// The first play's pieces put together on a small scene of real nodes: the popup opens through the opener,
// the task button appears with the second merge, the dump tells what the arrow shows and the gesture a
// player following it makes.
#include "tutorial/tutorial_scene.h"

#include <gtest/gtest.h>

#include "data/game_state.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "data/shared_values.h"
#include "engine/rx/scheduler.h"
#include "engine/time/clock.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/render_list.h"
#include "screens/navigation_system.h"
#include "screens/scene_screens.h"
#include "screens/screen_opener.h"
#include "tutorial/tutorial_test_support.h"

namespace plumbelle {
namespace {

using tutorialtest::ItemAt;

// Joins the scene to real nodes, preferences and navigation. Only the board's signals, the dialog
// and the saving are replaced by members the tests can drive or read.
class SmallScene : public ::testing::Test {
 protected:
  SmallScene() : preferences(store, clock, scheduler, shared) {
    root->SetAnchors({0, 0}, {0, 0}).SetPivot({0, 0}).SetSize({1080, 1920});
    board = root->AddChild<ui::Node>("Board");
    board->Place(ui::Anchor::TopLeft, {0, 230}, {1080, 1420});
    // Starts at 1650, where the board ends, and the task button follows at 1780. These are the two
    // parts the scene hides from a new player.
    infoPanel = root->AddChild<ui::Image>("ItemInfo");
    infoPanel->Place(ui::Anchor::TopLeft, {0, 1650}, {1080, 120});
    taskButton = root->AddChild<ui::Button>("Tasks");
    taskButton->Place(ui::Anchor::TopLeft, {420, 1780}, {240, 130});
    screens = root->AddChild<ui::Node>("Screens");
    screens->Stretch();
    opener.SetNavigation(&navigation);
  }

  // The first seven links are set in order by position, the others by name. The callbacks hold
  // this fixture, so a scene built from them must be destroyed before it; the tests keep theirs as
  // locals.
  TutorialSceneLinks Links() {
    TutorialSceneLinks links{shared.tutorialStep,
                             preferences.Tutorial(),
                             [this]() -> GameState& { return state; },
                             [this] { ++saves; },
                             [this](const std::string& e) { events.push_back(e); },
                             *screens,
                             opener};
    // Cell (3, 1) gives (540, 1420). The link's result is optional, so the value is wrapped even
    // though this board has a place for any cell.
    links.cellPosition = [](int x, int y) { return std::optional<Vec2>(Vec2{90.0f + 150 * x, 1570.0f - 150 * y}); };
    links.boardRect = [this] { return std::optional<Rect>(CanvasBounds(*board)); };
    links.hitTest = [this](Vec2 p) {
      std::vector<const ui::Node*> nodes;
      for (const auto& hit : ui::HitTestAll(*root, p)) nodes.push_back(hit.node);
      return nodes;
    };
    // Returning true says that a dialog is open, which makes the tutorial wait until a test calls
    // closeDialog.
    links.showFirstBakeryScene = [this](std::function<void()> onClosed) {
      closeDialog = std::move(onClosed);
      return true;
    };
    links.taskButton = [this] { return taskButton; };
    links.infoPanel = [this] { return infoPanel; };
    links.merges = rx::Sink{merges};
    links.spawns = rx::Sink{spawns};
    return links;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      tweens.Update(1.0 / 60);
      ui::Node::UpdateTree(*root, 1.0 / 60);
    }
  }

  tween::TweenManager tweens;
  tween::TweenManager::ScopedCurrent current{tweens};
  FakeClock clock;
  rx::Scheduler scheduler;
  MemoryPreferenceStore store;
  SharedValues shared;
  // Built from the store, clock, scheduler and shared values, so those must stay declared above
  // it: members are initialized in the order of declaration, not in that of the initializer list.
  PreferenceHelper preferences;
  GameState state;
  NavigationSystem navigation;
  ScreenOpener opener;
  std::shared_ptr<ui::Node> root = std::make_shared<ui::Node>("Canvas");
  ui::Node* board;
  ui::Image* infoPanel;
  ui::Button* taskButton;
  ui::Node* screens;
  std::function<void()> closeDialog;
  std::vector<std::string> events;
  int saves = 0;
  // The board's merges and spawns, raised here as the merge engine would.
  rx::Signal<MergedElement> merges;
  rx::Signal<ElementPtr> spawns;
};

TEST_F(SmallScene, ANewPlayerSeesThePopupThenTheMergesWithTheTaskButtonAppearingOnTheWay) {
  TutorialScene scene(Links());
  // The data comes before the board, and both come before the first step is raised, so the scene
  // is set up when the step's listeners run.
  scene.OnDataReady();
  scene.OnBoardStarted();
  EXPECT_NE(opener.Find<screen::Tutorial>(), nullptr) << "the popup is the scene's tutorial screen";
  EXPECT_EQ(taskButton->Group().Alpha(), 0.0f);
  // Transparency alone would leave an invisible button that still takes taps, so the scene has to
  // switch off its raycasts as well.
  EXPECT_FALSE(taskButton->Group().BlocksRaycasts());
  EXPECT_EQ(infoPanel->Group().Alpha(), 0.0f);

  // Forces a notification, so listeners run even if the property already holds this value.
  shared.tutorialStep.SetValueAndForceNotify(1);
  scene.Tutor().ShowInitialPopup();
  Frames(30);
  EXPECT_EQ(navigation.GetNavigationPeek(), opener.Find<screen::Tutorial>());
  shared.tutorialStep.SetValueAndForceNotify(2);  // the popup's button
  // Set only if step 2 made the scene ask for the bakery dialog; calling an empty function would
  // throw.
  ASSERT_TRUE(closeDialog);
  closeDialog();
  EXPECT_EQ(scene.Dump()["arrow"]["shows"], "merge");
  EXPECT_EQ(scene.Dump()["arrow"]["from"], nlohmann::json::array({2, 1}));
  EXPECT_EQ(scene.Dump()["arrow"]["to"], nlohmann::json::array({3, 1}));
  EXPECT_EQ(scene.Dump()["mode"], "merging");
  const auto gesture = scene.ArrowGesture();
  EXPECT_EQ(gesture.kind, TutorialScene::Gesture::Kind::drag);
  EXPECT_EQ(gesture.from, (CellIndex{2, 1}));
  EXPECT_EQ(gesture.to, (CellIndex{3, 1}));

  merges.OnNext({ItemAt(3, 1)});
  EXPECT_EQ(shared.tutorialStep.Value(), 4);
  EXPECT_EQ(taskButton->Group().Alpha(), 1.0f) << "the task button comes with the second merge";
  EXPECT_EQ(infoPanel->Group().Alpha(), 0.0f);
  // Step 4 becomes 8 through four events: these two merges, the spawn and the last merge. Each
  // must hit the cell its guide waits for, so their order and cells cannot be changed freely.
  merges.OnNext({ItemAt(4, 1)});
  merges.OnNext({ItemAt(3, 0)});
  EXPECT_EQ(scene.ArrowGesture().kind, TutorialScene::Gesture::Kind::tapCell);
  EXPECT_EQ(scene.Dump()["arrow"]["shows"], "tap");
  spawns.OnNext(ItemAt(3, 1));
  merges.OnNext({ItemAt(2, 0)});
  EXPECT_EQ(shared.tutorialStep.Value(), 8);
  EXPECT_EQ(infoPanel->Group().Alpha(), 1.0f) << "the info panel is solid once the merges are done";
  EXPECT_EQ(scene.Dump()["mode"], "highlight");
  EXPECT_EQ(scene.Dump()["highlighted"], "Tasks");
  const auto tap = scene.ArrowGesture();
  // Stops here on a wrong kind, because the point means something only for a tap. The button's
  // centre is (420 + 120, 1780 + 65), that is (540, 1845).
  ASSERT_EQ(tap.kind, TutorialScene::Gesture::Kind::tap);
  EXPECT_EQ(tap.point, taskButton->CanvasCenter());
  EXPECT_EQ(scene.Dump()["arrow"]["shows"], "point");

  // While its button is off screen the pointing arrow waits unseen: nothing to follow, no point to tap.
  taskButton->SetActive(false);
  // No frame has run since the button was hidden, so the dump has to look at the button when asked
  // and not at a state kept from the last frame.
  EXPECT_TRUE(scene.Dump()["arrow"].is_null()) << scene.Dump()["arrow"];
  EXPECT_EQ(scene.ArrowGesture().kind, TutorialScene::Gesture::Kind::none);
  taskButton->SetActive(true);
  EXPECT_EQ(scene.Dump()["arrow"]["at"],
            nlohmann::json::array({taskButton->CanvasCenter().x, taskButton->CanvasCenter().y}));
}

TEST_F(SmallScene, APlayerPastTheTutorialSeesEverythingUnderTheBoardAtOnce) {
  // Saved before the scene exists, so that OnDataReady already finds a finished tutorial and shows
  // both parts without any step being raised.
  preferences.Tutorial().SaveTutorFinished();
  TutorialScene scene(Links());
  scene.OnDataReady();
  EXPECT_EQ(taskButton->Group().Alpha(), 1.0f);
  EXPECT_TRUE(taskButton->Group().BlocksRaycasts());
  EXPECT_EQ(infoPanel->Group().Alpha(), 1.0f);
  EXPECT_EQ(scene.Dump()["mode"], "off");
  EXPECT_TRUE(scene.Dump()["arrow"].is_null());
}

}  // namespace
}  // namespace plumbelle
