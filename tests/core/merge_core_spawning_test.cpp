/*
 * Exercises how MergeCore puts new items on the board and takes spent ones off it. Most tests add
 * a catalogue entry, place an item with the same key and level, and then spawn from that item,
 * because the key and level are what lead from an item back to its entry and drop tables.
 * BoardFixture supplies the board, the catalogue and a scripted random source, and it records what
 * the core raises in `events` and `noted`. Later tests cover the state a new item starts with,
 * sets of items, moving, and consuming items for tasks.
 */
#include "core/merge_core.h"

#include <gtest/gtest.h>

#include <map>

#include "core_test_support.h"
#include "engine/log/log.h"

namespace plumbelle {
namespace {

using test::BoardFixture;
using Strings = std::vector<std::string>;

// Adds four plain entries that the drop tables refer to by id. Their keys all differ, so a spawned
// item's key and level identify the entry it came from. A tutorial tap looks up the croissant by
// its id.
struct SpawningTest : ::testing::Test, BoardFixture {
  SpawningTest() {
    a = Add(test::MakeInfo("a", ElementKey::Fruits, 1));
    b = Add(test::MakeInfo("b", ElementKey::Garden, 1));
    c = Add(test::MakeInfo("c", ElementKey::Art, 1));
    croissant = Add(test::MakeInfo("cafe1_croissant", ElementKey::Cafe, 1));
  }
  // Adds a level 1 box entry, so an item meant to use it must be placed at level 1. The table
  // named "first" is the one used when no other table is linked.
  ElementInfoPtr Box(ElementKey key, DropTable table, bool isCrate = false, bool isPiggyBank = false) {
    auto box = Add(test::MakeInfo(std::string(ToString(key)) + "_box", key, 1, 1));
    box->isBox = true;
    box->isCrate = isCrate;
    box->isPiggyBank = isPiggyBank;
    box->AddDropTable("first", std::move(table));
    return box;
  }
  // Taps `source` and returns the id of the catalogue entry of what it placed ("" when nothing).
  std::string Tap(const ElementPtr& source, bool tutorial = false) {
    // SpawnFromSource only reports success, so the placed item is taken from `noted`. Removals are
    // noted there as well, but a spent box is removed before its last item is spawned, which
    // leaves the spawned item at the end. An item without a catalogue entry gives "?".
    const auto before = noted.size();
    if (!core.SpawnFromSource(source, 1, tutorial)) return "";
    const ElementPtr& placed = noted.back();
    EXPECT_GT(noted.size(), before);
    auto info = settings.FindInfoWithKeyLevel(placed->key, placed->level);
    return info ? info->id : "?";
  }
  ElementInfoPtr a, b, c, croissant;
};

TEST_F(SpawningTest, ABoxHandsOutItsSequenceAndIsRemovedBeforeItsLastItemAppears) {
  // The numbers are counts for a box, so this one holds three items: a, a, b.
  Box(ElementKey::FoodCrate, {{"a", 2}, {"b", 1}});
  auto box = Place(ElementKey::FoodCrate, 1, 3, 4, ElementStatus::enabled, 1);
  EXPECT_EQ(Tap(box), "a");
  EXPECT_EQ(Tap(box), "a");
  events.clear();
  EXPECT_EQ(Tap(box), "b");
  // Board ids follow the order of placing: the box is 0, the first two items are 1 and 2, and the
  // last is 3. The removal comes first, so the box's own cell is already free when that item looks
  // for a place.
  EXPECT_EQ(events, (Strings{"remove:0", "spawn:3"}));
  EXPECT_EQ(box->elementSpawnedCount, 3);
  EXPECT_EQ(board.elements.size(), 3u);
  EXPECT_EQ(board.tableIds(3, 4), kEmptyCell);
  EXPECT_FALSE(core.SpawnFromSource(box, 1, false));  // nothing left in it
  EXPECT_TRUE(random.asked.empty());                  // boxes draw nothing
}

TEST_F(SpawningTest, ItemsOfASourceLandInTheNearestEmptyCellsAndFlyFromIt) {
  auto source = Add(test::MakeSource("garden_src", ElementKey::Garden, 2, {{"a", 1}}));
  auto tapped = Place(ElementKey::Garden, 2, 0, 0);
  ASSERT_TRUE(core.SpawnFromSource(tapped, 1, false));
  ASSERT_TRUE(core.SpawnFromSource(tapped, 1, false));
  const auto& first = noted[0];
  const auto& second = noted[1];
  // The first item takes (0, 1). The second goes to the diagonal (1, 1) although (1, 0) is empty
  // too, so the search order among the cells touching the source matters here.
  EXPECT_EQ((CellIndex{first->xIndex, first->yIndex}), (CellIndex{0, 1}));
  EXPECT_EQ((CellIndex{second->xIndex, second->yIndex}), (CellIndex{1, 1}));
  EXPECT_EQ((CellIndex{first->parentX, first->parentY}), (CellIndex{0, 0}));
  EXPECT_EQ(first->spawnSourceType, SpawnSourceType::FromAnotherElement);
  EXPECT_EQ(first->status, ElementStatus::enabled);
  EXPECT_EQ(first->boardId, 1);
  EXPECT_EQ(board.tableIds(0, 1), 1);
  EXPECT_EQ(tapped->elementSpawnedCount, 2);
  EXPECT_EQ(tapped->availableTaps, 0);  // taps are the board's business
}

TEST_F(SpawningTest, AnOrdinarySourceIgnoresWeights) {
  Add(test::MakeSource("src", ElementKey::Cafe, 2, {{"a", 100}, {"b", 1}}));
  auto source = Place(ElementKey::Cafe, 2, 3, 4);
  // Each draw is an index into the table. The core asks for a number below 2, the count of ids,
  // and not below 101, the sum of the weights.
  random.draws = {0, 1, 1};
  EXPECT_EQ(Tap(source), "a");
  EXPECT_EQ(Tap(source), "b");
  EXPECT_EQ(Tap(source), "b");
  EXPECT_EQ(random.asked, (std::vector<int>{2, 2, 2}));
}

TEST_F(SpawningTest, AnOrdinarySourceGivesEachIdEquallyOften) {
  SeededRandom seeded(42);
  // A second engine works on the fixture's board and catalogue, with a seeded generator in place
  // of the scripted draws.
  MergeCore engine(seeded, tutorial, timers);
  engine.Init(board, settings);
  Add(test::MakeSource("src", ElementKey::Cafe, 2, {{"a", 100}, {"b", 1}}));
  auto source = Place(ElementKey::Cafe, 2, 3, 4);
  std::map<ElementKey, int> counts;
  ElementPtr last;
  auto keep = engine.OnSpawnNewElement.Subscribe([&](const ElementPtr& e) { last = e; });
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(engine.SpawnFromSource(source, 1, false));
    ++counts[last->key];
    // Taking each item off again keeps the board from filling up, which would make later spawns
    // fail.
    engine.ConsumeElement(last);
  }
  // An even choice gives about 1000 of each. If the weights counted, b would come up only about 20
  // times in 2000.
  EXPECT_GT(counts[ElementKey::Fruits], 900);
  EXPECT_GT(counts[ElementKey::Garden], 900);
  // The callback refers to `last`, so the subscription ends while that variable still exists.
  keep.Dispose();
}

TEST_F(SpawningTest, AMysteryBoxSpawnsFromTheTableItsStateNames) {
  auto box = Box(ElementKey::RedMysteryBox, {{"a", 5}});
  // The linked table holds two items and the first one five. The box is gone after two taps, so
  // the linked table also decides when it is spent.
  box->AddDropTable("red_explevel_3", {{"c", 2}});
  auto item = Place(ElementKey::RedMysteryBox, 1, 0, 0, ElementStatus::enabled, 1);
  item->mysteryData = std::make_shared<MysteryData>();
  item->mysteryData->linkedTable = "red_explevel_3";
  EXPECT_EQ(Tap(item), "c");
  EXPECT_EQ(Tap(item), "c");
  EXPECT_EQ(board.elements.size(), 2u);  // two items handed out, the box gone
}

TEST_F(SpawningTest, ACrateWithAnEmptyMysteryStateUsesItsFirstTableAndNotItsCrateTable) {
  auto crate = Box(ElementKey::Crate, {{"a", 1}}, true);
  crate->AddDropTable("crate_b", {{"b", 1}});
  auto reloaded = Place(ElementKey::Crate, 1, 0, 0, ElementStatus::enabled, 1);
  // Having a mystery state at all is what counts: its table name is empty, yet it still keeps
  // crateLinkedTable from being looked at, and the first table is used.
  reloaded->mysteryData = std::make_shared<MysteryData>();  // every item read from a save has one
  reloaded->crateLinkedTable = "crate_b";
  EXPECT_EQ(Tap(reloaded), "a");
  // This crate has no mystery state, so its crate table is followed.
  auto fresh = Place(ElementKey::Crate, 1, 6, 8, ElementStatus::enabled, 1);
  fresh->crateLinkedTable = "crate_b";
  EXPECT_EQ(Tap(fresh), "b");
}

TEST_F(SpawningTest, ANamedTableTheEntryLacksFallsBackToTheFirstTable) {
  Box(ElementKey::Crate, {{"a", 1}}, true);
  auto crate = Place(ElementKey::Crate, 1, 0, 0, ElementStatus::enabled, 1);
  // A missing table must not make the crate useless: the tap still succeeds and the name is logged
  // as a warning.
  crate->crateLinkedTable = "gone";
  LogCapture capture;
  EXPECT_EQ(Tap(crate), "a");
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "gone"));
}

