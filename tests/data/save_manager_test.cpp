/*
 * Drives the save manager through a fake backend laid over a local database in a temporary
 * directory, and checks the exact saved texts, the reading and repair of damaged saves, and when
 * writes happen. The fixture logs in once; a test then puts rows straight into the database, loads
 * them through the manager and reads the rows back past the fake, so failures and holds set on the
 * fake act on the manager's calls alone. Backend answers arrive only as scheduler frames run, so
 * results are looked at after Frames(). Saving stays off until a load has delivered its state,
 * which is why most saving tests load first. The format tests need no backend and compare whole
 * texts, since key order and number form are part of the save.
 */
#include "data/save_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/save_format.h"
#include "data_test_support.h"
#include "engine/log/log.h"

namespace plumbelle {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace plumbelle::testing;

// The text expected for an item whose mysteryData is unset: the object is still written, with
// zeros, an empty table and false flags. Comparisons are by string, so the order of the keys
// counts.
constexpr const char* kDefaultMystery =
    R"("mystery_data":{"linkedTable":"","level":0,"cooldown":0,"gems_to_speedupt":0,"unlockingStartTime":0,)"
    R"("isLocked":false,"isUnlocking":false})";

// Sets just the fields that place and name an item; the rest keep their defaults, so mysteryData
// stays unset. MakeItem(ElementKey::Bakery, 3, 2, 3, 17) is a level 3 item at column 2, row 3,
// with board id 17.
ElementPtr MakeItem(ElementKey key, int level, int x, int y, int boardId) {
  auto e = std::make_shared<ElementData>();
  e->key = key;
  e->level = level;
  e->xIndex = x;
  e->yIndex = y;
  e->boardId = boardId;
  return e;
}

// Gives a test a logged-in player, a loaded catalogue and an empty save. The state is built anew
// for each test, so no rows, failures or held calls pass from one to the next.
class SaveManagerTest : public ::testing::Test {
 protected:
  SaveManagerTest()
      : local(scheduler, clock, {DataFixtureContentDir(), dir.Path()}),
        fake(local, scheduler),
        saveManager(fake, clock) {
    clock.Set(kTestNow);
    // The catalogue and the player id both come by callback, so neither is there until the
    // Frames() call below has run. ValidateInfo needs the catalogue in settings to build the seen
    // list, and the helpers need playerId to address the right rows.
    fake.GetCatalogItems("1", [this](const std::vector<CatalogItem>& items) { settings.SetCatalog(items); },
                         [](const BackendError&) {});
    fake.LoginWithCustomId("device-1Linux", [this](const LoginResult& r) { playerId = r.PlayerId; },
                           [](const BackendError&) {});
    Frames();
  }

  // A load is a chain of steps: read the entries, keep damaged texts, deliver the state and, for a
  // new player, write it. Several frames are run by default so that such a chain can finish in one
  // call.
  void Frames(int count = 5) {
    for (int i = 0; i < count; ++i) Frame(scheduler);
  }

  // Logs in as a returning player with these entries and reads them back through the save manager.
  GameStatePtr LoadFrom(const UserData& entries) {
    // Writing past the manager keeps the texts exactly as given, damaged ones included, and leaves
    // the manager with no memory of having written them.
    WriteEntriesDirectly(local.DatabasePath(), playerId, entries);
    return Load();
  }
  // Returns null when the callback did not run within the frames, which is how a failed read
  // shows. The callback writes to a local variable by reference, so a test that holds a backend
  // call back keeps its own variable and calls GetUserData itself.
  GameStatePtr Load() {
    GameStatePtr delivered;
    saveManager.GetUserData(playerId, [&](GameStatePtr s) { delivered = std::move(s); }, settings);
    Frames();
    return delivered;
  }
  // Reads through local rather than fake, so a failure set on the fake does not touch the check. A
  // read that gives no answer comes back as an empty map, the same as a player without rows.
  UserData Saved() {
    std::optional<UserData> read;
    local.GetUserData(playerId, [&](const UserData& d) { read = d; }, [](const BackendError&) {});
    Frames();
    return read.value_or(UserData{});
  }

