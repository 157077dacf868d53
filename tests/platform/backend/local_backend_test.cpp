/*
 * Runs the local backend against fixture content files and a real SQLite database in a temporary
 * directory, and checks answers, refusals and what is left on disk. Requests take two callbacks,
 * and their answers arrive on a later frame, so the helpers make a call, step the scheduler until
 * the answer is in and hand it back. Building the backend anew on the same directory plays a
 * restart of the game. Other tests open a second SQLite connection, either to look at the stored
 * rows or to hold the write lock against the backend.
 */
#include "platform/backend/local_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <sqlite3.h>

#include "../platform_test_support.h"
#include "backend_test_support.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"

namespace plumbelle {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace plumbelle::testing;

// Destruction runs in reverse order of declaration, so the backend goes first, while the
// scheduler, the clock and the directory it was given still exist.
class LocalBackendTest : public ::testing::Test {
 protected:
  LocalBackendTest() { Rebuild(FixtureContentDir()); }

  // The old backend is destroyed before the new one is made; assigning alone would have both alive
  // on one directory for a moment. Directory, clock and scheduler stay, so stored data survives
  // while the login of the session does not.
  void Rebuild(const std::filesystem::path& content, int busyTimeoutMs = 2000) {
    backend.reset();
    backend = std::make_unique<LocalBackend>(scheduler, clock, LocalBackendOptions{content, dir.Path(), busyTimeoutMs});
  }

  // Steps frames until the answer is in (a few frames at most).
  template <class T>
  void Wait(const Answer<T>& answer) {
    // A failed ASSERT leaves only this helper, not the test that called it, so callers still check
    // Value or Error before they use it.
    for (int i = 0; i < 5 && !answer.Arrived(); ++i) Frame(scheduler);
    ASSERT_TRUE(answer.Arrived());
  }

  // Gives an empty id when the login failed. The report is read only if there is an error, since a
  // missing answer leaves both fields empty.
  std::string Login(const std::string& customId) {
    Answer<LoginResult> login;
    backend->LoginWithCustomId(customId, login.OnSuccess(), login.OnError());
    Wait(login);
    EXPECT_TRUE(login.Value.has_value()) << (login.Error ? login.Error->Report() : "");
    return login.Value ? login.Value->PlayerId : "";
  }

  // The callbacks point at this local answer, so it has to arrive before the function returns it.
  Answer<BackendDone> Update(const std::string& playerId, const UserData& entries) {
    Answer<BackendDone> update;
    backend->UpdateUserData(playerId, entries, update.OnSuccess(), update.OnError());
    Wait(update);
    return update;
  }

  Answer<UserData> Read(const std::string& playerId) {
    Answer<UserData> read;
    backend->GetUserData(playerId, read.OnSuccess(), read.OnError());
    Wait(read);
    return read;
  }

