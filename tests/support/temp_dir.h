// A folder of its own for a test that writes files: made by mkdtemp under the system temp folder, so two
// checkouts testing at the same time on one machine never meet in one, and removed when the object goes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace plumbelle::test {

// A new, empty folder "<temp>/<prefix>-XXXXXX" that stays after the call (for callers that keep it).
inline std::filesystem::path MakeUniqueTempDir(std::string_view prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::filesystem::filesystem_error("mkdtemp", pattern, std::error_code(errno, std::generic_category()));
  return pattern;
}

// Removes the folders handed to it once the running test has passed (a failed test's folder stays, to be looked at).
class TempFolderSweeper : public ::testing::EmptyTestEventListener {
 public:
  static void RemoveWhenTestPasses(const std::filesystem::path& dir) {
    static TempFolderSweeper* sweeper = [] {
      auto* made = new TempFolderSweeper;  // the listener list owns it
      ::testing::UnitTest::GetInstance()->listeners().Append(made);
      return made;
    }();
    sweeper->_dirs.push_back(dir);
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    if (info.result()->Passed())
      for (const auto& dir : _dirs) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
      }
    _dirs.clear();
  }

 private:
  std::vector<std::filesystem::path> _dirs;
};

class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "plumbelle") : _path(MakeUniqueTempDir(prefix)) {}
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(_path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return _path / name; }

 private:
  std::filesystem::path _path;
};

}  // namespace plumbelle::test