  // The order of these fields matters: members are constructed in the order of declaration, and
  // local is built from dir, clock and scheduler, fake from local, and saveManager from fake and
  // clock. They are destroyed in reverse, so what is used outlives its user.
  TempDir dir;
  FakeClock clock{kTestNow};
  rx::Scheduler scheduler;
  LocalBackend local;
  FakeBackend fake;
  SaveManager saveManager;
  GameSettings settings;
  std::string playerId;
};

// ---- The written form ----

TEST_F(SaveManagerTest, BoardItemIsWrittenWithEveryFieldInOrderAndDefaultMysteryState) {
  GameBoardState board;
  auto source = MakeItem(ElementKey::Bakery, 3, 2, 3, 17);
  source->status = ElementStatus::disabled;
  source->maxLevel = 8;
  source->isSource = true;
  source->parentX = 2;
  source->parentY = 3;
  source->elementSpawnedCount = 5;
  source->spawnsToCooldown = 24;
  source->availableTaps = 19;
  source->spawnSourceType = SpawnSourceType::FromAnotherElement;
  source->cooldown = 600;
  source->unlockingStartTime = 1'773'143'000;
  source->isCoolingDown = true;
  board.elements.push_back(source);

  // The whole text is compared, so a renamed key, a changed order or a number turned into text
  // makes the test fail. Enum values are written as numbers: Bakery as 22, disabled as 1 and
  // FromAnotherElement as 2. Renumbering one of these would change the meaning of existing saves.
  EXPECT_EQ(save_format::WriteBoard(board).dump(),
            std::string(R"({"elements":[{"key":22,"status":1,"xIndex":2,"yIndex":3,"level":3,"maxLevel":8,)"
                        R"("isSource":true,"isConsumable":false,"boardId":17,"parentX":2,"parentY":3,)"
                        R"("elementSpawnedCount":5,"spawns_to_cooldown":24,"availableTaps":19,"spawnSourceType":2,)") +
                kDefaultMystery +
                R"(,"crateLinkedTable":"","cooldown":600,"gems_to_speedupt":4,"unlockingStartTime":1773143000,)"
                R"("bubbleStartTime":0,"isCoolingDown":true,"isBubble":false}]})");
}

TEST_F(SaveManagerTest, MysteryBoxStateIsWrittenInOrder) {
  auto box = MakeItem(ElementKey::YellowMysteryBox, 1, 0, 0, 1);
  box->mysteryData = std::make_shared<MysteryData>();
  box->mysteryData->linkedTable = "yellow_mystery_box_explevel_7";
  box->mysteryData->level = 7;
  box->mysteryData->cooldown = 300;
  box->mysteryData->gemsToSpeedUp = 3;
  box->mysteryData->unlockingStartTime = 1'773'000'000;
  box->mysteryData->isLocked = true;
  box->mysteryData->isUnlocking = true;
  // Only the nested object is compared, so a change to the item's other fields does not disturb
  // this test. The field gemsToSpeedUp is saved under "gems_to_speedupt"; that spelling belongs to
  // the saved form.
  EXPECT_EQ(save_format::WriteElement(*box)["mystery_data"].dump(),
            R"({"linkedTable":"yellow_mystery_box_explevel_7","level":7,"cooldown":300,"gems_to_speedupt":3,)"
            R"("unlockingStartTime":1773000000,"isLocked":true,"isUnlocking":true})");
}

TEST_F(SaveManagerTest, NineEntriesHoldCountersTimeAndTheThreeObjects) {
  GameState state;
  state.level.SetValueSilently(7);
  state.gems.SetValueSilently(25);
  state.gold.SetValueSilently(310);
  state.energy.SetValueSilently(99);
  state.exp.SetValueSilently(12);
  state.extraData = std::make_shared<PlayerExtraData>();
  // The three values are the level at which the item was received, the item's id and its crate
  // table, written as onPlayerLevelReceived, itemId and crateLinkedTable.
  state.extraData->availableElementsPool = std::vector<AvailableElement>{{7, "crate_1", "piggy_table"}};
  state.extraData->unlockedElementsList = std::vector<std::string>{"bakery1_whisk"};
  state.extraData->unlockedLevelMilestones = {3};
  state.gameBoard = std::make_shared<GameBoardState>();
  state.taskGameState = std::make_shared<TaskGameState>();
  state.taskGameState->acceptedCharacters = {Character::Valery, Character::Dave};

  // Every value is a text: counters as decimals, the three records as JSON. The time comes from
  // the manager's clock, not from the state, whose own stamp was never set here. The story record
  // shows its defaults beside the accepted characters: day "1", order "Task1" and five needed to
  // complete. Characters go out as numbers, Valery as 1 and Dave as 5.
  const UserData entries = saveManager.ParseGameStateToRemoteEntries(state);
  EXPECT_EQ(entries, (UserData{
                         {"level", "7"},
                         {"gems", "25"},
                         {"gold", "310"},
                         {"energy", "99"},
                         {"exp", "12"},
                         {"file_update_time", std::to_string(kTestNow)},
                         {"gameboardKey", R"({"elements":[]})"},
                         {"playerExtraDataKey",
                          R"({"availableElementsPool":[{"onPlayerLevelReceived":7,"itemId":"crate_1",)"
                          R"("crateLinkedTable":"piggy_table"}],"unlockedElementsList":["bakery1_whisk"],)"
                          R"("unlockedLevelMilestones":[3]})"},
                         {"taskGameStateKey",
                          R"({"currentDay":{"id":"1","initialDayTasks":["Task1"],"requiredToComplete":5},)"
                          R"("currentTasks":["Task1"],"currentCompleted":0,"currentCompletedTasks":[],)"
                          R"("acceptedCharacters":[1,5]})"},
                     }));
}

// Two kinds of absence are told apart: a record without its lists still gives an object with empty
// arrays, while a record that is itself null gives an empty text. A cleared save has the second
// form for its three records.
TEST_F(SaveManagerTest, AbsentListsAreWrittenEmptyAndAbsentRecordsAsEmptyTexts) {
  GameState state;
  state.extraData = std::make_shared<PlayerExtraData>();  // neither queue nor seen list yet
  const UserData entries = saveManager.ParseGameStateToRemoteEntries(state);
  EXPECT_EQ(entries.at("playerExtraDataKey"),
            R"({"availableElementsPool":[],"unlockedElementsList":[],"unlockedLevelMilestones":[]})");
  EXPECT_EQ(entries.at("gameboardKey"), "");
  EXPECT_EQ(entries.at("taskGameStateKey"), "");
}

// ---- Reading back ----

TEST_F(SaveManagerTest, StateSurvivesAWriteAndARead) {
  GameState state;
  state.level.SetValueSilently(4);
  state.gems.SetValueSilently(9);
  state.energy.SetValueSilently(120);
  state.gameBoard = std::make_shared<GameBoardState>();
  // Column 6, row 8 is the last cell of the 7 by 9 board, so the largest valid position goes
  // through the round trip as well.
  auto crate = MakeItem(ElementKey::Crate, 1, 6, 8, 9);
  crate->crateLinkedTable = "crate_drop";
  crate->isConsumable = true;
  crate->availableTaps = 3;
  auto box = MakeItem(ElementKey::RedMysteryBox, 1, 0, 0, 4);
  box->mysteryData = std::make_shared<MysteryData>();
  box->mysteryData->isLocked = true;
  box->mysteryData->linkedTable = "red_mystery_box_explevel_4";
  state.gameBoard->elements = {crate, box};
  state.extraData = std::make_shared<PlayerExtraData>();
  state.extraData->availableElementsPool = std::vector<AvailableElement>{{4, "gold_level_1", ""}};
  state.taskGameState = std::make_shared<TaskGameState>();
  state.taskGameState->currentCompleted = 2;

  // Only the two conversions are used, with no database and no ValidateInfo between them. What is
  // checked below is therefore what the reader itself yields, before any repair.
  const GameStatePtr read = saveManager.ParseRemoteGameState(saveManager.ParseGameStateToRemoteEntries(state));
  // Stops the test here if a record is missing, since the lines below dereference all three.
  ASSERT_TRUE(read->gameBoard && read->extraData && read->taskGameState);
  EXPECT_EQ(read->level.Value(), 4);
  EXPECT_EQ(read->gems.Value(), 9);
  EXPECT_EQ(read->energy.Value(), 120);
  EXPECT_EQ(read->file_updated_time, kTestNow);
  ASSERT_EQ(read->gameBoard->elements.size(), 2u);
  const ElementData& readCrate = *read->gameBoard->elements[0];
  EXPECT_EQ(readCrate.key, ElementKey::Crate);
  EXPECT_EQ(readCrate.crateLinkedTable, "crate_drop");
  EXPECT_EQ(readCrate.availableTaps, 3);
  EXPECT_TRUE(readCrate.isConsumable);
  // A crate's written default mystery state reads back as none, so its own table still decides what it gives.
  EXPECT_FALSE(readCrate.mysteryData);
  ASSERT_TRUE(read->gameBoard->elements[1]->mysteryData);
  EXPECT_TRUE(read->gameBoard->elements[1]->mysteryData->isLocked);
  EXPECT_EQ(read->gameBoard->elements[1]->mysteryData->linkedTable, "red_mystery_box_explevel_4");
  EXPECT_EQ(read->extraData->availableElementsPool, (std::vector<AvailableElement>{{4, "gold_level_1", ""}}));
  ASSERT_TRUE(read->extraData->unlockedElementsList);  // an absent list is written, and read back, empty
  EXPECT_THAT(*read->extraData->unlockedElementsList, IsEmpty());
  EXPECT_EQ(read->taskGameState->currentCompleted, 2);
  EXPECT_TRUE(read->gameBoard->tableIds.Empty());  // the grid is rebuilt by ValidateInfo
}

// One text for a counter, the number it should read as, and whether it should be reported as
// damaged. An optional text lets an absent key be told from an empty one.
struct IntEntryCase {
  const char* name;
  std::optional<std::string> text;  // none: the key is absent
  std::int32_t expected;
  bool damaged;
};

// GoogleTest finds this function by argument lookup and prints the case's name in messages instead
// of the bytes of the struct.
void PrintTo(const IntEntryCase& c, std::ostream* os) { *os << c.name; }

// Does not build on SaveManagerTest: ParseIntFromEntries is static and works on a map alone, so no
// backend or login is needed.
class SaveManagerIntEntryTest : public ::testing::TestWithParam<IntEntryCase> {};

// Absent and empty texts give zero quietly, as there is nothing to lose. A text that is present
// but not wholly an integer gives zero too, yet is recorded with its raw text and logged under its
// key. Reading is all or nothing: "12x" gives 0, not 12.
TEST_P(SaveManagerIntEntryTest, ReadsDecimalIntegersAndZeroForAnythingElse) {
  const IntEntryCase& c = GetParam();
  UserData entries;
  if (c.text) entries["gems"] = *c.text;
  std::vector<DamagedEntry> damaged;
  LogCapture logs;
  EXPECT_EQ(SaveManager::ParseIntFromEntries(entries, "gems", &damaged), c.expected);
  EXPECT_EQ(damaged.size(), c.damaged ? 1u : 0u);
  if (c.damaged) {
    EXPECT_EQ(damaged[0].value, *c.text);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "\"gems\""));
  }
}