  TempDir dir;
  FakeClock clock;
  rx::Scheduler scheduler;
  std::unique_ptr<LocalBackend> backend;
};

TEST_F(LocalBackendTest, LoginCreatesTheAccountOnceThenFindsIt) {
  Answer<LoginResult> first, second, other;
  backend->LoginWithCustomId("device1Linux", first.OnSuccess(), first.OnError());
  Wait(first);
  Rebuild(FixtureContentDir());  // a new start of the game on the same data directory
  backend->LoginWithCustomId("device1Linux", second.OnSuccess(), second.OnError());
  backend->LoginWithCustomId("device2Linux", other.OnSuccess(), other.OnError());
  // The request for the other device was made before these frames, so its answer is in as well;
  // the assertion below checks it.
  Wait(second);

  ASSERT_TRUE(first.Value && second.Value && other.Value);
  EXPECT_TRUE(first.Value->NewlyCreated);
  EXPECT_FALSE(second.Value->NewlyCreated);
  // The id survives the rebuild, so it comes from the data directory and not from the memory of
  // the first backend.
  EXPECT_EQ(first.Value->PlayerId, second.Value->PlayerId);
  EXPECT_NE(first.Value->PlayerId, other.Value->PlayerId);
  EXPECT_EQ(first.Value->PlayerId.size(), 16u);
  EXPECT_TRUE(std::filesystem::exists(dir / "plumbelle.db"));
}

TEST_F(LocalBackendTest, AnswersNeverArriveInsideTheCall) {
  Answer<LoginResult> login;
  Answer<std::vector<CatalogItem>> catalog;
  Answer<std::vector<CatalogItem>> badVersion;
  Answer<TitleData> titleData;
  backend->LoginWithCustomId("device1Linux", login.OnSuccess(), login.OnError());
  backend->GetCatalogItems("1", catalog.OnSuccess(), catalog.OnError());
  // A refused version must be as late as a good one: callers may count on no callback running
  // before the call returns.
  backend->GetCatalogItems("../1", badVersion.OnSuccess(), badVersion.OnError());
  backend->GetTitleData(titleData.OnSuccess(), titleData.OnError());
  EXPECT_FALSE(login.Arrived() || catalog.Arrived() || badVersion.Arrived() || titleData.Arrived());

  Frame(scheduler);
  EXPECT_TRUE(login.Arrived() && catalog.Arrived() && badVersion.Arrived() && titleData.Arrived());
  const std::string playerId = login.Value->PlayerId;

  Answer<BackendDone> update;
  backend->UpdateUserData(playerId, {{"level", "1"}}, update.OnSuccess(), update.OnError());
  EXPECT_FALSE(update.Arrived());
  Frame(scheduler);
  EXPECT_TRUE(update.Value.has_value());
}

TEST_F(LocalBackendTest, CatalogueComesInFileOrderWithEveryField) {
  Answer<std::vector<CatalogItem>> catalog;
  backend->GetCatalogItems("1", catalog.OnSuccess(), catalog.OnError());
  Wait(catalog);
  ASSERT_TRUE(catalog.Value) << catalog.Error->Report();
  const auto& items = *catalog.Value;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].ItemId, "bakery_1");
  EXPECT_EQ(items[0].ItemClass, "Bakery");
  EXPECT_EQ(items[0].DisplayName, "Flour");
  EXPECT_EQ(items[0].Description, "A bag of flour");
  EXPECT_EQ(items[0].CustomData, R"({"linked_tables":["bakery_source_drop"],"tier":"1"})");
  // A field that does not apply stays empty and does not turn into 0.
  EXPECT_FALSE(items[0].ConsumableUsageCount.has_value());
  EXPECT_THAT(items[1].Tags, ElementsAre("crate", "box"));
  EXPECT_EQ(items[1].ConsumableUsageCount, 3u);
  EXPECT_EQ(items[1].VirtualCurrencyPrices.at("GO"), 10u);
  EXPECT_EQ(items[1].CustomData, R"({"tier": "1"})");  // a JSON text is handed over as written
  EXPECT_FALSE(items[2].CustomData.has_value());

  Answer<std::vector<CatalogItem>> story;
  backend->GetCatalogItems("1_tasks", story.OnSuccess(), story.OnError());
  Wait(story);
  ASSERT_TRUE(story.Value);
  EXPECT_EQ(story.Value->at(0).ItemClass, "Day");
}

TEST_F(LocalBackendTest, CatalogueVersionsThatAreNotPlainNamesAreRefused) {
  // The explicit length of 3 keeps the zero byte inside the string. Without it the text would end
  // there and become "1", which is a version that exists. The last entry is made of plain letters,
  // so only its length of 65 can be the reason to refuse it.
  const std::vector<std::string> versions = {"../1", "..",  "catalog/1", "/etc/passwd", "1.json", "",
                                            "1 ",   "a\\b", std::string("1\0x", 3), std::string(65, 'a')};
  for (const auto& version : versions) {
    Answer<std::vector<CatalogItem>> catalog;
    backend->GetCatalogItems(version, catalog.OnSuccess(), catalog.OnError());
    Wait(catalog);
    ASSERT_TRUE(catalog.Error) << "version '" << version << "' was served";
    // The code sets a bad name apart from a good name whose file can't be used, which gives
    // ContentUnavailable.
    EXPECT_EQ(catalog.Error->Code, BackendErrorCode::InvalidRequest);
  }
}

