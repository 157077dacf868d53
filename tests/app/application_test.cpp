// The whole shell in-process on the real local backend and content: the loading count, the consent dialog
// of the first start, the game scene with its header, the energy countdown and the notices of the app.
#include "app/application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game_scene.h"
#include "app/system_links.h"
#include "build_settings.h"
#include "app/player_data_adapter.h"
#include "platform/prefs/file_preference_store.h"
#include "app/shell_fakes.h"
#include "support/temp_dir.h"
#include "board/board_attach.h"
#include "tasks/tasks_core.h"
#include "data/game_state.h"
#include "data/player_data.h"
#include "data/preference_helper.h"
#include "platform/analytics/event_log.h"
#include "platform/notify/local_notification_service.h"
#include "screens/consent_dialog.h"
#include "screens/main_screen_navigation_system.h"
#include "screens/navigation_system.h"

namespace plumbelle {
namespace {


// One run of the game: a headless runtime and the application on a data directory.
struct GameRun {
  // Starts the application at once, but no time has passed yet: a test must call Wait before it
  // can expect the count, the dialog or the game scene.
  explicit GameRun(const std::filesystem::path& dataDir) : app(env.rt, Options(dataDir)) {
    EXPECT_TRUE(app.Ok()) << app.Error();
    app.Start();
  }
  static AppOptions Options(const std::filesystem::path& dataDir) {
    AppOptions o;
    o.dataDir = dataDir;
    o.contentDir = PLUMBELLE_SOURCE_DIR "/content";
    o.assetDir = PLUMBELLE_BINARY_DIR "/assets";
    o.launchApps = false;
    // Only the economy part is switched on, and no board factory is set. The test that needs the
    // tracker's board adds the factory to these options itself.
    o.parts.economy = true;
    return o;
  }
  nlohmann::ordered_json Dump() { return env.rt.Dump(); }
  // Gives a marker for a path that is missing from the dump, so a test can tell a text that is not
  // shown from one that is empty.
  std::string Text(const std::string& path) {
    auto dump = Dump();
    return dump["texts"].contains(path) ? dump["texts"][path].get<std::string>() : "<not shown>";
  }
  // From the first start to the game scene: the loading time and the consent dialog.
  void ToGameScene() {
    // Two seconds cover the loading count and the opening of the consent dialog. On a data
    // directory where consent was given before, the dialog is not found and the press is skipped.
    env.h.Wait(2.0);
    if (env.rt.Find("Screens/ConsentDialog/Panel/Accept")) {
      env.h.Press("Screens/ConsentDialog/Panel/Accept");
      env.h.Wait(0.5);
    }
    // A failed ASSERT leaves only this helper, so the calling test still runs on after it.
    ASSERT_EQ(Dump()["scene"], "GameScene");
  }
  // The runtime must stay declared before the application, which is built on it; destruction then
  // runs the other way round and the application goes first.
  shelltest::HeadlessRuntime env;
  Application app;
};

class ApplicationTest : public ::testing::Test {
 protected:
  test::TempDir temp{"plumbelle_shell"};
  std::filesystem::path dataDir = temp / "data";  // not made yet: the game makes it
};

struct LoadingCase {
  double seconds;
  const char* text;
};

// GoogleTest finds this by its name and uses it to print the parameter. Without it the raw bytes
// of the struct would be shown.
void PrintTo(const LoadingCase& c, std::ostream* os) { *os << c.seconds << " s"; }

class LoadingCountTest : public ApplicationTest, public ::testing::WithParamInterface<LoadingCase> {};

TEST_P(LoadingCountTest, CountsToOneHundredPercentOverOnePointThreeSeconds) {
  GameRun run(dataDir);
  run.env.h.Wait(GetParam().seconds);
  EXPECT_EQ(run.Text("Progress/Number"), GetParam().text);
}

// The expected texts fit the share of 1.3 seconds cut down to whole tens: 1.0 s is about 76 %,
// shown as 70 %, and 0.1 s is about 7 %, shown as 0 %. The names use hundredths of a second
// because a test name may not contain a dot, so 0.65 becomes At65.
INSTANTIATE_TEST_SUITE_P(Times, LoadingCountTest,
                         ::testing::Values(LoadingCase{0.1, "0 %"}, LoadingCase{0.65, "50 %"},
                                           LoadingCase{1.0, "70 %"}, LoadingCase{1.3, "100 %"},
                                           LoadingCase{1.55, "100 %"}),
                         [](const auto& info) { return "At" + std::to_string(static_cast<int>(info.param.seconds * 100)); });

TEST_F(ApplicationTest, FirstStartWaitsTheMinimumTimeThenAsksForConsentOnceAndOpensTheGame) {
  GameRun run(dataDir);
  run.env.h.Wait(1.5);
  EXPECT_TRUE(run.app.GetPlayerData().IsDataReady());  // the data is long ready; the screen still waits
  EXPECT_EQ(run.Dump()["screens"], nlohmann::ordered_json::array());
  run.env.h.Wait(0.5);
  EXPECT_EQ(run.Dump()["screens"], nlohmann::ordered_json::array({ConsentDialog::kName}));
  EXPECT_EQ(run.Dump()["scene"], "LoadingScene");
  EXPECT_EQ(run.Text("Progress/Number"), "<not shown>");  // the finished count does not peek out behind it
  // The part after # picks one link inside the text. Following a link must not count as consent,
  // which is why the scene is checked again before Accept is pressed.
  run.env.h.Press("Screens/ConsentDialog/Panel/Text#terms");
  run.env.h.Press("Screens/ConsentDialog/Panel/Text#privacy");
  // The content's own pages (its "legal_pages" setting).
  const std::string pages = "file://" + std::filesystem::absolute(PLUMBELLE_SOURCE_DIR "/content/legal").lexically_normal().generic_string();
  EXPECT_EQ(run.app.Urls().Opened(), (std::vector<std::string>{pages + "/terms.html", pages + "/privacy.html"}));
  EXPECT_EQ(run.Dump()["scene"], "LoadingScene");
  run.env.h.Press("Screens/ConsentDialog/Panel/Accept");
  run.env.h.Wait(0.5);
  const auto dump = run.Dump();
  EXPECT_EQ(dump["scene"], "GameScene");
  EXPECT_EQ(dump["screens"], nlohmann::ordered_json::array());
  EXPECT_EQ(run.app.PreferenceStore().GetInt(ConsentDialog::kAcceptedKey), 1);
}

TEST_F(ApplicationTest, LaterStartsGoStraightToTheGame) {
  {
    // The block ends the first run, so the second one starts from what was left in the data
    // directory and not from a shared state in memory.
    GameRun first(dataDir);
    first.ToGameScene();
  }
  GameRun second(dataDir);
  second.env.h.Wait(1.7);
  EXPECT_EQ(second.Dump()["scene"], "GameScene");
  EXPECT_FALSE(second.env.rt.Find("Screens/ConsentDialog"));
}

TEST_F(ApplicationTest, GameSceneShowsTheHeaderAndTheEnergyCountdownTicks) {
  GameRun run(dataDir);
  run.ToGameScene();
  auto dump = run.Dump();
  for (const char* counter : {"level", "gems", "gold", "energy", "exp"}) EXPECT_TRUE(dump["counters"].contains(counter));
  EXPECT_EQ(run.Text("Header/Energy/Value"), std::to_string(dump["counters"]["energy"].get<int>()));
  EXPECT_EQ(run.Text("Header/Energy/Timer/Text"), "<not shown>");
  // The countdown is hidden until energy is spent. It starts from two minutes, so one second later
  // it reads 1m 59s, and after two more 1m 57s.
  run.app.PlayerDataView().GetCurrentState().DecrementEnergy(3);
  run.env.h.Wait(1.0);
  EXPECT_EQ(run.Text("Header/Energy/Timer/Text"), "1m 59s");
  run.env.h.Wait(2.0);
  EXPECT_EQ(run.Text("Header/Energy/Timer/Text"), "1m 57s");
  ASSERT_NE(run.app.CurrentGameScene(), nullptr);
  EXPECT_NE(run.env.rt.Find("Game/Board"), nullptr);
}

TEST_F(ApplicationTest, PauseSchedulesTheReturnNotificationsInTheDataDirectoryAndResumeClearsThem) {
  GameRun run(dataDir);
  run.ToGameScene();
  run.env.h.Pause();
  EXPECT_EQ(run.env.rt.TimeScale(), 0.0);
  ASSERT_EQ(run.app.Notifications().Scheduled().size(), 2u);
  // Looks for the file itself, because the list in memory alone would not show that the
  // notifications were stored.
  std::ifstream file(dataDir / LocalNotificationService::kFileName);
  ASSERT_TRUE(file.good());
  run.env.h.Resume();
  EXPECT_EQ(run.env.rt.TimeScale(), 1.0);
  EXPECT_TRUE(run.app.Notifications().Scheduled().empty());
}

TEST_F(ApplicationTest, DumpCarriesWhatATesterNeeds) {
  GameRun run(dataDir);
  run.ToGameScene();
  const auto dump = run.Dump();
  for (const char* key : {"counters", "board", "queue", "story", "tutorialStep", "screens", "texts"})
    EXPECT_TRUE(dump.contains(key)) << key;
  ASSERT_TRUE(dump["board"].is_object());
  EXPECT_EQ(dump["board"]["grid"].size(), 7u);
  EXPECT_EQ(dump["board"]["grid"][0].size(), 9u);
  EXPECT_EQ(dump["story"]["currentDay"]["id"], "1");
}

TEST_F(ApplicationTest, ExperienceBarOpensItsPopupThroughTheStack) {
  GameRun run(dataDir);
  run.ToGameScene();
  run.env.h.Press("Header/Exp/Button");
  run.env.h.Wait(0.4);
  EXPECT_EQ(run.Dump()["screens"], nlohmann::ordered_json::array({"ExpLevelPopup"}));
  run.env.h.Press("Screens/ExpLevelPopup/Panel/Cancel");
  run.env.h.Wait(0.4);
  EXPECT_EQ(run.Dump()["screens"], nlohmann::ordered_json::array());
}

TEST_F(ApplicationTest, ALevelUpOpensItsPopupAndGoesToTheEventLog) {
  GameRun run(dataDir);
  run.ToGameScene();
  // Changes the state directly, with no button involved: the popup and the analytics event must
  // both follow from the level change itself.
  run.app.PlayerDataView().GetCurrentState().IncrementLevel();
  run.env.h.Wait(0.4);
  EXPECT_EQ(run.Dump()["screens"], nlohmann::ordered_json::array({"LevelUpPopup"}));
  // The log is read while the application is still running, so the event must have reached the
  // file by now and not wait in a buffer for shutdown.
  std::ifstream log(dataDir / EventLog::kFileName);
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("engage.level.achieved"), std::string::npos);
}

TEST_F(ApplicationTest, TheSceneHandsItsBoardAndTheOrderTrackerFollowsItsMerges) {
  // Built by hand because GameRun has no way to pass a board factory.
  shelltest::HeadlessRuntime env;
  auto options = GameRun::Options(dataDir);
  options.boardFactory = CreateBoardAttachFactory();
  Application app(env.rt, options);
  app.Start();
  env.h.Wait(2.0);
  env.h.Press("Screens/ConsentDialog/Panel/Accept");
  env.h.Wait(0.5);
  SceneBoard* seen = app.CurrentGameScene()->Board();
  ASSERT_NE(seen, nullptr);
  // Compares addresses: the tracker must work on the player's own task state, not on a copy that
  // could drift from it.
  EXPECT_EQ(seen->tasks.State(), app.PlayerDataView().GetCurrentState().taskGameState.get());
  EXPECT_FALSE(seen->tasks.GetCurrentUnlockedTaskData().empty());
  // Scripts see the board as it is shown.
  EXPECT_FALSE(env.rt.Dump()["boardView"]["items"].empty());

  const auto& items = app.PlayerDataView().GetCurrentState().gameBoard->elements;
  ElementPtr item;
  // Takes the last item that fits, as the loop does not stop at the first. The level must be below
  // the maximum, or the merge would have no next level to produce.
  for (const auto& candidate : items)
    if (candidate->status == ElementStatus::enabled && !candidate->isBubble && !candidate->isSource &&
        candidate->level < candidate->maxLevel)
      item = candidate;
  ASSERT_TRUE(item);
  // Kept from before the merge, so the expected changes below do not depend on what merging does
  // to the item.
  const int level = item->level;
  // A twin beside it, dropped on it: both leave the count, the merged item joins it.
  const ElementInfoPtr entry = app.PlayerDataView().GetCurrentGameSettings().FindInfoWithKeyLevel(item->key, level);
  ASSERT_TRUE(entry);
  const CellIndex free = seen->mergeCore.FindNearestEmptyPos({item->xIndex, item->yIndex});
  const ElementPtr twin = seen->mergeCore.SpawnElementWithStatus(*entry, free.x, free.y, ElementStatus::enabled,
                                                                 SpawnSourceType::FromNowhere);
  ASSERT_TRUE(twin);
  // Listening begins after the twin is placed, so its own arrival on the board is not among the
  // changes heard.
  std::vector<BoardChange> heard;
  auto listening = seen->tasks.OnBoardChange.Subscribe([&](const BoardChange& c) {
    if (c.requirement.elementKey == item->key) heard.push_back(c);  // not the experience item a high merge places
  });
  app.Preferences().Tutorial().SaveTutorFinished();  // any two equal items merge now, not only the scripted ones
  ASSERT_EQ(seen->mergeCore.MergeElements(twin, item, 0), MergeResult::success);
  // Each of the two items is reported on its own with a count of 1, before the result. For two
  // items of level 2 that means level 2 consumed twice, then level 3 spawned once.
  EXPECT_EQ(heard, (std::vector<BoardChange>{{StateChange::Consumed, {item->key, level, 1}},
                                             {StateChange::Consumed, {item->key, level, 1}},
                                             {StateChange::Spawned, {item->key, level + 1, 1}}}));
  // The listener refers to local variables, while the board it listens to belongs to the
  // application, which lives longer than they do.
  listening.Dispose();
}

TEST_F(ApplicationTest, AnUnusableDataDirectoryIsReported) {
  std::filesystem::create_directories(dataDir.parent_path());
  // The stream is a temporary and closes at the end of this statement, so the file is in place
  // before the application tries to use the path as a directory.
  std::ofstream(dataDir.string()) << "a file, not a folder";
  shelltest::HeadlessRuntime env;
  // Not a GameRun, whose constructor expects Ok(). The failure is reported through Ok() and
  // Error(), and the message must name the path.
  Application app(env.rt, GameRun::Options(dataDir));
  EXPECT_FALSE(app.Ok());
  EXPECT_NE(app.Error().find(dataDir.string()), std::string::npos);
  std::filesystem::remove(dataDir);
}

}  // namespace
}  // namespace plumbelle