// "2147483648" is one more than the largest 32-bit signed value, so it must be refused rather than
// wrap to a negative count. The last argument turns each name into part of the test's name, so
// names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Texts, SaveManagerIntEntryTest,
                         ::testing::Values(IntEntryCase{"Absent", std::nullopt, 0, false},
                                           IntEntryCase{"Empty", "", 0, false},
                                           IntEntryCase{"Plain", "42", 42, false},
                                           IntEntryCase{"Negative", "-5", -5, false},
                                           IntEntryCase{"Words", "lots", 0, true},
                                           IntEntryCase{"TrailingJunk", "12x", 0, true},
                                           IntEntryCase{"Fraction", "1.5", 0, true},
                                           IntEntryCase{"Beyond32Bits", "2147483648", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveManagerTest, ValidateRebuildsTheGridFromItemPositionsFirstItemWinning) {
  GameState state;
  state.gameBoard = std::make_shared<GameBoardState>();
  // Items 4 and 11 both claim cell (0, 0). The earlier one in the list keeps it, and the later one
  // is named in a warning. The other item sits in the opposite corner, which would fall outside
  // the grid if columns and rows were swapped.
  state.gameBoard->elements = {MakeItem(ElementKey::Bakery, 1, 0, 0, 4), MakeItem(ElementKey::Bakery, 2, 6, 8, 9),
                               MakeItem(ElementKey::Bakery, 1, 0, 0, 11)};
  LogCapture logs;
  SaveManager::ValidateInfo(state, settings);
  EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Saved item 11 shares its cell (0, 0)"));
  const BoardGrid& grid = state.gameBoard->tableIds;
  ASSERT_EQ(grid.Columns(), 7);
  ASSERT_EQ(grid.Rows(), 9);
  // Goes through all 63 cells, not just the two in use, so an id written to a wrong cell is
  // caught. A cell holds the item's board id, or -1 when it is empty.
  for (int x = 0; x < 7; ++x) {
    for (int y = 0; y < 9; ++y) {
      const std::int32_t expected = (x == 0 && y == 0) ? 4 : (x == 6 && y == 8) ? 9 : -1;
      EXPECT_EQ(grid(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(SaveManagerTest, ValidateRepairsWhatIsMissing) {
  GameState state;
  state.gameBoard = std::make_shared<GameBoardState>();
  // The first two items share key and level and so give one "bakery1_whisk"; the level 3 item
  // gives "bakery3_oven". The Cafe item of level 9 has no catalogue entry and adds nothing to the
  // seen list.
  state.gameBoard->elements = {MakeItem(ElementKey::Bakery, 1, 0, 0, 1), MakeItem(ElementKey::Bakery, 1, 1, 0, 2),
                               MakeItem(ElementKey::Bakery, 3, 2, 0, 3), MakeItem(ElementKey::Cafe, 9, 3, 0, 4)};
  state.extraData = std::make_shared<PlayerExtraData>();
  state.extraData->unlockedLevelMilestones = {3};  // a record without a queue is replaced whole
  SaveManager::ValidateInfo(state, settings);

  EXPECT_EQ(state.level.Value(), 1);
  ASSERT_TRUE(state.extraData && state.extraData->availableElementsPool && state.extraData->unlockedElementsList);
  EXPECT_THAT(*state.extraData->availableElementsPool, IsEmpty());
  EXPECT_THAT(state.extraData->unlockedLevelMilestones, IsEmpty());
  // The seen list is built from the board's items that have a catalogue entry, each once.
  EXPECT_THAT(*state.extraData->unlockedElementsList, ElementsAre("bakery1_whisk", "bakery3_oven"));
  ASSERT_TRUE(state.taskGameState);
  // A missing story record is replaced by a default one, so later code may read taskGameState
  // without a null check.
  EXPECT_EQ(*state.taskGameState, TaskGameState{});
}

// ---- Through the backend ----

TEST_F(SaveManagerTest, NewPlayerGetsAFreshStateWrittenAtOnceAndSavingTurnsOn) {
  EXPECT_FALSE(saveManager.canSaveData);
  bool sawCanSaveInCallback = true;
  GameStatePtr delivered;
  saveManager.GetUserData(playerId, [&](GameStatePtr s) {
    // Copies the flag from inside the callback to pin the order: the state is delivered first and
    // saving turns on afterwards. A save asked for in the callback itself would still be refused.
    delivered = s;
    sawCanSaveInCallback = saveManager.canSaveData;
  }, settings);
  Frames();
  ASSERT_TRUE(delivered);
  EXPECT_FALSE(sawCanSaveInCallback);
  EXPECT_TRUE(saveManager.canSaveData);
  EXPECT_EQ(delivered->level.Value(), 1);
  // The test never asks for a save, so these rows can only come from the load, which writes the
  // fresh state of a new player by itself.
  const UserData saved = Saved();
  EXPECT_EQ(saved.size(), 9u);
  EXPECT_EQ(saved.at("level"), "1");
  EXPECT_EQ(saved.at("gameboardKey"), R"({"elements":[]})");
}

TEST_F(SaveManagerTest, LevelZeroReadsAsLevelOneAndCountersKeepTheirValues) {
  // A level entry of "0" is present and readable, so it is not damage; validation raises it to 1.
  // The unreadable gold becomes 0 without costing the player the gems, and the absent board
  // becomes an empty one rather than null.
  const GameStatePtr state = LoadFrom({{"level", "0"}, {"gems", "33"}, {"gold", "oops"}});
  ASSERT_TRUE(state);
  EXPECT_EQ(state->level.Value(), 1);
  EXPECT_EQ(state->gems.Value(), 33);
  EXPECT_EQ(state->gold.Value(), 0);
  ASSERT_TRUE(state->gameBoard);
  EXPECT_THAT(state->gameBoard->elements, IsEmpty());
}

TEST_F(SaveManagerTest, ALostLevelEntryKeepsTheOtherEntriesAndIsReported) {
  // The item is written by the game's own writer, so the board is sound and the missing level is
  // the one thing wrong with this save.
  const std::string board =
      R"({"elements":[)" + save_format::WriteElement(*MakeItem(ElementKey::Bakery, 3, 2, 0, 5)).dump() + "]}";
  LogCapture logs;
  const GameStatePtr state = LoadFrom({{"gems", "500"}, {"gold", "7"}, {"gameboardKey", board}});
  ASSERT_TRUE(state);
  // A missing level alone does not make a player new. The other entries hold a save, so the level
  // is repaired to 1 and the loss is reported, instead of a fresh state replacing 500 gems and the
  // board.
  EXPECT_FALSE(saveManager.StartedNewGame());
  EXPECT_EQ(state->level.Value(), 1);
  EXPECT_EQ(state->gems.Value(), 500);
  EXPECT_EQ(state->gold.Value(), 7);
  ASSERT_EQ(state->gameBoard->elements.size(), 1u);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "\"level\""));
  const auto kept = ReadDamagedRows(local.DatabasePath());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].key, "level");
  EXPECT_THAT(kept[0].reason, HasSubstr("missing"));
  EXPECT_EQ(Saved().at("gems"), "500");  // nothing was written over the save
}

TEST_F(SaveManagerTest, EntriesThatHoldNoSaveAreReplacedByANewGameButKeptFirst) {
  // Two of the keys are not ones the game saves and gems is empty, so nothing here can be loaded.
  // The fresh state may replace the rows only because their texts have been kept with the player's
  // id and the time.
  const GameStatePtr state = LoadFrom({{"legacy_coins", "500"}, {"notes", "hello"}, {"gems", ""}});
  ASSERT_TRUE(state);
  EXPECT_TRUE(saveManager.StartedNewGame());
  EXPECT_EQ(state->gems.Value(), 0);
  EXPECT_EQ(Saved().at("level"), "1");
  const auto kept = ReadDamagedRows(local.DatabasePath());
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[1].key, "legacy_coins");
  EXPECT_EQ(kept[1].value, "500");
  EXPECT_EQ(kept[1].playerId, playerId);
  EXPECT_EQ(kept[1].time, kTestNow);
}

// Texts a hostile or damaged save could hold: each is kept aside and reported, the rest of the save loads.
struct DamagedObjectCase {
  const char* name;
  const char* key;
  std::string text;
  // A piece of the reason stored with the kept text. It is matched as a substring, so the wording
  // around it may change, but this piece may not.
  const char* reason;
};

// Keeps failure messages to the case's name; some of these texts run to hundreds of thousands of
// characters or more.
void PrintTo(const DamagedObjectCase& c, std::ostream* os) { *os << c.name; }

// Nested(2) is "[[]]". The brackets balance, so the text is well-formed JSON and its depth is the
// only reason to refuse it.
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The extra fields go in right after boardId, so they must begin with a comma. With an empty
// argument the item has its identity, level and place, but none of its timers or counters.
std::string BoardWith(const std::string& itemFields) {
  return R"({"elements":[{"key":1,"status":0,"xIndex":3,"yIndex":4,"level":2,"boardId":8)" + itemFields + "}]}";
}

// WithParamInterface adds the parameter without a second copy of the Test base class, which
// TestWithParam would bring in beside the one from SaveManagerTest.
class SaveManagerDamagedObjectTest : public SaveManagerTest,
                                     public ::testing::WithParamInterface<DamagedObjectCase> {};

TEST_P(SaveManagerDamagedObjectTest, IsKeptAsideAndTheRestLoads) {
  const DamagedObjectCase& c = GetParam();
  LogCapture logs;
  // The damaged text stands beside two sound entries, so the test shows that damage in one entry
  // does not spread to the others.
  const GameStatePtr state = LoadFrom({{"level", "6"}, {"gems", "44"}, {c.key, c.text}});
  ASSERT_TRUE(state);
  EXPECT_EQ(state->level.Value(), 6);
  EXPECT_EQ(state->gems.Value(), 44);
  const auto kept = ReadDamagedRows(local.DatabasePath());
  // Exactly one row: the two object entries that are absent from this save are not counted as
  // damage.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].key, c.key);
  // The text is kept whole, however long it is, not cut to some limit.
  EXPECT_EQ(kept[0].value, c.text);
  EXPECT_THAT(kept[0].reason, HasSubstr(c.reason));
  EXPECT_TRUE(logs.Contains(LogLevel::Error, std::string("\"") + c.key + "\""));
  // Saving goes on: the state written back is one the database accepts.
  state->gems.SetValueSilently(45);
  // This writes only if the load turned saving on, so the check below also shows that a damaged
  // entry does not leave the player unable to save.
  saveManager.SaveCurrentData(*state);
  Frames();
  EXPECT_EQ(Saved().at("gems"), "45");
}

// The two oversized boards meet different limits: 2 << 20 is 2,097,152 characters and fails on the
// size of the whole text, while 300,000 fails on the length of a single field.
// 18446744073709551615 is the largest unsigned 64-bit value and does not fit a signed one. 1e308
// has no fraction but is written as a floating-point number, so it is refused as not being a whole
// number. NoRow loses its item, while NoTimers is reported though its item stays.
INSTANTIATE_TEST_SUITE_P(
    Texts, SaveManagerDamagedObjectTest,
    ::testing::Values(
        DamagedObjectCase{"DeepStory", "taskGameStateKey", R"({"currentTasks":)" + Nested(100000) + "}", "deeper"},
        DamagedObjectCase{"DeepBoard", "gameboardKey", R"({"elements":)" + Nested(5000) + "}", "deeper"},
        DamagedObjectCase{"DeepExtra", "playerExtraDataKey", Nested(100000), "deeper"},
        DamagedObjectCase{"HugeBoardField", "gameboardKey",
                          BoardWith(R"(,"crateLinkedTable":")" + std::string(2 << 20, 'x') + "\""), "larger than"},
        DamagedObjectCase{"LongBoardField", "gameboardKey",
                          BoardWith(R"(,"crateLinkedTable":")" + std::string(300000, 'x') + "\""), "longer than"},
        DamagedObjectCase{"LongQueuedId", "playerExtraDataKey",
                          R"({"availableElementsPool":[{"itemId":")" + std::string(300000, 'q') + R"("}]})",
                          "longer than"},
        DamagedObjectCase{"LongOrderId", "taskGameStateKey",
                          R"({"currentTasks":[")" + std::string(300000, 't') + R"("]})", "longer than"},
        DamagedObjectCase{"CountBeyond64Bits", "taskGameStateKey", R"({"currentCompleted":18446744073709551615})",
                          "out of range"},
        DamagedObjectCase{"CountBeyondFloat", "taskGameStateKey", R"({"currentCompleted":1e308})", "whole number"},
        DamagedObjectCase{"FractionalCount", "taskGameStateKey", R"({"currentCompleted":1.5})", "whole number"},
        DamagedObjectCase{"FractionalRequired", "taskGameStateKey",
                          R"({"currentDay":{"id":"2","requiredToComplete":2.5}})", "whole number"},
        DamagedObjectCase{"NoRow", "gameboardKey", R"({"elements":[{"key":1,"status":0,"xIndex":3,"level":2,"boardId":8}]})",
                          "\"yIndex\" is missing"},
        DamagedObjectCase{"NoTimers", "gameboardKey", BoardWith(""), "read as defaults"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveManagerTest, AnItemMissingAFieldItCanDoWithoutStaysOnTheBoard) {
  // The same text as the NoTimers case above, which shows that it is reported; here the point is
  // that the item also survives with defaults and takes its cell, column 3, row 4.
  const GameStatePtr state = LoadFrom({{"level", "2"}, {"gameboardKey", BoardWith("")}});
  ASSERT_TRUE(state);
  ASSERT_EQ(state->gameBoard->elements.size(), 1u);
  EXPECT_EQ(state->gameBoard->tableIds(3, 4), 8);
}

TEST_F(SaveManagerTest, AnItemWithoutItsRowIsLeftOutRatherThanMovedToTheBottom) {
  const GameStatePtr state =
      LoadFrom({{"level", "2"}, {"gameboardKey", R"({"elements":[{"key":1,"status":0,"xIndex":3,"level":2,"boardId":8}]})"}});
  ASSERT_TRUE(state);
  EXPECT_THAT(state->gameBoard->elements, IsEmpty());
  // A missing yIndex read as 0 would have put item 8 into this cell, perhaps on top of another
  // item.
  EXPECT_EQ(state->gameBoard->tableIds(3, 0), kEmptyCell);
}

TEST_F(SaveManagerTest, DamagedEntriesAreLoggedKeptRawAndWhatIsSoundIsLoaded) {
  // The board has four elements: a sound one, one whose key is a text, one at column 12 where the
  // last column is 6, and a bare number. Items are counted from zero in the reasons, so the one
  // with the text key is "item 1".
  const std::string goodItem = save_format::WriteElement(*MakeItem(ElementKey::Bakery, 3, 2, 0, 5)).dump();
  const std::string board = R"({"elements":[)" + goodItem +
                            R"(,{"key":"Bakery","level":2},{"key":22,"xIndex":12,"yIndex":0},7]})";
  // Holds damage at different depths: one queue entry whose id is a number, a seen list that is a
  // text instead of an array, and one milestone that is a text. The sound queue entry and
  // milestone beside them should survive.
  const std::string extra = R"({"availableElementsPool":[{"itemId":"crate_1"},{"itemId":5}],)"
                            R"("unlockedElementsList":"bakery1_whisk","unlockedLevelMilestones":[3,"five"]})";
  LogCapture logs;
  const GameStatePtr state = LoadFrom(
      {{"level", "3"}, {"gameboardKey", board}, {"playerExtraDataKey", extra}, {"taskGameStateKey", "{not json"}});
  ASSERT_TRUE(state);

  // Every damaged entry is named in an error.
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "\"gameboardKey\""));
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "\"playerExtraDataKey\""));
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "\"taskGameStateKey\""));
  // Their raw texts are kept before anything can write over them.
  const auto kept = ReadDamagedRows(local.DatabasePath());
  // One row for each damaged entry, however many faults were found in it; the faults of the board
  // share a single reason text.
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].key, "gameboardKey");
  EXPECT_EQ(kept[0].value, board);
  EXPECT_THAT(kept[0].reason, HasSubstr("item 1 left out"));
  EXPECT_THAT(kept[0].reason, HasSubstr("outside the board"));
  EXPECT_EQ(kept[1].key, "playerExtraDataKey");
  EXPECT_EQ(kept[1].value, extra);
  EXPECT_EQ(kept[2].key, "taskGameStateKey");
  EXPECT_EQ(kept[2].value, "{not json");

  // The sound parts are loaded; ValidateInfo rebuilds the rest.
  EXPECT_EQ(state->level.Value(), 3);
  ASSERT_EQ(state->gameBoard->elements.size(), 1u);
  EXPECT_EQ(state->gameBoard->tableIds(2, 0), 5);
  // The fields this queue entry lacks read as defaults, level 0 and no crate table, and the entry
  // with the numeric id is gone.
  EXPECT_EQ(*state->extraData->availableElementsPool, (std::vector<AvailableElement>{{0, "crate_1", ""}}));
  // The saved seen list could not be read, so it is rebuilt from the board, where the level 3
  // Bakery item is the only one left.
  EXPECT_THAT(*state->extraData->unlockedElementsList, ElementsAre("bakery3_oven"));
  EXPECT_THAT(state->extraData->unlockedLevelMilestones, ElementsAre(3));
  EXPECT_EQ(*state->taskGameState, TaskGameState{});
  EXPECT_TRUE(saveManager.canSaveData);
}