// One combination of the entry's two flags and the status a spawned item should then have.
struct CrateCase {
  bool isCrate;
  bool isPiggyBank;
  ElementStatus expected;
};

class SpawningCrates : public SpawningTest, public ::testing::WithParamInterface<CrateCase> {};

TEST_P(SpawningCrates, CratesSpawnDisabledItemsAndPiggyBanksEnabledOnes) {
  // The key is PiggyBank in all four cases, so only the flags can make the difference. Three items
  // in the table keep the box from being spent by the single tap.
  Box(ElementKey::PiggyBank, {{"a", 3}}, GetParam().isCrate, GetParam().isPiggyBank);
  auto box = Place(ElementKey::PiggyBank, 1, 2, 2, ElementStatus::enabled, 1);
  ASSERT_EQ(Tap(box), "a");
  EXPECT_EQ(noted.back()->status, GetParam().expected);
}

// Only a crate that is not also a piggy bank hands out disabled items.
INSTANTIATE_TEST_SUITE_P(MergeCore, SpawningCrates,
                         ::testing::Values(CrateCase{true, false, ElementStatus::disabled},
                                           CrateCase{true, true, ElementStatus::enabled},
                                           CrateCase{false, true, ElementStatus::enabled},
                                           CrateCase{false, false, ElementStatus::enabled}));

