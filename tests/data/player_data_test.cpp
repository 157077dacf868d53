/*
 * Runs the player service from login to saving inside a StartupRig, whose backend calls can be
 * delayed, failed and recorded. Start sets the chain off, and Frames and RunSeconds let answers
 * and timers come in; data ready is raised once both the content and the story have arrived. Hooks
 * and failures are set before Start when they concern the start-up. Tests that count writes take
 * the number first and compare against it, because a new player's state is already written at
 * login. The later groups prepare a state and call one method: energy earned while away, the level
 * check, and the picture lookups.
 */
#include "data/player_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "data_test_support.h"
#include "engine/log/log.h"

namespace plumbelle {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;
using namespace plumbelle::testing;

class PlayerDataTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so no test sees the service or the save
  // of another.
  StartupRig rig;
};

// ---- The start-up chain ----

TEST_F(PlayerDataTest, StartUpLogsInLoadsContentAndStoryThenRaisesDataReady) {
  std::vector<bool> readiness;
  std::string analyticsUser;
  // Set before Start, because the chain calls it as soon as the login is answered.
  rig.hooks.SetUserIdFromBackend = [&](const std::string& id) { analyticsUser = id; };
  rig.Start();
  auto subscription = rig.player->SubscribeDataReady([&](bool ready) { readiness.push_back(ready); });
  int remoteConfigFired = 0;
  auto remote = rig.player->remoteConfigReady.Subscribe([&](bool) { ++remoteConfigFired; });
  rig.Frames(20);

  // A new subscriber is told the current value at once, which is the leading false. The true that
  // follows is the real change, and it must come only once.
  EXPECT_THAT(readiness, ElementsAre(false, true));
  EXPECT_EQ(remoteConfigFired, 1);
  EXPECT_EQ(rig.player->CustomId(), "device-1Linux");
  // Outside services know the player by the backend's id, never by the login credential.
  EXPECT_EQ(analyticsUser, rig.player->PlayerId());
  EXPECT_FALSE(rig.player->PlayerId().empty());

  GameSettings& settings = rig.player->GetCurrentGameSettings();
  ASSERT_EQ(settings.elementInfos.size(), 7u);
  EXPECT_EQ(settings.elementInfos[2]->id, "bakery3_oven");
  ASSERT_TRUE(settings.elementInfos[2]->dropTables);
  EXPECT_EQ(settings.elementInfos[2]->dropTables->front().name, "drop_oven");
  EXPECT_EQ(settings.elementInfos[2]->dropTables->front().table,
            (DropTable{{"bakery1_whisk", 10}, {"bakery2_bowl", 2}}));
  EXPECT_EQ(settings.LevelProgressInfoList.player_levels.size(), 4u);
  EXPECT_THAT(settings.LevelMilestones.level_milestones, ElementsAre(3, 5));
  EXPECT_EQ(settings.ProductInfos.size(), 1u);
  EXPECT_EQ(settings.InitTableInfo.rows.size(), 1u);
  EXPECT_TRUE(rig.taskData->IsTaskDataReady());
  EXPECT_EQ(rig.State().level.Value(), 1);
  subscription.Dispose();
  remote.Dispose();
}

TEST_F(PlayerDataTest, ATableLinkedByTwoEntriesBelongsOnlyToTheFirst) {
  ASSERT_TRUE(rig.StartAndWaitReady());
  const GameSettings& settings = rig.player->GetCurrentGameSettings();
  const ElementInfoPtr crate = settings.FindElementWithId("crate_1");
  ASSERT_TRUE(crate && crate->dropTables);
  // The size is the point here: a second table on the crate would mean that a table already owned
  // by an earlier entry had been attached again.
  ASSERT_EQ(crate->dropTables->size(), 1u);
  EXPECT_EQ(crate->dropTables->front().name, "crate_drop");
  EXPECT_TRUE(settings.FindElementWithId("bakery3_oven")->FindDropTable("drop_oven"));
}

// A copy of the fixture content whose catalogue links `count` tables (spread over several items).
std::filesystem::path ContentWithLinkedTables(const TempDir& dir, int count) {
  const auto content = CopyFixtureContent(dir);  // the platform fixture: replaced below
  // The folder is cleared first because std::filesystem::copy, without an overwrite option, fails
  // on files that already exist.
  std::filesystem::remove_all(content);
  std::filesystem::copy(DataFixtureContentDir(), content, std::filesystem::copy_options::recursive);
  nlohmann::json catalog = nlohmann::json::parse(ReadFile(content / "catalog" / "1.json"));
  nlohmann::json tables = nlohmann::json::object();
  // The fixture's own links are removed so that the catalogue names exactly `count` tables.
  for (auto& item : catalog["items"]) item["custom_data"].erase("linked_tables");
  for (int i = 0; i < count; ++i) {
    const std::string name = "table_" + std::to_string(i);
    // Three items share the tables in turn. Where the key was erased, operator[] creates a null
    // value and push_back turns it into an array. The names are all different, so no table is
    // dropped for having an owner already.
    catalog["items"][i % 3]["custom_data"]["linked_tables"].push_back(name);
    tables[name] = nlohmann::json::array({{{"item_id", "gold_level_1"}, {"weight", 1}}});
  }
  WriteFile(content / "catalog" / "1.json", catalog.dump());
  WriteFile(content / "random_tables.json", nlohmann::json{{"tables", tables}}.dump());
  return content;
}