TEST_F(SaveManagerTest, TheStateWaitsUntilTheDamagedTextsAreKept) {
  WriteEntriesDirectly(local.DatabasePath(), playerId, {{"level", "2"}, {"gameboardKey", "[broken"}});
  // Holds back the answer to the keeping of the damaged text. Until it comes, neither the state
  // nor the right to save is given out, so no save can overwrite the damaged entry before its copy
  // exists.
  fake.HoldCall(BackendCall::KeepDamagedEntry);
  GameStatePtr delivered;
  saveManager.GetUserData(playerId, [&](GameStatePtr s) { delivered = std::move(s); }, settings);
  Frames();
  EXPECT_FALSE(delivered);
  EXPECT_FALSE(saveManager.canSaveData);
  fake.ReleaseHeld();
  Frames();
  EXPECT_TRUE(delivered);
  EXPECT_TRUE(saveManager.canSaveData);
  EXPECT_EQ(ReadDamagedRows(local.DatabasePath()).size(), 1u);
}

TEST_F(SaveManagerTest, AFailureToKeepADamagedTextIsLoggedAndTheGameGoesOn) {
  WriteEntriesDirectly(local.DatabasePath(), playerId, {{"level", "2"}, {"gameboardKey", "[broken"}});
  fake.FailCall(BackendCall::KeepDamagedEntry, "disk full");
  LogCapture logs;
  const GameStatePtr state = Load();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->level.Value(), 2);
  // Keeping the text failed, so the log gets the raw text as well: the next save may replace the
  // entry, and this would then be the last copy. The player is not held up by the failure.
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "Could not keep the damaged entry \"gameboardKey\""));
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "its text was: [broken"));
}

