// Small files in the data directory: read whole, replace atomically (a reader sees the old file or the new one,
// never a half-written one, even after a kill or power loss), and move a damaged file aside instead of losing it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace plumbelle {

struct FileResult {
  bool Ok = false;
  std::string Error;  // readable, names the path; empty when Ok
  explicit operator bool() const { return Ok; }
};

struct FileReadResult {
  bool Ok = false;
  bool Missing = false;  // the file does not exist (not an error for callers that start fresh)
  std::string Text;
  std::string Error;
  explicit operator bool() const { return Ok; }
};

// Writes `contents` to a temporary file beside `path`, flushes it to disk, renames it over `path` and syncs the
// directory. Parent directories are created. On failure the previous file is untouched.
FileResult AtomicWriteFile(const std::filesystem::path& path, const std::string& contents);

FileReadResult ReadTextFile(const std::filesystem::path& path);

// Renames `path` to "<path>.damaged-<utcSeconds>" (with a counter when that exists already) and returns the
// new name in `movedTo`.
FileResult MoveDamagedFileAside(const std::filesystem::path& path, std::int64_t utcSeconds,
                                std::filesystem::path* movedTo = nullptr);

// Removes the temporary files that atomic writes of other, ended processes left in `directory` (a write
// killed between creating "<file>.tmp-PID-N" and renaming it). The current process's own are left alone.
// Returns how many were removed.
std::size_t RemoveStaleTemporaryFiles(const std::filesystem::path& directory);

// Creates the directory and its parents when missing.
FileResult EnsureDirectory(const std::filesystem::path& directory);

}  // namespace plumbelle