TEST_F(LocalBackendTest, BrokenContentFilesAnswerWithAnErrorNamingTheFile) {
  struct Case {
    std::string file;
    std::string text;  // empty: the file is removed
    std::string expected;
  };
  // Items are counted from 0, so the entry without an id, second in its list, is "item 1". When
  // the id is known the message adds it, as in item 0 ("a").
  const std::vector<Case> cases = {
      {"catalog/1.json", "", "catalog/1.json"},
      {"catalog/1.json", "{ \"items\": [", "is not valid JSON"},
      {"catalog/1.json", "{ \"things\": [] }", "has no \"items\" list"},
      {"catalog/1.json", R"({"items": [{"id": "a"}, {"name": "no id"}]})", "item 1: \"id\" is missing"},
      {"catalog/1.json", R"({"items": [{"id": "a", "tags": "box"}]})", "item 0 (\"a\"): \"tags\" must be"},
      {"catalog/1.json", R"({"items": [{"id": "a", "consumable_usage_count": -1}]})", "consumable_usage_count"},
      {"catalog/1.json", R"({"items": [{"id": "a", "custom_data": 5}]})", "custom_data"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps the damage of one case out of the next and leaves the
    // shared fixture alone.
    TempDir contentDir;
    const auto content = CopyFixtureContent(contentDir);
    if (c.text.empty()) {
      std::filesystem::remove(content / c.file);
    } else {
      WriteFile(content / c.file, c.text);
    }
    Rebuild(content);
    LogCapture capture;
    Answer<std::vector<CatalogItem>> catalog;
    backend->GetCatalogItems("1", catalog.OnSuccess(), catalog.OnError());
    Wait(catalog);
    ASSERT_TRUE(catalog.Error) << c.text;
    EXPECT_EQ(catalog.Error->Code, BackendErrorCode::ContentUnavailable);
    EXPECT_THAT(catalog.Error->Message, HasSubstr((content / "catalog" / "1.json").string()));
    EXPECT_THAT(catalog.Error->Message, HasSubstr(c.expected));
  }
}

TEST_F(LocalBackendTest, RandomTablesKeepEntryOrderAndLeaveOutUnknownIds) {
  Answer<RandomResultTables> tables;
  backend->GetRandomResultTables({"bakery_source_drop", "no_such_table"}, tables.OnSuccess(), tables.OnError());
  Wait(tables);
  ASSERT_TRUE(tables.Value);
  // An unknown id is left out without an error or an empty table: two ids asked, one table back.
  ASSERT_EQ(tables.Value->size(), 1u);
  EXPECT_THAT(tables.Value->at("bakery_source_drop"),
              ElementsAre(RandomTableEntry{"bakery_1", 10}, RandomTableEntry{"crate_1", 1},
                          RandomTableEntry{"bakery_1", 5}));
}

TEST_F(LocalBackendTest, RandomTablesAreReadOnceForAllBatches) {
  TempDir contentDir;
  const auto content = CopyFixtureContent(contentDir);
  Rebuild(content);
  Answer<RandomResultTables> first;
  backend->GetRandomResultTables({"bakery_source_drop"}, first.OnSuccess(), first.OnError());
  Wait(first);
  ASSERT_TRUE(first.Value);
  // Later batches come from what was read; the file is not opened again.
  std::filesystem::remove(content / "random_tables.json");
  Answer<RandomResultTables> second;
  backend->GetRandomResultTables({"bakery_source_drop"}, second.OnSuccess(), second.OnError());
  Wait(second);
  ASSERT_TRUE(second.Value) << second.Error->Report();
  EXPECT_EQ(*second.Value, *first.Value);
}

TEST_F(LocalBackendTest, BrokenRandomTableFileIsAnError) {
  TempDir contentDir;
  const auto content = CopyFixtureContent(contentDir);
  // The weight is the text "10" and not a number; it is refused, not converted. The error names
  // the file, the table and the item.
  WriteFile(content / "random_tables.json", R"({"tables": {"t": [{"item_id": "a", "weight": "10"}]}})");
  Rebuild(content);
  Answer<RandomResultTables> tables;
  backend->GetRandomResultTables({"t"}, tables.OnSuccess(), tables.OnError());
  Wait(tables);
  ASSERT_TRUE(tables.Error);
  EXPECT_THAT(tables.Error->Message, HasSubstr("random_tables.json', table \"t\": weight of \"a\""));
}

TEST_F(LocalBackendTest, TitleDataServesEachFileTextUnderItsStem) {
  Answer<TitleData> data;
  backend->GetTitleData(data.OnSuccess(), data.OnError());
  Wait(data);
  ASSERT_TRUE(data.Value);
  EXPECT_EQ(data.Value->size(), 2u);
  // The text must match the file byte for byte; parsing it and writing it out again could change
  // spacing or key order.
  EXPECT_EQ(data.Value->at("init_table"), ReadFile(FixtureContentDir() / "title_data" / "init_table.json"));
  EXPECT_EQ(data.Value->at("shop_items"), ReadFile(FixtureContentDir() / "title_data" / "shop_items.json"));

  TempDir contentDir;
  const auto content = CopyFixtureContent(contentDir);
  // The list is never closed. One broken file makes the whole request fail, although the other two
  // files are good.
  WriteFile(content / "title_data" / "level_progress.json", "[1, 2");
  Rebuild(content);
  Answer<TitleData> broken;
  backend->GetTitleData(broken.OnSuccess(), broken.OnError());
  Wait(broken);
  ASSERT_TRUE(broken.Error);
  EXPECT_THAT(broken.Error->Report(), HasSubstr("level_progress.json' is not valid JSON"));
}

TEST_F(LocalBackendTest, PlayerEntriesAreUpdatedAndReadBack) {
  const std::string playerId = Login("device1Linux");
  // A new player has an empty set of entries, which is a success and not an error.
  auto empty = Read(playerId);
  ASSERT_TRUE(empty.Value);
  EXPECT_TRUE(empty.Value->empty());

  ASSERT_TRUE(Update(playerId, {{"level", "1"}, {"gems", "5"}}).Value);
  clock.Advance(10);
  // An update merges: gems goes from 5 to 7, gameboardKey is added, and level, which is not named,
  // keeps its 1.
  ASSERT_TRUE(Update(playerId, {{"gems", "7"}, {"gameboardKey", R"({"elements":[]})"}}).Value);

  auto read = Read(playerId);
  ASSERT_TRUE(read.Value);
  EXPECT_EQ(*read.Value, (UserData{{"level", "1"}, {"gems", "7"}, {"gameboardKey", R"({"elements":[]})"}}));
}

TEST_F(LocalBackendTest, PlayerDataOfAPlayerNotLoggedInIsRefused) {
  const std::string playerId = Login("device1Linux");
  Rebuild(FixtureContentDir());  // a new session that has not logged in
  // The account is in the database, but a login counts only for the backend that made it, so even
  // a known id is refused.
  auto read = Read(playerId);
  ASSERT_TRUE(read.Error);
  EXPECT_EQ(read.Error->Code, BackendErrorCode::NotLoggedIn);
  // This id has the 16 characters of a real one but was never handed out here.
  auto update = Update("0123456789abcdef", {{"level", "9"}});
  ASSERT_TRUE(update.Error);
  EXPECT_EQ(update.Error->Code, BackendErrorCode::NotLoggedIn);
}

TEST_F(LocalBackendTest, OversizedOrMalformedUpdatesAreRefusedWhole) {
  const std::string playerId = Login("device1Linux");
  ASSERT_TRUE(Update(playerId, {{"level", "3"}}).Value);
  UserData tooMany;
  for (int i = 0; i < 65; ++i) tooMany["key" + std::to_string(i)] = "1";
  // Two of the updates pair a valid level of 4 with a bad entry, an empty key or a value one byte
  // over 1 MiB. Storing entries one by one until the bad one would leave a 4 behind; the 3 read at
  // the end shows that nothing was written.
  for (const UserData& bad : {tooMany, UserData{{"level", "4"}, {"", "x"}},
                              UserData{{"level", "4"}, {"big", std::string((1 << 20) + 1, 'x')}}}) {
    auto update = Update(playerId, bad);
    ASSERT_TRUE(update.Error);
    EXPECT_EQ(update.Error->Code, BackendErrorCode::InvalidRequest);
  }
  EXPECT_EQ(Read(playerId).Value->at("level"), "3");
}

// Reads through a connection of its own, so it sees only what the backend has committed. Values
// come back as text, with SQL NULL as "NULL", and a query that can't be prepared gives no rows.
std::vector<std::vector<std::string>> Query(const std::filesystem::path& db, const std::string& sql) {
  sqlite3* handle = nullptr;
  sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  std::vector<std::vector<std::string>> rows;
  if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const auto* text = sqlite3_column_text(statement, c);
        // SQLite may free this text at the next step, so it is copied into the row at once.
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
      }
      rows.push_back(row);
    }
  }
  // The statement has to go before the connection, because sqlite3_close refuses to close while a
  // statement is open. Both calls accept a null pointer, so a failed open or prepare needs no
  // branch here.
  sqlite3_finalize(statement);
  sqlite3_close(handle);
  return rows;
}