TEST_F(SaveManagerTest, SoundEntriesKeepNothingAside) {
  GameState state;
  // Fills the blank state with a level and records, so what is written is a complete save. The
  // test guards against a reader that reports the writer's own texts as damaged.
  SaveManager::ValidateInfo(state, settings);
  ASSERT_TRUE(LoadFrom(saveManager.ParseGameStateToRemoteEntries(state)));
  EXPECT_THAT(ReadDamagedRows(local.DatabasePath()), IsEmpty());
}

TEST_F(SaveManagerTest, ReadErrorIsLoggedDeliversNothingAndKeepsSavingOff) {
  fake.FailCall(BackendCall::GetUserData, "no network");
  LogCapture logs;
  // No state is delivered, not even a fresh one. With saving left off as well, a failed read
  // cannot lead to a new game being written over a save that is still there.
  EXPECT_FALSE(Load());
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "Got error retrieving user data: ServiceUnavailable: no network"));
  EXPECT_FALSE(saveManager.canSaveData);
}

TEST_F(SaveManagerTest, SaveBeforeTheLoginReadWritesNothing) {
  GameState state;
  state.level.SetValueSilently(9);
  // No load has taken place, so the save is dropped without an error. The state's time stays 0
  // too, since it is stamped only when a save goes ahead.
  saveManager.SaveCurrentData(state);
  Frames();
  EXPECT_THAT(Saved(), IsEmpty());
  EXPECT_EQ(state.file_updated_time, 0);
}

