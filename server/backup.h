// A copy of a running server's SQLite database, taken with SQLite's online backup while players keep saving:
// the copy is one consistent moment of the database. Written beside the target and renamed into place, so a
// failed backup never leaves half a file under the target's name.
#pragma once

#include <filesystem>
#include <string>

namespace plumbelle::server {

// Empty on success, else why not.
std::string BackupSqliteDatabase(const std::filesystem::path& database, const std::filesystem::path& target);

}  // namespace plumbelle::server
