// The server's SQLite store makes its schema once, opens it again as it is, and leaves a database of a newer
// server alone.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "server_process.h"
#include "sqlite_store.h"

namespace plumbelle::testing_server {
namespace {

// Reads the file over a connection of its own and gives the first column of the first row. A
// missing table makes the prepare fail and leaves q null, so the step yields no row and the answer
// is -1, which tells it from an empty table's 0.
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
    // The block ends the first store before the second opens, so the session must come back from
    // the file.
    auto store = server::OpenSqliteStore(file, error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->Login("hash-a", "ticket-a", 4'000'000'000).Ok());
  }
  {
    auto again = server::OpenSqliteStore(file, error);
    ASSERT_TRUE(again) << error;
    EXPECT_TRUE(again->FindSession("ticket-a", 1).Ok()) << "the rows stay";
  }
  EXPECT_EQ(Count(file, "SELECT COUNT(*) FROM schema_version"), 1);

  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // This row joins the existing one and stands for a schema the store never wrote.
  sqlite3_exec(db, "INSERT INTO schema_version(version) VALUES(99)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_FALSE(server::OpenSqliteStore(file, error));
  EXPECT_NE(error.find("newer server (schema 99)"), std::string::npos) << error;
  // The one player is from the login of "hash-a".
  EXPECT_EQ(Count(file, "SELECT COUNT(*) FROM players"), 1) << "nothing is changed";
}

}  // namespace
}  // namespace plumbelle::testing_server
