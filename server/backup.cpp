// SQLite's online backup into a file only its owner can read.
#include "backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace plumbelle::server {

std::string BackupSqliteDatabase(const std::filesystem::path& database, const std::filesystem::path& target) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(database, ec)) return "There is no database at '" + database.string() + "'";
  const std::filesystem::path partial = target.string() + ".partial";
  std::filesystem::remove(partial, ec);
  if (const int fd = ::open(partial.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) {
    ::close(fd);
  } else {
    return "Cannot write '" + partial.string() + "'";
  }
  sqlite3* from = nullptr;
  sqlite3* to = nullptr;
  std::string problem;
  if (sqlite3_open_v2(database.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    problem = "Cannot open '" + database.string() + "': " + sqlite3_errmsg(from);
  } else if (sqlite3_open_v2(partial.c_str(), &to, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    problem = "Cannot open '" + partial.string() + "': " + sqlite3_errmsg(to);
  } else {
    sqlite3_busy_timeout(from, 5000);
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
      problem = std::string("Cannot start the backup: ") + sqlite3_errmsg(to);
    } else {
      // All pages in one step: in WAL mode the copy reads one snapshot and never holds up the server's writes.
      int code;
      while ((code = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || code == SQLITE_LOCKED) sqlite3_sleep(50);
      sqlite3_backup_finish(backup);
      if (code != SQLITE_DONE) problem = std::string("The backup failed: ") + sqlite3_errstr(code);
    }
  }
  // The copy is a plain database file: no journal beside it.
  if (problem.empty() && sqlite3_exec(to, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    problem = std::string("Cannot finish the copy: ") + sqlite3_errmsg(to);
  }
  sqlite3_close_v2(from);
  sqlite3_close_v2(to);
  if (problem.empty()) std::filesystem::rename(partial, target, ec);
  if (problem.empty() && ec) problem = "Cannot move the copy to '" + target.string() + "': " + ec.message();
  if (!problem.empty()) std::filesystem::remove(partial, ec);
  return problem;
}

}  // namespace plumbelle::server