struct BatchCase {
  int names;
  std::vector<std::size_t> batches;
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.names << " names"; }

class PlayerDataBatchTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(PlayerDataBatchTest, RandomTablesAreAskedForInBatchesOfAtMostTwenty) {
  TempDir contentDir;
  StartupRig rig(ContentWithLinkedTables(contentDir, GetParam().names));
  ASSERT_TRUE(rig.StartAndWaitReady());
  std::vector<std::size_t> sizes;
  for (const auto& request : rig.recording->randomTableRequests) sizes.push_back(request.size());
  EXPECT_EQ(sizes, GetParam().batches);
  // Every table reached its item, whichever batch brought it.
  std::size_t attached = 0;
  // The sum shows that no table was lost or attached twice between batches, which the request
  // sizes alone would not.
  for (const auto& info : rig.settings->elementInfos) attached += info->dropTables ? info->dropTables->size() : 0;
  EXPECT_EQ(attached, static_cast<std::size_t>(GetParam().names));
}

// 45 leaves a last batch of 5. 40 must not cause an empty third request, and 0 must cause none at
// all while the start-up still reaches data ready.
INSTANTIATE_TEST_SUITE_P(Counts, PlayerDataBatchTest,
                         ::testing::Values(BatchCase{45, {20, 20, 5}}, BatchCase{40, {20, 20}},
                                           BatchCase{1, {1}}, BatchCase{0, {}}),
                         [](const auto& info) { return "Names" + std::to_string(info.param.names); });

TEST_F(PlayerDataTest, DataReadyWaitsForTheStoryEvenWhenTheContentIsIn) {
  PlayerTaskData::CatalogItemsHandler deliverStory;
  // Keeps the handler instead of answering, so the story stays outstanding until the test delivers
  // it.
  rig.storyRequest = [&](const std::string&, PlayerTaskData::CatalogItemsHandler onItems,
                         PlayerTaskData::CatalogErrorHandler) { deliverStory = std::move(onItems); };
  rig.Start();
  bool contentIn = false;
  auto remote = rig.player->remoteConfigReady.Subscribe([&](bool ready) { contentIn = ready; });
  rig.Frames(30);
  ASSERT_TRUE(contentIn);
  ASSERT_TRUE(deliverStory);
  EXPECT_FALSE(rig.player->IsDataReady());
  EXPECT_EQ(rig.State().energy.Value(), 0);  // offline energy waits for data ready too

  // An empty story counts as an answer. Data ready and the energy fill follow inside this call,
  // with no frame in between.
  deliverStory({});
  EXPECT_TRUE(rig.player->IsDataReady());
  EXPECT_EQ(rig.State().energy.Value(), 100);
  remote.Dispose();
}

TEST_F(PlayerDataTest, DataReadyWaitsForTheContentWhenTheStoryComesFirst) {
  // The 30 frames below end before these 2 s are over, and the 2.5 s after them go past it, so the
  // story is sure to arrive first.
  rig.fake->DelayCall(BackendCall::GetTitleData, 2.0);
  rig.Start();
  rig.Frames(30);
  EXPECT_TRUE(rig.taskData->IsTaskDataReady());
  EXPECT_FALSE(rig.player->IsDataReady());
  rig.RunSeconds(2.5);
  EXPECT_TRUE(rig.player->IsDataReady());
}

struct FailureCase {
  const char* name;
  BackendCall call;
  const char* logged;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PlayerDataFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PlayerDataFailureTest, ABackendErrorIsLoggedShownAndTriedAgainUntilItPasses) {
  StartupRig rig;
  // The call fails twice and then passes: at 0 s, again at 1 s, and through at 3 s. The test runs
  // 0.5 + 4 = 4.5 s, enough for the third try and the rest of the chain.
  rig.fake->FailCall(GetParam().call, "no network", 2);
  LogCapture logs;
  rig.Start();
  rig.RunSeconds(0.5);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, std::string(GetParam().logged) + " ServiceUnavailable: no network"))
      << GetParam().logged;
  EXPECT_FALSE(rig.player->IsDataReady());
  EXPECT_THAT(rig.player->StartupProblem().Value(), HasSubstr("Trying again"));
  EXPECT_THAT(rig.player->StartupProblem().Value(), HasSubstr("no network"));
  rig.RunSeconds(4);  // tried again after 1 s, then after 2 s
  EXPECT_TRUE(rig.player->IsDataReady());
  // The text shown to the player must be cleared once the start-up gets through, or it would
  // outlive the problem.
  EXPECT_EQ(rig.player->StartupProblem().Value(), "");
}