TEST_F(SaveManagerTest, SaveWritesAllNineEntriesAndStampsTheTime) {
  const GameStatePtr state = Load();
  ASSERT_TRUE(state);
  // Moves the clock so that the stamp of this save differs from the one the load itself wrote for
  // the new player.
  clock.Advance(60);
  state->IncrementGemsCash(40);
  saveManager.SaveCurrentData(*state);
  Frames();
  const UserData saved = Saved();
  EXPECT_EQ(saved.size(), 9u);
  EXPECT_EQ(saved.at("gems"), "40");
  EXPECT_EQ(saved.at("file_update_time"), std::to_string(kTestNow + 60));
  EXPECT_EQ(state->file_updated_time, kTestNow + 60);
}

TEST_F(SaveManagerTest, WriteErrorIsLogged) {
  ASSERT_TRUE(Load());
  // Set after the load on purpose: for a new player the load writes too, and that write would have
  // met the failure instead.
  fake.FailCall(BackendCall::UpdateUserData, "disk full");
  LogCapture logs;
  saveManager.SetUserData({{"gems", "1"}});
  Frames();
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "disk full"));
}

TEST_F(SaveManagerTest, ClearRemoteSaveWritesAFreshStateSoTheNextLoginStartsANewGame) {
  ASSERT_TRUE(LoadFrom({{"level", "6"}, {"gems", "70"}}));
  saveManager.ClearRemoteSave();
  Frames();
  const UserData saved = Saved();
  // The cleared state is written as it is, without validation, so its level is 0 and its records
  // are empty texts. The next load raises the level to 1, as the last lines check.
  EXPECT_EQ(saved.at("level"), "0");
  EXPECT_EQ(saved.at("gems"), "0");
  EXPECT_EQ(saved.at("gold"), "0");
  EXPECT_EQ(saved.at("energy"), "0");
  EXPECT_EQ(saved.at("exp"), "0");
  EXPECT_EQ(saved.at("gameboardKey"), "");
  EXPECT_EQ(saved.at("playerExtraDataKey"), "");
  EXPECT_EQ(saved.at("taskGameStateKey"), "");
  const GameStatePtr next = Load();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->level.Value(), 1);
  EXPECT_EQ(next->gems.Value(), 0);
}