TEST_F(SpawningTest, ACrateThatIsNoBoxIsRemovedOnceItsTableIsSpent) {
  // The entry is not marked as a box, so its items are drawn at random and the test checks only
  // that something came out. The two counts of 1 still add up to the number of taps it lasts.
  auto crate = Add(test::MakeSource("crate_src", ElementKey::ToolCrate, 1, {{"a", 1}, {"b", 1}}));
  crate->isCrate = true;
  auto item = Place(ElementKey::ToolCrate, 1, 0, 0);
  ASSERT_FALSE(Tap(item).empty());
  // Two elements both times, for different reasons: now the crate and one item, after the second
  // tap two items.
  EXPECT_EQ(board.elements.size(), 2u);
  ASSERT_FALSE(Tap(item).empty());
  EXPECT_EQ(board.elements.size(), 2u);  // two spawned items, the crate gone
}

TEST_F(SpawningTest, ASatelliteIsRemovedOnItsLastSpawn) {
  Add(test::MakeSource("sat", ElementKey::Satellite, 1, {{"a", 1}}));
  auto satellite = Place(ElementKey::Satellite, 1, 3, 3);
  // A satellite lasts for this many spawns; the count of 1 in its table does not end it sooner.
  satellite->spawnsToCooldown = 3;
  ASSERT_EQ(Tap(satellite), "a");
  ASSERT_EQ(Tap(satellite), "a");
  events.clear();
  ASSERT_EQ(Tap(satellite), "a");
  EXPECT_EQ(events, (Strings{"remove:0", "spawn:3"}));
  EXPECT_EQ(board.elements.size(), 3u);
}