TEST_F(PlayerDataTest, AFailureThatLastsIsTriedAgainEverLessOften) {
  // Without a count, FailCall keeps refusing until PassCall.
  rig.fake->FailCall(BackendCall::LoginWithCustomId, "database is locked");
  rig.Start();
  rig.RunSeconds(40);  // at 0 s, then 1, 3, 7, 15 and 31 s
  EXPECT_EQ(rig.fake->CallCount(BackendCall::LoginWithCustomId), 6);
  // Doubling again would make the wait 32 s, but it is capped at 30. The seventh call therefore
  // comes at 61 s, within the 70 s run so far, and the eighth is due at 91 s, which the last 31 s
  // reach.
  rig.RunSeconds(30);  // no more than every 30 s
  EXPECT_EQ(rig.fake->CallCount(BackendCall::LoginWithCustomId), 7);
  rig.fake->PassCall(BackendCall::LoginWithCustomId);
  rig.RunSeconds(31);
  EXPECT_TRUE(rig.player->IsDataReady());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PlayerDataFailureTest,
    ::testing::Values(FailureCase{"Login", BackendCall::LoginWithCustomId, "Got error logging in:"},
                      FailureCase{"UserData", BackendCall::GetUserData, "Got error retrieving user data:"},
                      FailureCase{"Catalog", BackendCall::GetCatalogItems, "Got error getting catalog:"},
                      FailureCase{"RandomTables", BackendCall::GetRandomResultTables,
                                  "Got error getting random tables:"},
                      FailureCase{"TitleData", BackendCall::GetTitleData, "Got error getting titleData:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerDataTest, OneFailedBatchOfRandomTablesIsAskedForAgainAlone) {
  TempDir contentDir;
  StartupRig big(ContentWithLinkedTables(contentDir, 45));
  big.fake->FailCall(BackendCall::GetRandomResultTables, "timeout", 1);
  LogCapture logs;
  big.Start();
  big.RunSeconds(0.5);
  EXPECT_EQ(big.recording->randomTableRequests.size(), 3u);
  EXPECT_FALSE(big.player->IsDataReady());
  big.RunSeconds(2);
  // 45 names make three requests. Only the first is refused, so exactly one more is sent, with the
  // same names. The tables from the other two batches are kept, and data ready waits for the
  // missing one.
  ASSERT_EQ(big.recording->randomTableRequests.size(), 4u);
  EXPECT_EQ(big.recording->randomTableRequests[3], big.recording->randomTableRequests[0]);
  EXPECT_TRUE(big.player->IsDataReady());
}

// A copy of the fixture content with only the given settings tables.
std::filesystem::path ContentWithTitleData(const TempDir& dir, const std::vector<std::string>& keep) {
  const auto content = dir.Path() / "content";
  std::filesystem::copy(DataFixtureContentDir(), content, std::filesystem::copy_options::recursive);
  for (const auto& file : std::filesystem::directory_iterator(content / "title_data")) {
    // The file name without its extension is the table's key, so `keep` lists keys such as
    // "init_table".
    if (std::find(keep.begin(), keep.end(), file.path().stem().string()) == keep.end()) {
      std::filesystem::remove(file.path());
    }
  }
  return content;
}

TEST_F(PlayerDataTest, NoSettingsTablesAtAllIsReportedAndTheLoadingScreenWaits) {
  TempDir contentDir;
  StartupRig empty(ContentWithTitleData(contentDir, {}));
  LogCapture logs;
  empty.Start();
  // The call itself succeeds, with nothing in it. Long after a normal start-up would be done, the
  // service must still not be ready, since there are no tables to play with.
  empty.RunSeconds(5);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "Got no titleData"));
  EXPECT_FALSE(empty.player->IsDataReady());
}

TEST_F(PlayerDataTest, AMissingSettingsTableIsReportedAndTheRestIsRead) {
  TempDir contentDir;
  StartupRig partial(ContentWithTitleData(contentDir, {"init_table", "level_progress", "shop_items"}));
  LogCapture logs;
  ASSERT_TRUE(partial.StartAndWaitReady());
  EXPECT_TRUE(logs.Contains(LogLevel::Warning, "titleData has no \"bubble_probability\""));
  EXPECT_EQ(partial.settings->LevelProgressInfoList.player_levels.size(), 4u);
  // A missing table does not stop the start-up, but what it leaves behind differs: the milestones
  // stay empty, while the clouds fall back to six built-in areas.
  EXPECT_THAT(partial.settings->LevelMilestones.level_milestones, IsEmpty());
  EXPECT_TRUE(logs.Contains(LogLevel::Warning, "titleData has no \"clouds\"; the board keeps its built-in cloud areas"));
  EXPECT_EQ(partial.settings->Clouds.areas.size(), 6u);
}

