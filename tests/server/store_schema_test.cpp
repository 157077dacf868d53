// The server's SQLite store makes its schema once, opens it again as it is, and leaves a database of a newer
// server alone.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "server_process.h"
#include "sqlite_store.h"

namespace plumbelle::testing_server {
namespace {

// Gives the first column of the first row, or -1 when there is none. A missing table also gives
// -1, because the prepare leaves the statement null and stepping it returns no row, so it can't
// pass for a count of 0.
int Count(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
  const int n = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int(q, 0) : -1;
  sqlite3_finalize(q);
  sqlite3_close(db);
  return n;
}

TEST(StoreSchema, IsMadeOnceKeptOnReopeningAndANewerOneIsRefused) {
  const fs::path file = UniqueTempDir("schema") / "server.db";
  std::string error;
  {
    // The inner scope destroys the store before the file is opened again, so what the next one
    // finds must have come from disk.
    auto store = server::OpenSqliteStore(file, error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->Login("hash-a", "ticket-a", 4'000'000'000).Ok());
  }
  {
    auto again = server::OpenSqliteStore(file, error);
    ASSERT_TRUE(again) << error;
    EXPECT_TRUE(again->FindSession("ticket-a", 1).Ok()) << "the rows stay";
  }
  // A second row here would mean that reopening had recorded the schema once more.
  EXPECT_EQ(Count(file, "SELECT COUNT(*) FROM schema_version"), 1);

  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // The 99 goes in beside the store's own row, so the table now holds two versions and the refusal
  // must come from the higher one.
  sqlite3_exec(db, "INSERT INTO schema_version(version) VALUES(99)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_FALSE(server::OpenSqliteStore(file, error));
  EXPECT_NE(error.find("newer server (schema 99)"), std::string::npos) << error;
  // The one player is the row that the login at the top made.
  EXPECT_EQ(Count(file, "SELECT COUNT(*) FROM players"), 1) << "nothing is changed";
}

// A database of a server from before revisions: its saves count as revision 1, so a device that read one
// before the update is refused (it saw no revision), and one that reads it now saves from 1.
TEST(StoreSchema, SavesStoredBeforeRevisionsBecomeRevisionOne) {
  const fs::path file = UniqueTempDir("schema2") / "server.db";
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // The statements run in order and stop at the first failure, so the tables come before their
  // rows. No table has a revision column, and version 2 tells the store what it is opening.
  sqlite3_exec(db,
               "CREATE TABLE players(custom_id TEXT PRIMARY KEY, player_id TEXT NOT NULL);"
               "CREATE TABLE player_data(player_id TEXT, key TEXT, value TEXT NOT NULL, updated INTEGER, "
               "PRIMARY KEY(player_id, key));"
               "CREATE TABLE damaged_entries(id INTEGER PRIMARY KEY, player_id TEXT, key TEXT, value TEXT, reason TEXT, "
               "time INTEGER);"
               "CREATE TABLE sessions(ticket_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL, expires INTEGER NOT NULL);"
               "CREATE TABLE link_codes(code_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL UNIQUE, expires INTEGER "
               "NOT NULL);"
               "CREATE TABLE schema_version(version INTEGER NOT NULL); INSERT INTO schema_version VALUES(2);"
               "INSERT INTO players VALUES('hash-a', 'p1');"
               "INSERT INTO player_data VALUES('p1', 'level', '5', 1), ('p1', 'file_update_time', '1767225600', 1);",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string error;
  auto store = server::OpenSqliteStore(file, error);
  ASSERT_TRUE(store) << error;
  const auto save = store->ReadSave("p1");
  ASSERT_TRUE(save.Ok()) << save.Error.Message;
  EXPECT_EQ(save.Value->Revision, 1);
  EXPECT_EQ(save.Value->Entries.at("level"), "5");
  // A save has to name the revision it was based on. Naming 0 is refused and must leave the
  // revision alone, or the next line, which names 1 and gets 2 back, would conflict too.
  EXPECT_EQ(store->UpdateEntries("p1", {{"level", "6"}}, 0, 1).Error.Code, BackendErrorCode::SaveConflict);
  EXPECT_EQ(store->UpdateEntries("p1", {{"level", "6"}}, 1, 1).Value, 2);
  EXPECT_EQ(store->ReadSave("nobody").Value->Revision, 0) << "no save: revision 0";
}

}  // namespace
}  // namespace plumbelle::testing_server