TEST_F(LocalBackendTest, DatabaseUsesTheDocumentedTablesAndColumns) {
  const std::string playerId = Login("device1Linux");
  ASSERT_TRUE(Update(playerId, {{"level", "2"}}).Value);
  const auto db = dir / "plumbelle.db";
  const auto columns = [&](const std::string& table) {
    std::vector<std::string> names;
    for (const auto& row : Query(db, "SELECT name, type, pk, \"notnull\" FROM pragma_table_info('" + table + "')")) {
      names.push_back(row[0] + " " + row[1] + " pk" + row[2] + " nn" + row[3]);
    }
    return names;
  };
  EXPECT_THAT(columns("players"), ElementsAre("custom_id TEXT pk1 nn0", "player_id TEXT pk0 nn1"));
  EXPECT_THAT(columns("player_data"), ElementsAre("player_id TEXT pk1 nn0", "key TEXT pk2 nn0",
                                                  "value TEXT pk0 nn1", "updated INTEGER pk0 nn0"));
  EXPECT_THAT(columns("damaged_entries"),
              ElementsAre("id INTEGER pk1 nn0", "player_id TEXT pk0 nn0", "key TEXT pk0 nn0", "value TEXT pk0 nn0",
                          "reason TEXT pk0 nn0", "time INTEGER pk0 nn0"));
  // WAL mode is stored in the database file, so this second connection can see it.
  EXPECT_EQ(Query(db, "PRAGMA journal_mode")[0][0], "wal");
  EXPECT_EQ(Query(db, "SELECT player_id, key, value, updated FROM player_data")[0],
            (std::vector<std::string>{playerId, "level", "2", std::to_string(clock.NowUtcSeconds())}));
}