TEST_F(PlayerDataTest, TheCloudLayoutArrivesWithTheOtherSettingsTables) {
  TempDir contentDir;
  // "clouds" is left out of the list on purpose, so the layout checked below can come only from
  // the file written next.
  const auto content = ContentWithTitleData(
      contentDir, {"init_table", "level_progress", "level_milestones", "mystery_box_levels", "shop_items", "bubble_probability"});
  // The stream is a temporary, destroyed at the end of this statement. That closes the file, so
  // its content is on disk before the rig reads it.
  std::ofstream(content / "title_data" / "clouds.json")
      << R"({"milestones": [{"milestone": 2, "group": {"minX": 1, "maxX": 5, "minY": 7, "maxY": 8}}]})";
  StartupRig rigWithClouds(content);
  ASSERT_TRUE(rigWithClouds.StartAndWaitReady());
  ASSERT_EQ(rigWithClouds.settings->Clouds.areas.size(), 1u);
  EXPECT_EQ(rigWithClouds.settings->Clouds.areas[0].milestone, 2);
  // The order in CellRect is minX, maxX, minY, maxY, not corner by corner.
  EXPECT_EQ(rigWithClouds.settings->Clouds.areas[0].group, (CellRect{1, 5, 7, 8}));
  EXPECT_FALSE(rigWithClouds.settings->Clouds.areas[0].furtherGroup);
}

TEST_F(PlayerDataTest, AnswersOfAFinishedServiceAreIgnored) {
  std::vector<std::string> userIds;
  rig.hooks.SetUserIdFromBackend = [&](const std::string& id) { userIds.push_back(id); };
  rig.Start();
  rig.player.reset();  // gone before the login answer arrives
  rig.Frames(20);      // enough for a live service to log in, load the save and ask for the content
  // An answer reaching the gone service would run on freed memory: the sanitizer run reports it, and
  // mostly the start-up would also go on, as seen here.
  EXPECT_TRUE(userIds.empty());
  EXPECT_TRUE(rig.recording->randomTableRequests.empty());
}

// ---- Saving ----

TEST_F(PlayerDataTest, DuringTheTutorialTheTickerClearsTheDueFlagWithoutSaving) {
  ASSERT_TRUE(rig.StartAndWaitReady());
  const std::size_t writesAtLogin = rig.recording->updates.size();  // the new player's state
  rig.State().IncrementGemsCash(50);
  EXPECT_TRUE(rig.player->NeedsSave());
  // The save ticker runs every 3 s, and the extra 0.05 s makes sure that one tick falls inside the
  // run.
  rig.RunSeconds(3.05);
  // The tick clears the flag although nothing was written. The 50 gems exist only in the running
  // state, and the save still says 0.
  EXPECT_FALSE(rig.player->NeedsSave());
  EXPECT_EQ(rig.recording->updates.size(), writesAtLogin);
  EXPECT_EQ(rig.SavedEntries().at("gems"), "0");
}

TEST_F(PlayerDataTest, AfterTheTutorialAChangeIsSavedWithinThreeSecondsAndOnlyOnce) {
  ASSERT_TRUE(rig.StartAndWaitReady());
  rig.preferences->Tutorial().SaveTutorFinished();
  rig.RunSeconds(3.05);  // the first save is due at once (the counters report themselves on subscription)
  // Counted after that first save, so the numbers below are differences: one write for the gems,
  // none over three idle ticks, and one more for the milestone.
  const std::size_t writes = rig.recording->updates.size();
  rig.State().IncrementGemsCash(50);
  rig.RunSeconds(3.05);
  EXPECT_EQ(rig.recording->updates.size(), writes + 1);
  EXPECT_EQ(rig.SavedEntries().at("gems"), "50");
  rig.RunSeconds(9.1);  // nothing changed: nothing written
  EXPECT_EQ(rig.recording->updates.size(), writes + 1);
  rig.State().UnblockLevelMilestone(3);
  rig.RunSeconds(3.05);
  EXPECT_EQ(rig.recording->updates.size(), writes + 2);
}

TEST_F(PlayerDataTest, AFailedSaveStaysDueAndIsTriedAgainAtTheNextTick) {
  ASSERT_TRUE(rig.StartAndWaitReady());
  rig.preferences->Tutorial().SaveTutorFinished();
  rig.RunSeconds(3.05);
  // Set after the first save has gone through, so that the single refusal hits the save of the
  // gems and not an earlier one.
  rig.fake->FailCall(BackendCall::UpdateUserData, "database is locked", 1);
  rig.State().IncrementGemsCash(50);
  rig.RunSeconds(3.05);
  rig.Frames(2);  // the refusal's answer
  EXPECT_TRUE(rig.player->NeedsSave()) << "the refused save is still due";
  EXPECT_EQ(rig.SavedEntries().at("gems"), "0");
  // No new change is made here. The tick must send the save again only because the refused one is
  // still marked as due.
  rig.RunSeconds(3.05);
  EXPECT_FALSE(rig.player->NeedsSave());
  EXPECT_EQ(rig.SavedEntries().at("gems"), "50");
}