TEST_F(SpawningTest, ASatelliteBoxIsRemovedOnlyOnce) {
  auto entry = Box(ElementKey::Satellite, {{"a", 2}});
  auto satellite = Place(ElementKey::Satellite, 1, 3, 3, ElementStatus::enabled, 1);
  // Both reasons to remove it fall on the same tap: the box table holds two items and the
  // satellite has two spawns. A second removal would show up as another event.
  satellite->spawnsToCooldown = 2;
  Tap(satellite);
  events.clear();
  Tap(satellite);
  EXPECT_EQ(events, (Strings{"remove:0", "spawn:2"}));
}

TEST_F(SpawningTest, ATutorialTapPlacesTheCroissantButStillDraws) {
  Add(test::MakeSource("src", ElementKey::Bakery, 1, {{"a", 1}, {"b", 1}}));
  auto source = Place(ElementKey::Bakery, 1, 3, 1);
  // The scripted draw would pick b. The croissant takes its place, but the draw is still used up,
  // so the random sequence moves on as it does for an ordinary tap.
  random.draws = {1};
  EXPECT_EQ(Tap(source, true), "cafe1_croissant");
  EXPECT_EQ(random.asked, std::vector<int>{2});
}

TEST_F(SpawningTest, DuringTheTutorialABoxIsRemovedWhenExactlySpent) {
  Box(ElementKey::EnergyChest, {{"a", 1}});
  // The box holds one item, so one tap spends it even though the croissant appears instead of a.
  auto box = Place(ElementKey::EnergyChest, 1, 3, 1, ElementStatus::enabled, 1);
  EXPECT_EQ(Tap(box, true), "cafe1_croissant");
  EXPECT_EQ(board.tableIds(3, 1), kEmptyCell);
  Add(test::MakeSource("sat", ElementKey::Satellite, 1, {{"a", 1}}));
  auto satellite = Place(ElementKey::Satellite, 1, 5, 5);
  // One spawn would be the last outside the tutorial and would remove the satellite.
  satellite->spawnsToCooldown = 1;
  Tap(satellite, true);
  EXPECT_EQ(board.tableIds(5, 5), satellite->boardId);  // satellites stay during the tutorial
}

TEST_F(SpawningTest, ATutorialTapWithoutTheCroissantInTheCataloguePlacesNothing) {
  // Tutorial taps find the croissant by id in this list. Without it the tap has to fail before the
  // source's spawn count goes up.
  settings.elementInfos.erase(std::find(settings.elementInfos.begin(), settings.elementInfos.end(), croissant));
  Add(test::MakeSource("src", ElementKey::Bakery, 1, {{"a", 1}}));
  auto source = Place(ElementKey::Bakery, 1, 3, 1);
  LogCapture capture;
  EXPECT_FALSE(core.SpawnFromSource(source, 1, true));
  EXPECT_EQ(source->elementSpawnedCount, 0);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "cafe1_croissant"));
}