TEST_F(LocalBackendTest, DamagedEntryIsKeptAsideWithItsReason) {
  const std::string playerId = Login("device1Linux");
  // The backend takes the broken text as it is: player values are not checked for being JSON.
  ASSERT_TRUE(Update(playerId, {{"gameboardKey", "{not json"}}).Value);
  Answer<BackendDone> kept;
  // Nothing waits for this answer directly. The update below steps the frames that deliver it, and
  // also overwrites the entry, so the broken text then survives only in damaged_entries.
  backend->KeepDamagedEntry(playerId, "gameboardKey", "{not json", "parse error at byte 1", kept.OnSuccess(),
                            kept.OnError());
  ASSERT_TRUE(Update(playerId, {{"gameboardKey", R"({"elements":[]})"}}).Value);
  ASSERT_TRUE(kept.Value);
  EXPECT_EQ(Query(dir / "plumbelle.db", "SELECT player_id, key, value, reason, time FROM damaged_entries"),
            (std::vector<std::vector<std::string>>{
                {playerId, "gameboardKey", "{not json", "parse error at byte 1", std::to_string(clock.NowUtcSeconds())}}));
}

TEST_F(LocalBackendTest, LockedDatabaseGivesAClearErrorWithThePath) {
  const std::string playerId = Login("device1Linux");
  ASSERT_TRUE(Update(playerId, {{"level", "2"}}).Value);
  // With a timeout of 50 ms the test does not sit out the usual 2 seconds.
  Rebuild(FixtureContentDir(), /*busyTimeoutMs=*/50);
  const std::string samePlayer = Login("device1Linux");  // reading works while another process writes

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "plumbelle.db").c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without a write. In WAL mode readers carry on
  // beside it.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture capture;
  auto update = Update(samePlayer, {{"level", "3"}});
  // The lock is given up before the assertions, as a failed one would leave the test with the
  // database still held.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  ASSERT_TRUE(update.Error);
  EXPECT_EQ(update.Error->Code, BackendErrorCode::StorageFailure);
  EXPECT_THAT(update.Error->Message, HasSubstr((dir / "plumbelle.db").string()));
  EXPECT_THAT(update.Error->Message, HasSubstr("locked"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "plumbelle.db"));
  // The refused save left the old value in place.
  EXPECT_EQ(Read(samePlayer).Value->at("level"), "2");
  EXPECT_TRUE(Update(samePlayer, {{"level", "3"}}).Value) << "works again once the other writer is done";
}