TEST_F(PlayerDataTest, SetDirtyMarksASaveForTheNextTick) {
  ASSERT_TRUE(rig.StartAndWaitReady());
  rig.preferences->Tutorial().SaveTutorFinished();
  rig.RunSeconds(3.05);
  const std::size_t writes = rig.recording->updates.size();
  // An element pushed straight into the list changes no counter and reports nothing, so without
  // SetDirty the ticker would not know that there is something to save.
  rig.State().gameBoard->elements.push_back(std::make_shared<ElementData>());
  rig.player->SetDirty();
  rig.RunSeconds(3.05);
  EXPECT_EQ(rig.recording->updates.size(), writes + 1);
}

TEST_F(PlayerDataTest, SavedProgressSurvivesARestart) {
  ASSERT_TRUE(rig.StartAndWaitReady());
  rig.preferences->Tutorial().SaveTutorFinished();
  GameState& state = rig.State();
  state.IncrementGemsCash(25);
  state.IncrementGold(300);
  state.IncrementExp(12);
  state.level = 4;
  state.EnqueueAvailableElement("crate_1", "crate_drop");
  auto oven = std::make_shared<ElementData>();
  oven->key = ElementKey::Bakery;
  oven->level = 3;
  oven->xIndex = 5;
  oven->yIndex = 2;
  oven->boardId = 21;
  oven->isSource = true;
  // Only the list is filled; the board's id table is not touched. The check of tableIds(5, 2)
  // after the restart therefore shows that loading rebuilds the table from each element's position
  // and boardId.
  state.gameBoard->elements.push_back(oven);
  state.taskGameState->AcceptCharacter(Character::Valery);
  rig.RunSeconds(3.05);

  rig.Restart();
  // Stops at the first ready frame. The limit of 60 turns a start-up that hangs into a failed
  // assertion instead of an endless loop.
  for (int i = 0; i < 60 && !rig.player->IsDataReady(); ++i) rig.Frames(1);
  ASSERT_TRUE(rig.player->IsDataReady());
  GameState& back = rig.State();
  EXPECT_EQ(back.gems.Value(), 25);
  EXPECT_EQ(back.gold.Value(), 300);
  EXPECT_EQ(back.exp.Value(), 12);
  EXPECT_EQ(back.level.Value(), 4);
  EXPECT_EQ(back.energy.Value(), 100);
  EXPECT_EQ(back.PeekAvailableElement(), (AvailableElement{4, "crate_1", "crate_drop"}));
  ASSERT_EQ(back.gameBoard->elements.size(), 1u);
  EXPECT_TRUE(back.gameBoard->elements[0]->isSource);
  EXPECT_EQ(back.gameBoard->tableIds(5, 2), 21);
  EXPECT_TRUE(back.taskGameState->IsCharacterAccepted(Character::Valery));
  EXPECT_THAT(ReadDamagedRows(rig.DatabasePath()), IsEmpty());
}

TEST_F(PlayerDataTest, ClearStateStopsTheTickerAndDropsTheState) {
  ASSERT_TRUE(rig.StartAndWaitReady());
  // With the tutorial over, saving is allowed, so the lack of writes below can only come from
  // ClearState.
  rig.preferences->Tutorial().SaveTutorFinished();
  // Holds on to the state after the service has dropped it, to show that later changes to it no
  // longer lead to a save.
  GameStatePtr old = rig.player->GetCurrentState();
  rig.player->ClearState();
  EXPECT_FALSE(rig.player->IsDataReady());
  EXPECT_FALSE(rig.player->GetCurrentState());
  const std::size_t writes = rig.recording->updates.size();
  old->IncrementGemsCash(5);
  rig.player->SaveCurrentData();  // no state: nothing to save
  rig.RunSeconds(9.1);
  EXPECT_EQ(rig.recording->updates.size(), writes);
}

TEST_F(PlayerDataTest, AStateKeptAfterTheServiceIsGoneNoLongerCallsIntoIt) {
  ASSERT_TRUE(rig.StartAndWaitReady());
  GameStatePtr kept = rig.player->GetCurrentState();
  rig.player.reset();
  // Moves the clock away from the start-up time. A stamp made by the call below would read
  // kTestNow + 100, so the unchanged kTestNow proves that the service was not reached.
  rig.clock.Advance(100);
  kept->DecrementEnergy(1);  // from a full bar: would start the refill clock through the service
  EXPECT_EQ(kept->energy.Value(), 99);
  EXPECT_EQ(rig.preferences->GetEnergyTime(), kTestNow);
}