TEST_F(SpawningTest, NothingIsPlacedOnAFullBoardOrWithoutEntryTableOrItem) {
  auto source = Add(test::MakeSource("src", ElementKey::Cafe, 2, {{"a", 1}}));
  auto tapped = Place(ElementKey::Cafe, 2, 0, 0);
  // No entry exists for this key and level, so there is no table to draw from.
  auto noEntry = Place(ElementKey::Electronics, 4, 1, 0);
  EXPECT_FALSE(core.SpawnFromSource(noEntry, 1, false));
  Add(test::MakeInfo("hobbies1", ElementKey::Hobbies, 1));
  auto noTable = Place(ElementKey::Hobbies, 1, 2, 0);
  EXPECT_FALSE(core.SpawnFromSource(noTable, 1, false));
  // The item finds its entry anew on each tap, so changing the shared entry here affects the
  // source that is already placed.
  source->dropTables->front().table = {{"unknown_id", 1}};
  EXPECT_FALSE(core.SpawnFromSource(tapped, 1, false));
  source->dropTables->front().table = {};
  EXPECT_FALSE(core.SpawnFromSource(tapped, 1, false));
  // A valid table is put back so that the full board is the only reason left for the next failure.
  source->dropTables->front().table = {{"a", 1}};
  FillBoard();
  EXPECT_FALSE(core.SpawnFromSource(tapped, 1, false));
  // None of the failed taps may use up a spawn or raise an event.
  EXPECT_EQ(tapped->elementSpawnedCount, 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(SpawningTest, TheNextItemOfABoxFollowsTheCountsInTableOrder) {
  const DropTable table = {{"a", 2}, {"b", 0}, {"c", 1}};
  ElementData box;
  // With counts 2, 0 and 1, spawns 0 and 1 give a. Spawn 2 passes over b, whose count is 0, and
  // gives c. Spawn 3 is past the end and gives null.
  const std::vector<std::string> expected = {"a", "a", "c", ""};
  for (int spawned = 0; spawned < 4; ++spawned) {
    box.elementSpawnedCount = spawned;
    const auto next = core.SearchElementToSpawnFromBox(box, 3, table);
    EXPECT_EQ(next ? next->id : "", expected[spawned]) << spawned;
  }
}

TEST_F(SpawningTest, SpawnElementWithStatusSetsTheParentByOrigin) {
  auto fromNowhere = core.SpawnElementWithStatus(*a, 2, 3, ElementStatus::hidden, SpawnSourceType::FromNowhere);
  auto fromBottom = core.SpawnElementWithStatus(*a, 4, 5, ElementStatus::enabled, SpawnSourceType::FromBottom);
  auto fromItem = core.SpawnElementWithStatus(*a, 6, 7, ElementStatus::disabled, SpawnSourceType::FromAnotherElement);
  EXPECT_EQ((CellIndex{fromNowhere->parentX, fromNowhere->parentY}), (CellIndex{2, 3}));
  // An item from the bottom starts at row -1, just outside the board, and not at its own cell.
  // Rows count upwards, so that is below row 0.
  EXPECT_EQ((CellIndex{fromBottom->parentX, fromBottom->parentY}), (CellIndex{3, -1}));
  // The call is not told which item this one came from, so the parent stays at (0, 0) even though
  // the cell is (6, 7).
  EXPECT_EQ((CellIndex{fromItem->parentX, fromItem->parentY}), (CellIndex{0, 0}));
  EXPECT_EQ(fromNowhere->status, ElementStatus::hidden);
  EXPECT_EQ(fromBottom->spawnSourceType, SpawnSourceType::FromBottom);
  EXPECT_EQ(board.tableIds(6, 7), fromItem->boardId);
  EXPECT_EQ(events, (Strings{"spawn:0", "spawn:1", "spawn:2"}));
  EXPECT_EQ(fromNowhere->mysteryData, nullptr);
}

TEST_F(SpawningTest, SpawnInitElementIsPlacedFromNowhere) {
  auto item = core.SpawnInitElement(*b, 5, 8, ElementStatus::disabled);
  EXPECT_EQ(item->spawnSourceType, SpawnSourceType::FromNowhere);
  // With no origin, the parent is the item's own cell.
  EXPECT_EQ((CellIndex{item->parentX, item->parentY}), (CellIndex{5, 8}));
  EXPECT_EQ(item->status, ElementStatus::disabled);
  EXPECT_EQ(item->key, ElementKey::Garden);
}

TEST_F(SpawningTest, ASpawnedSourceGetsItsChargeAndTuning) {
  auto source = Add(test::MakeSource("src", ElementKey::Cafe, 2, {{"a", 1}}));
  // The tuning values are texts in the catalogue and become numbers when the item is made. Two of
  // them have a fallback: a speed-up price of "0" becomes 4 gems, and an empty spawn count gives
  // 40 taps.
  source->spawns_to_cooldown = "15";
  source->gems_speedup = "0";
  source->cooldown_timer = "300";
  auto item = core.SpawnInitElement(*source, 0, 0, ElementStatus::enabled);
  EXPECT_TRUE(item->isSource);
  EXPECT_EQ(item->spawnsToCooldown, 15);
  EXPECT_EQ(item->availableTaps, 15);
  EXPECT_EQ(item->gemsToSpeedUp, 4);
  EXPECT_EQ(item->cooldown, 300);
  source->spawns_to_cooldown = "";
  EXPECT_EQ(core.SpawnInitElement(*source, 1, 0, ElementStatus::enabled)->availableTaps, 40);
}

// The player level a box was earned at, the names of its tables in order, and the table that
// should be linked, empty when none fits.
struct MysteryTableCase {
  int level;
  std::vector<std::string> tables;
  std::string expected;
};

class SpawningMysteryTables : public SpawningTest, public ::testing::WithParamInterface<MysteryTableCase> {};

TEST_P(SpawningMysteryTables, AMysteryBoxLinksTheTableOfTheLevelItWasEarnedAt) {
  auto box = Add(test::MakeInfo("green_box", ElementKey::GreenMysteryBox, 1, 1));
  box->isBox = true;
  for (const auto& name : GetParam().tables) box->AddDropTable(name, {{"a", 1}});
  // The level travels on the entry and is copied into the new item's mystery state, which starts
  // out locked.
  box->OnPlayerLevelReceived = GetParam().level;
  auto item = core.SpawnElementWithStatus(*box, 0, 0, ElementStatus::enabled, SpawnSourceType::FromBottom);
  ASSERT_TRUE(item->mysteryData);
  EXPECT_EQ(item->mysteryData->linkedTable, GetParam().expected);
  EXPECT_EQ(item->mysteryData->level, GetParam().level);
  EXPECT_TRUE(item->mysteryData->isLocked);
  EXPECT_FALSE(item->mysteryData->isUnlocking);
}

// The number at the end of the name must match as a whole: level 1 does not take "g_explevel_10",
// in either order, and level 7 does not take "g_explevel_17". When two names fit, the later one
// wins.
INSTANTIATE_TEST_SUITE_P(
    MergeCore, SpawningMysteryTables,
    ::testing::Values(MysteryTableCase{1, {"g_explevel_1", "g_explevel_10"}, "g_explevel_1"},
                      MysteryTableCase{1, {"g_explevel_10", "g_explevel_1"}, "g_explevel_1"},
                      MysteryTableCase{7, {"g_explevel_17", "g_explevel_7"}, "g_explevel_7"},
                      MysteryTableCase{7, {"g_explevel_17"}, ""},
                      MysteryTableCase{2, {"a_explevel_2", "b_explevel_2"}, "b_explevel_2"},
                      MysteryTableCase{3, {}, ""}));

TEST_F(SpawningTest, AMysteryBoxTakesUnlockTimeAndPriceFromItsLevelRow) {
  auto box = Add(test::MakeInfo("box", ElementKey::MysteryBox, 1, 1));
  box->isBox = true;
  // The second value becomes the unlock time and the third the price in gems.
  box->mysteryBoxLevel = MysteryBoxLevel{4, 3600, 12};
  auto item = core.SpawnInitElement(*box, 0, 0, ElementStatus::enabled);
  EXPECT_EQ(item->mysteryData->cooldown, 3600);
  EXPECT_EQ(item->mysteryData->gemsToSpeedUp, 12);
  EXPECT_EQ(item->mysteryData->Timers().scheduler, &scheduler);
  // Without a level row the box still gets a mystery state, but its time and price are both 0.
  box->mysteryBoxLevel.reset();
  auto bare = core.SpawnInitElement(*box, 1, 0, ElementStatus::enabled);
  EXPECT_EQ(bare->mysteryData->cooldown, 0);
  EXPECT_EQ(bare->mysteryData->gemsToSpeedUp, 0);
}

TEST_F(SpawningTest, CratesAndPiggyBanksCarryTheirHandedOverTable) {
  for (const ElementKey key : {ElementKey::Crate, ElementKey::PiggyBank, ElementKey::FoodCrate}) {
    auto box = Add(test::MakeInfo("box", key, 1, 1));
    box->isBox = true;
    box->crateLinkedTable = "level_3_crate";
    // The remainder keeps the column between 0 and 6, whatever number the key has.
    auto item = core.SpawnInitElement(*box, static_cast<int>(key) % 7, 0, ElementStatus::enabled);
    // A food crate is a box too, but it does not take over the table name.
    EXPECT_EQ(item->crateLinkedTable, key == ElementKey::FoodCrate ? "" : "level_3_crate") << ToString(key);
    EXPECT_EQ(item->mysteryData, nullptr);
  }
}

TEST_F(SpawningTest, SpawnElementSetFillsFromTheTopLeftAndReturnsTheLastItem) {
  FillBoard();
  core.ConsumeElement(board.elements.front());  // frees (0, 0)
  for (const auto& e : board.elements)
    if (e->xIndex == 6 && e->yIndex == 8) {
      // Consuming takes the item out of the list this loop runs over, so the loop has to stop
      // right here and not step on.
      core.ConsumeElement(e);
      break;
    }
  events.clear();
  auto last = core.SpawnElementSet(*c, 2, ElementStatus::enabled, SpawnSourceType::FromBottom);
  ASSERT_TRUE(last);
  EXPECT_EQ((CellIndex{last->xIndex, last->yIndex}), (CellIndex{0, 0}));
  // The list holds the two removals from the setup and then the two spawns, so index 2 is the
  // first item of the set.
  ASSERT_EQ(noted.size(), 2u + 2u);
  // Row 8 is the top of the board, so (6, 8) is filled before (0, 0) at the bottom, and the
  // returned item is the one in the lower cell.
  EXPECT_EQ((CellIndex{noted[2]->xIndex, noted[2]->yIndex}), (CellIndex{6, 8}));
  EXPECT_EQ(last->spawnSourceType, SpawnSourceType::FromBottom);
}

TEST_F(SpawningTest, SpawnElementSetOnATooFullBoardKeepsWhatItPlacedAndReturnsNull) {
  FillBoard();
  core.ConsumeElement(board.elements.back());
  // One cell is free for two items: the first is placed and stays, and null reports that the set
  // is incomplete. A null result therefore does not mean that the board is unchanged.
  EXPECT_EQ(core.SpawnElementSet(*c, 2, ElementStatus::enabled, SpawnSourceType::FromBottom), nullptr);
  EXPECT_EQ(EmptyCells(), 0);
  EXPECT_EQ(core.SpawnElementSet(*c, 1, ElementStatus::enabled, SpawnSourceType::FromBottom), nullptr);
  // A set of no items also returns null, as there is no last item.
  EXPECT_EQ(core.SpawnElementSet(*c, 0, ElementStatus::enabled, SpawnSourceType::FromBottom), nullptr);
}

TEST_F(SpawningTest, SpawnElementSetOfOneTakesTheTopLeftMostEmptyCell) {
  // Occupies (0, 8), the top left corner, so the next cell to the right in the top row is
  // expected.
  Place(ElementKey::Gem, 1, 0, 8);
  auto item = core.SpawnElementSet(*c, 1, ElementStatus::enabled, SpawnSourceType::FromBottom);
  EXPECT_EQ((CellIndex{item->xIndex, item->yIndex}), (CellIndex{1, 8}));
}

TEST_F(SpawningTest, FindNearestPosFindsTheCellUnderAPoint) {
  // Cells are 150 units apart, and the point (0, 0) is the middle of the first one. A cell
  // therefore reaches 75 units each way: 74.9 is still column 0, and 75 is already column 1. At
  // the outer edges -75 still counts as inside, but 975, which is 900 + 75, does not. The point
  // (449, 601) lies nearest to (450, 600), the middle of cell (3, 4).
  const std::vector<std::pair<std::pair<float, float>, CellIndex>> cases = {
      {{0, 0}, {0, 0}},        {{74.9f, 74.9f}, {0, 0}}, {{75, 0}, {1, 0}},   {{-75, -75}, {0, 0}},
      {{-76, 0}, kNoCell},     {{0, -76}, kNoCell},      {{900, 1200}, {6, 8}}, {{975, 0}, kNoCell},
      {{0, 1275}, kNoCell},    {{449, 601}, {3, 4}}};
  for (const auto& [point, cell] : cases)
    EXPECT_EQ(core.FindNearestPos(point.first, point.second), cell) << point.first << "," << point.second;
}

TEST_F(SpawningTest, MoveElementToEmptyPlaceMovesAndRaisesNothing) {
  auto item = Place(ElementKey::Gem, 1, 0, 0);
  // The cell table and the item's own indices have to change together, or the board and the item
  // would disagree about where it is.
  core.MoveElementToEmptyPlace(board, *item, {4, 4});
  EXPECT_EQ(board.tableIds(0, 0), kEmptyCell);
  EXPECT_EQ(board.tableIds(4, 4), item->boardId);
  EXPECT_EQ((CellIndex{item->xIndex, item->yIndex}), (CellIndex{4, 4}));
  EXPECT_TRUE(events.empty());
}

TEST_F(SpawningTest, ConsumeForTaskTakesTheItemsInOrder) {
  auto first = Place(ElementKey::Fruits, 2, 0, 0);
  auto second = Place(ElementKey::Fruits, 2, 1, 0);
  ITasksMergeCore& tasks = core;
  // The items go in the order of the list handed in, not in the order they were placed.
  EXPECT_TRUE(tasks.ConsumeForTask({second, first}));
  EXPECT_EQ(events, (Strings{"remove:1", "remove:0"}));
  EXPECT_TRUE(board.elements.empty());
}

TEST_F(SpawningTest, ConsumeForTaskStopsAtAnItemThatIsNotOnTheBoard) {
  auto first = Place(ElementKey::Fruits, 2, 0, 0);
  // Has the same key and level as the placed items but was never put on the board, so a match by
  // kind is not enough to consume it.
  auto stranger = std::make_shared<ElementData>();
  stranger->key = ElementKey::Fruits;
  stranger->level = 2;
  auto third = Place(ElementKey::Fruits, 2, 1, 0);
  LogCapture capture;
  EXPECT_FALSE(core.ConsumeForTask({first, stranger, third}));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "we don't have this element on game board to consume Fruits level 2"));
  // The call does not undo its work: the item before the stranger stays consumed, and the one
  // after it is not reached.
  EXPECT_EQ(events, Strings{"remove:0"});
  ASSERT_EQ(board.elements.size(), 1u);
  EXPECT_EQ(board.elements[0], third);
}