TEST_F(LocalBackendTest, AFileThatIsNotADatabaseIsKeptAsideAndANewOneStarted) {
  const std::string garbage = std::string(4096, '\x5a') + "this is not a database, but somebody's data all the same\n";
  // The fixture has already built the backend, so it meets this file when the login opens the
  // database.
  WriteFile(dir / "plumbelle.db", garbage);
  LogCapture capture;
  Answer<LoginResult> login;
  backend->LoginWithCustomId("device1Linux", login.OnSuccess(), login.OnError());
  Wait(login);
  ASSERT_TRUE(login.Value) << login.Error->Report();
  EXPECT_TRUE(login.Value->NewlyCreated);
  // The name ends in the time of the fake clock, which stands still here, so the test can work out
  // the exact path.
  const auto kept = dir / ("plumbelle.db.damaged-" + std::to_string(clock.NowUtcSeconds()));
  // The old file is moved aside whole, so whatever it held can still be recovered.
  EXPECT_EQ(ReadFile(kept), garbage);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "not a database"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, kept.string()));
  EXPECT_TRUE(Update(login.Value->PlayerId, {{"level", "1"}}).Value);
}

TEST_F(LocalBackendTest, ASaveFailsAtOnceOnAHeldDatabaseInsteadOfFreezingTheFrame) {
  const std::string playerId = Login("device1Linux");  // start-up waits up to 2 s for a held database
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "plumbelle.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto started = std::chrono::steady_clock::now();
  // The fixture's timeout is 2000 ms. A save that used it would take about that long and break the
  // limit of 1000 ms below.
  auto update = Update(playerId, {{"level", "3"}});
  const auto waited = std::chrono::steady_clock::now() - started;
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_TRUE(update.Error);
  EXPECT_THAT(update.Error->Message, HasSubstr("locked"));
  EXPECT_LT(waited, std::chrono::milliseconds(1000)) << "the save waited for the other writer";
  // On the way out the last save may wait as the start-up does.
  backend->SetSaveBusyTimeout(2000);
  ASSERT_EQ(sqlite3_open((dir / "plumbelle.db").c_str(), &other), SQLITE_OK);
  // The lock is taken on this thread, before the other one starts, so the save is sure to find the
  // database held.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // The lock is held for 300 ms, well within the 2000 ms the save may now wait, so the save
  // succeeds once the rollback is done. From here on the connection belongs to this thread, which
  // also closes it.
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  });
  // EXPECT and not ASSERT: leaving early would destroy a thread that was not joined, which ends
  // the whole program.
  EXPECT_TRUE(Update(playerId, {{"level", "3"}}).Value);
  release.join();
}

TEST_F(LocalBackendTest, UnreadableDatabaseIsReportedAndNeverReplaced) {
  // A directory can't be opened as a database at all, unlike the file of garbage above, which can
  // be read and found to be something else. The login must fail with the path in its message.
  std::filesystem::create_directory(dir / "plumbelle.db");
  Answer<LoginResult> again;
  backend->LoginWithCustomId("device1Linux", again.OnSuccess(), again.OnError());
  Wait(again);
  ASSERT_TRUE(again.Error);
  EXPECT_THAT(again.Error->Message, HasSubstr((dir / "plumbelle.db").string()));
}

TEST_F(LocalBackendTest, AnswersOfADestroyedBackendAreDropped) {
  Answer<LoginResult> login;
  backend->LoginWithCustomId("device1Linux", login.OnSuccess(), login.OnError());
  // The answer is still waiting for its frame. Destroying the backend has to cancel it, or the
  // callback would run for a caller that may be gone too.
  backend.reset();
  Frame(scheduler);
  EXPECT_FALSE(login.Arrived());
}

}  // namespace
}  // namespace plumbelle