TEST_F(PlayerDataTest, ClearSaveMakesTheNextLaunchANewGame) {
  ASSERT_TRUE(rig.StartAndWaitReady());
  rig.preferences->Tutorial().SaveTutorFinished();
  rig.State().IncrementGemsCash(70);
  rig.State().level = 6;
  rig.RunSeconds(3.05);
  // Makes sure there really is a save to clear. Without it, a fresh state after the restart would
  // prove nothing.
  ASSERT_EQ(rig.SavedEntries().at("gems"), "70");

  rig.player->ClearSave();
  rig.Frames(5);
  rig.Restart();
  for (int i = 0; i < 60 && !rig.player->IsDataReady(); ++i) rig.Frames(1);
  ASSERT_TRUE(rig.player->IsDataReady());
  EXPECT_EQ(rig.State().gems.Value(), 0);
  EXPECT_EQ(rig.State().level.Value(), 1);
}

TEST_F(PlayerDataTest, TheStateReportsResourcesAndStartsTheEnergyClockThroughTheService) {
  std::vector<std::string> events;
  rig.hooks.ReportResource = [&](std::string_view name, std::int32_t amount) {
    events.push_back(std::string(name) + "=" + std::to_string(amount));
  };
  ASSERT_TRUE(rig.StartAndWaitReady());
  rig.State().IncrementGemsCash(3);
  rig.State().DecrementGold(2);
  // The direction is part of the name and the amount stays positive, so a loss of 2 reads
  // "decrease=2". The exact list also shows that filling the energy at start-up is not reported as
  // income.
  EXPECT_THAT(events, ElementsAre("resource.gems.increase=3", "resource.gold.decrease=2"));

  ASSERT_EQ(rig.State().energy.Value(), 100);
  // Sets the time apart from the stamp made at start-up. Leaving the full bar starts the refill
  // clock, so the first spent point must store the new time.
  rig.clock.Advance(500);
  rig.State().DecrementEnergy(1);
  EXPECT_EQ(rig.preferences->GetEnergyTime(), kTestNow + 500);
}

TEST_F(PlayerDataTest, StoreIsInitialisedWithTheShopProductsAndEndsTheFirstLaunch) {
  std::vector<ProductInfo> products;
  std::function<void()> storeReady;
  // Keeps the callback instead of calling it, so the first-launch flag can be checked both before
  // and after the store reports that it is initialised.
  rig.hooks.InitializePurchaser = [&](const std::vector<ProductInfo>& p, std::function<void()> onInitialized) {
    products = p;
    storeReady = std::move(onInitialized);
  };
  ASSERT_TRUE(rig.StartAndWaitReady());
  ASSERT_EQ(products.size(), 1u);
  EXPECT_EQ(products[0].android_sku, "com.android.gems.small");
  EXPECT_TRUE(rig.preferences->IsFirstEntryApp());
  storeReady();
  EXPECT_FALSE(rig.preferences->IsFirstEntryApp());
}

TEST_F(PlayerDataTest, AnalyticsBecomesReadyOnlyWhenItsDependenciesAreThere) {
  std::string crashUser;
  // Answers within the call itself, which is why the service is ready for analytics right after
  // Start, before any frame has run.
  rig.hooks.CheckAnalyticsDependencies = [](auto answer) { answer(true, "Available"); };
  rig.hooks.SetCrashReportingUserId = [&](const std::string& id) { crashUser = id; };
  rig.Start();
  EXPECT_TRUE(rig.player->IsAnalyticsReady());
  EXPECT_EQ(crashUser, "");  // known only once the backend named the player
  rig.Frames();
  EXPECT_EQ(crashUser, rig.player->PlayerId());
  EXPECT_NE(crashUser, rig.player->CustomId());

  LogCapture logs;
  rig.hooks.CheckAnalyticsDependencies = [](auto answer) { answer(false, "UnavailableMissing"); };
  // A second start on the same rig makes the check again. The earlier yes must not carry over.
  rig.Start();
  EXPECT_FALSE(rig.player->IsAnalyticsReady());
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "UnavailableMissing"));
}

// ---- Offline energy ----

TEST_F(PlayerDataTest, AFirstStartGivesAFullBarAndSetsTheClockToNow) {
  ASSERT_TRUE(rig.StartAndWaitReady());
  EXPECT_EQ(rig.State().energy.Value(), 100);
  EXPECT_EQ(rig.preferences->GetEnergyTime(), kTestNow);
}