// The board hands over the items of its own list; the operations below grow or shrink that list while they run.
TEST_F(SpawningTest, TheLastTapOfABoxHeldOnlyByTheBoardListRemovesIt) {
  Box(ElementKey::ToolCrate, {{"a", 1}});
  Place(ElementKey::ToolCrate, 1, 3, 4, ElementStatus::enabled, 1);
  board.elements.shrink_to_fit();  // placing the item must move the list
  // Read beforehand, because the box is gone after the tap.
  const int boxId = board.elements.front()->boardId;
  // The argument is the slot in the board's list, and the test keeps no pointer to the box.
  // Removing the box empties that slot while the spawn is still under way, so the core needs its
  // own hold on the item to finish.
  ASSERT_TRUE(core.SpawnFromSource(board.elements.front(), 1, false));
  EXPECT_EQ(events, (Strings{"remove:" + std::to_string(boxId), "spawn:1"}));
  ASSERT_EQ(board.elements.size(), 1u);
  EXPECT_EQ(board.elements[0]->key, ElementKey::Fruits);
  EXPECT_EQ(board.tableIds(3, 4), kEmptyCell);
}

TEST_F(SpawningTest, TheLastSpawnOfASatelliteHeldOnlyByTheBoardListRemovesIt) {
  Add(test::MakeSource("satellite", ElementKey::Satellite, 1, {{"a", 1}}));
  auto satellite = Place(ElementKey::Satellite, 1, 0, 0);
  satellite->spawnsToCooldown = 1;
  // Drops the test's pointer, so that the satellite too depends on the board's list alone.
  satellite.reset();
  board.elements.shrink_to_fit();
  ASSERT_TRUE(core.SpawnFromSource(board.elements.front(), 1, false));
  EXPECT_EQ(events, (Strings{"remove:0", "spawn:1"}));
  ASSERT_EQ(board.elements.size(), 1u);
  EXPECT_EQ(board.elements[0]->key, ElementKey::Fruits);
}

TEST_F(SpawningTest, ConsumeForTaskCanTakeTheBoardsWholeList) {
  Place(ElementKey::Fruits, 2, 0, 0);
  Place(ElementKey::Fruits, 2, 1, 0);
  Place(ElementKey::Garden, 1, 2, 0);
  // The list of items to take is the list each removal shortens. Walking it directly would skip
  // items, so all three removals in their original order are checked.
  EXPECT_TRUE(core.ConsumeForTask(board.elements));
  EXPECT_EQ(events, (Strings{"remove:0", "remove:1", "remove:2"}));
  EXPECT_TRUE(board.elements.empty());
  EXPECT_EQ(EmptyCells(), GameBoardState::kColumns * GameBoardState::kRows);
}

}  // namespace
}  // namespace plumbelle