// ---- Writing only what changed ----

// When each entry of the player was last written, read straight from the database file.
std::map<std::string, std::int64_t> WriteTimes(const std::filesystem::path& database) {
  std::map<std::string, std::int64_t> times;
  sqlite3* db = nullptr;
  sqlite3_open(database.string().c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  // There is no filter on the player, which works because the fixture's database has a single one;
  // with more, rows of the same key would overwrite each other in the map. The text pointer is
  // valid only until the next step, so it is copied into a string key within the loop.
  sqlite3_prepare_v2(db, "SELECT key, updated FROM player_data", -1, &stmt, nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW)
    times[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = sqlite3_column_int64(stmt, 1);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return times;
}

TEST_F(SaveManagerTest, ASaveWritesOnlyTheEntriesWhoseTextChanged) {
  const GameStatePtr state = Load();  // a new player: all nine written now
  ASSERT_TRUE(state);
  state->gameBoard->elements.push_back(MakeItem(ElementKey::Bakery, 2, 3, 4, 7));
  clock.Advance(30);
  saveManager.SaveCurrentData(*state);
  Frames();
  const auto times = WriteTimes(local.DatabasePath());
  ASSERT_EQ(times.size(), 9u);
  for (const auto& [key, time] : times) {
    // Adding an item changes the board's text, and the 30 seconds change the time entry. The other
    // seven entries keep the time of the load's write, which proves they were not sent again.
    const bool changed = key == "gameboardKey" || key == "file_update_time";
    EXPECT_EQ(time, changed ? kTestNow + 30 : kTestNow) << key;
  }
  // Though only two entries were sent, the stored rows together equal the full set, so a partial
  // write leaves no stale entry behind.
  EXPECT_EQ(Saved(), saveManager.ParseGameStateToRemoteEntries(*state));

  // Nothing changed and no time passed: nothing to write.
  saveManager.SaveCurrentData(*state);
  Frames();
  // The two writes are the fresh state at load and the save above. The last save finds even the
  // time entry unchanged and makes no backend call.
  EXPECT_EQ(fake.CallCount(BackendCall::UpdateUserData), 2);
}

TEST_F(SaveManagerTest, AfterAFailedWriteTheNextSaveWritesEveryEntry) {
  const GameStatePtr state = Load();
  ASSERT_TRUE(state);
  // The last argument limits the failure to one call, so the save at 10 seconds fails and the one
  // at 20 seconds goes through.
  fake.FailCall(BackendCall::UpdateUserData, "disk full", 1);
  state->IncrementGemsCash(5);
  clock.Advance(10);
  LogCapture logs;
  saveManager.SaveCurrentData(*state);
  Frames();
  clock.Advance(10);
  saveManager.SaveCurrentData(*state);
  Frames();
  // After a failure the manager cannot know what was stored, so it must not go on comparing with
  // the texts it last sent. Otherwise the gems, unchanged since the failed attempt, would be left
  // out of the second save and lost.
  for (const auto& [key, time] : WriteTimes(local.DatabasePath())) EXPECT_EQ(time, kTestNow + 20) << key;
  EXPECT_EQ(Saved().at("gems"), "5");
}

// The saved texts are what the JSON library itself writes for them, byte for byte, for every kind of text.
TEST_F(SaveManagerTest, SavedTextsAreExactlyTheJsonLibrarysOwn) {
  // Covers the empty text, quotes, backslashes, named and unnamed control characters, the delete
  // character, letters of several bytes and slashes. A writer that builds its text by hand can
  // differ from the library in how it escapes these.
  const std::vector<std::string> texts = {"",       "food_crate",   "say \"hi\"", "back\\slash", "a\nb\tc\rd\be\ff",
                                          "\x01\x1f", "del\x7f", "crème €",      "/slash/"};
  GameBoardState board;
  PlayerExtraData extra;
  extra.availableElementsPool.emplace();
  extra.unlockedElementsList.emplace();
  int id = 0;
  for (const std::string& text : texts) {
    // The remainders keep levels within 1 to 5 and columns within 0 to 6. With id 7, for example,
    // the item has level 3 and stands at column 0, row 1. Together with the id used as board id,
    // no two items share a cell.
    auto item = MakeItem(ElementKey::Bakery, 1 + id % 5, id % 7, id / 7, id);
    item->crateLinkedTable = text;
    item->mysteryData = std::make_shared<MysteryData>();
    item->mysteryData->linkedTable = text;
    // Negative times here, and the queue levels from -3 upwards below, check that the minus sign
    // is written properly as well.
    item->mysteryData->unlockingStartTime = -2'000'000'000 + id;
    item->status = ElementStatus::hidden;
    item->isBubble = id % 2 == 0;
    board.elements.push_back(item);
    extra.availableElementsPool->push_back({id - 3, text, text});
    extra.unlockedElementsList->push_back(text);
    extra.unlockedLevelMilestones.push_back(id * 1000);
    ++id;
  }
  for (const std::string& written : {save_format::WriteBoardText(board), save_format::WriteExtraDataText(extra)}) {
    // Parsing and dumping must give back the same bytes. This also relies on the Json type keeping
    // keys in the order they were read, as the saved keys are not in alphabetical order.
    EXPECT_EQ(save_format::Json::parse(written).dump(), written);
    for (const std::string& text : texts) EXPECT_THAT(written, HasSubstr(save_format::Json(text).dump())) << text;
  }
  std::vector<std::string> problems;
  // The same bytes could still carry wrong values, so the extra record is also read back and
  // compared with the one it was written from.
  EXPECT_EQ(save_format::ReadExtraData(save_format::Json::parse(save_format::WriteExtraDataText(extra)), problems), extra);
  EXPECT_THAT(problems, IsEmpty());
}

}  // namespace
}  // namespace plumbelle