TEST_F(PlayerDataTest, ANewGameAfterALostSaveStartsFullAlthoughThePreferencesSurvived) {
  ASSERT_TRUE(rig.StartAndWaitReady());
  rig.State().energy = 3;
  // Read as the clock of the new game, a stamp 30 s old would be too recent for even one point, so
  // keeping it would be noticed below.
  rig.preferences->SaveEnergyTime(kTestNow - 30);  // the refill clock of the game that was lost
  // SQLite keeps recent changes in the -wal file and its index in -shm. All three have to go, or
  // parts of the old save could come back. Removing a file that is not there is no error.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(rig.DatabasePath().string() + suffix);
  rig.Restart();
  for (int i = 0; i < 60 && !rig.player->IsDataReady(); ++i) rig.Frames(1);
  ASSERT_TRUE(rig.player->IsDataReady());
  EXPECT_EQ(rig.State().energy.Value(), 100);
  EXPECT_EQ(rig.preferences->GetEnergyTime(), kTestNow);
}

struct OfflineEnergyCase {
  const char* name;
  std::int32_t energy;
  std::int64_t clockSecondsAgo;
  std::int32_t expectedEnergy;
  std::int64_t expectedClockSecondsAgo;
};

void PrintTo(const OfflineEnergyCase& c, std::ostream* os) { *os << c.name; }

class PlayerDataOfflineEnergyTest : public ::testing::TestWithParam<OfflineEnergyCase> {};

TEST_P(PlayerDataOfflineEnergyTest, CreditsWholePointsAndKeepsThePartOfAPeriodAlreadyElapsed) {
  const OfflineEnergyCase& c = GetParam();
  StartupRig rig;
  ASSERT_TRUE(rig.StartAndWaitReady());
  // Energy and clock are set after data ready because the start-up itself fills the bar and stamps
  // the clock. The calculation is then run once more by hand on these values.
  rig.State().energy.SetValueSilently(c.energy);
  rig.preferences->SaveEnergyTime(kTestNow - c.clockSecondsAgo);
  rig.player->CalculateEmittedEnergy();
  EXPECT_EQ(rig.State().energy.Value(), c.expectedEnergy);
  EXPECT_EQ(rig.preferences->GetEnergyTime(), kTestNow - c.expectedClockSecondsAgo);
}

// 450 s hold three whole periods of 120 s: 40 becomes 43, and the clock is left 90 s back so that
// the rest still counts. Once the bar reaches 100 the clock is not moved, as with 1200 s from 90.
// An amount above 100 is not cut down, and a clock in the future credits nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerDataOfflineEnergyTest,
    ::testing::Values(OfflineEnergyCase{"SevenAndAHalfMinutes", 40, 450, 43, 90},
                      OfflineEnergyCase{"LessThanAPoint", 40, 119, 40, 119},
                      OfflineEnergyCase{"ADayFillsTheBarAndLeavesTheClock", 99, 86400, 100, 86400},
                      OfflineEnergyCase{"ExactlyToTheTop", 90, 1200, 100, 1200},
                      OfflineEnergyCase{"AlreadyFull", 100, 1000, 100, 1000},
                      OfflineEnergyCase{"AboveTheMaximumStays", 130, 1000, 130, 1000},
                      OfflineEnergyCase{"ClockInTheFutureCreditsNothing", 40, -600, 40, -600}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerDataTest, OfflineEnergyDoesNothingBeforeDataReady) {
  rig.Start();
  rig.player->CalculateEmittedEnergy();
  // 0 means that no time has been stored. The call must return before it stamps the clock, since
  // there is no loaded energy to add to yet.
  EXPECT_EQ(rig.preferences->GetEnergyTime(), 0);
}

// ---- Level check ----

struct LevelCase {
  std::int32_t level, exp, expectedLevel, expectedExp;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level << " exp " << c.exp; }

class PlayerDataLevelTest : public ::testing::TestWithParam<LevelCase> {};

// Each step takes the level's requirement off the experience. From level 3 with 250: 250 - 100 =
// 150, still above 120, so 150 - 120 = 30 at level 5. Exactly 100 at level 3 is not above the
// requirement and changes nothing. Levels without a row, such as 5 and 9, end the climb with the
// experience kept.
TEST_P(PlayerDataLevelTest, RaisesTheLevelWhileTheExperienceIsAboveTheRequirement) {
  const LevelCase& c = GetParam();
  StartupRig rig;
  ASSERT_TRUE(rig.StartAndWaitReady());
  GameState& state = rig.State();
  state.level.SetValueSilently(c.level);
  state.exp.SetValueSilently(c.exp);
  std::vector<std::int32_t> fired;
  auto subscription = state.newLevelReceived.Subscribe([&](std::int32_t v) { fired.push_back(v); });
  rig.player->CheckNewLevelReached();
  EXPECT_EQ(state.level.Value(), c.expectedLevel);
  EXPECT_EQ(state.exp.Value(), c.expectedExp);
  // The event fires once for each level gained, so going from 3 to 5 gives two and no rise gives
  // none.
  EXPECT_EQ(fired.size(), static_cast<std::size_t>(c.expectedLevel - c.level));
  subscription.Dispose();
}

// Rows of the fixture: 1 -> 15, 2 -> 30, 3 -> 100, 4 -> 120.
INSTANTIATE_TEST_SUITE_P(Rows, PlayerDataLevelTest,
                         ::testing::Values(LevelCase{3, 250, 5, 30}, LevelCase{3, 100, 3, 100},
                                           LevelCase{1, 50, 3, 5}, LevelCase{4, 500, 5, 380},
                                           LevelCase{9, 999, 9, 999}),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in a test
                           // name, so the text from PrintTo, which has spaces, cannot be used
                           // here.
                           return "Level" + std::to_string(info.param.level) + "Exp" + std::to_string(info.param.exp);
                         });

// ---- Pictures ----

class FakePictures final : public IPictureLibrary {
 public:
  // The order matters: the first icon is the one returned for an unknown name.
  std::vector<Picture> LoadIcons() override { return {{"gem"}, {"coin"}}; }
  std::vector<ItemPicture> LoadItemPictures() override {
    return {{ElementKey::Bakery, 3, {"bakery3_oven"}}, {ElementKey::Gold, 1, {"gold_level_1"}}};
  }
  // Two pictures more than twelve characters can use, so the upper limit is tested by the
  // service's own rule and not by the end of the list.
  std::vector<Picture> LoadCharacterPictures() override { return Numbered("character", 26); }
  std::vector<Picture> LoadCharacterPortraits() override { return Numbered("portrait", 3); }
  std::vector<Picture> LoadCharacterFullPictures() override { return Numbered("full", 14); }

 private:
  // The index is part of the name, so a check shows directly which position a lookup worked out.
  static std::vector<Picture> Numbered(const std::string& stem, int count) {
    std::vector<Picture> pictures;
    for (int i = 0; i < count; ++i) pictures.push_back({stem + std::to_string(i)});
    return pictures;
  }
};

TEST_F(PlayerDataTest, PicturesAreFoundByTheirKeys) {
  FakePictures pictures;
  // The service gets its library at Start, so this must be set before.
  rig.pictures = &pictures;
  rig.Start();
  PlayerData& player = *rig.player;
  EXPECT_EQ(PlayerData::ItemPictureKey(ElementKey::Bakery, 3), "Bakery.3");
  EXPECT_EQ(player.TryGetItemSpriteByKey(ElementKey::Bakery, 3), Picture{"bakery3_oven"});
  // An item without a picture gives nothing, unlike an unknown icon name, which falls back to the
  // first icon.
  EXPECT_FALSE(player.TryGetItemSpriteByKey(ElementKey::Bakery, 4));
  EXPECT_EQ(player.GetIconByName("coin"), Picture{"coin"});
  EXPECT_EQ(player.GetIconByName("missing"), Picture{"gem"});

  // Each character has two pictures in a row, default then alternative, and characters count from
  // 1. The position is 2 * (number - 1), plus 1 for the alternative: character 12 gives 2 * 11 + 1
  // = 23.
  EXPECT_EQ(player.ReturnCharacterSprite(Character::Valery, Emotion::Default), Picture{"character0"});
  EXPECT_EQ(player.ReturnCharacterSprite(Character::Valery, Emotion::Alternative), Picture{"character1"});
  EXPECT_EQ(player.ReturnCharacterSprite(Character::Marcus, Emotion::Alternative), Picture{"character5"});
  // At most 12 characters: the 25th and 26th pictures are ignored.
  EXPECT_EQ(player.ReturnCharacterSprite(static_cast<Character>(12), Emotion::Alternative), Picture{"character23"});
  EXPECT_FALSE(player.ReturnCharacterSprite(static_cast<Character>(13), Emotion::Default));

  // Portraits have one picture for each character, so the position is the number less one and no
  // emotion is passed. The full pictures go in pairs again.
  EXPECT_EQ(player.ReturnCharacterPortraitSprite(Character::Jessica), Picture{"portrait1"});
  EXPECT_EQ(player.ReturnCharacterFullSprite(Character::Emily, Emotion::Alternative), Picture{"full11"});
  EXPECT_FALSE(player.ReturnCharacterFullSprite(Character::MeProgressBar, Emotion::Default));
}

TEST_F(PlayerDataTest, WithoutAPictureLibraryLookupsFindNothing) {
  rig.Start();
  EXPECT_FALSE(rig.player->TryGetItemSpriteByKey(ElementKey::Bakery, 3));
  // With no icons loaded there is no first one to fall back to, so the lookup must come back empty
  // instead of reading from an empty list.
  EXPECT_FALSE(rig.player->GetIconByName("gem"));
}

}  // namespace
}  // namespace plumbelle
