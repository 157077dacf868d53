// Helpers for the platform tests: a temporary data directory, the fixture content, and frame stepping.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

#include "engine/rx/scheduler.h"

namespace plumbelle::testing {

// A folder of its own, removed at the end (shared with every test suite).
using TempDir = test::TempDir;

inline std::filesystem::path FixtureContentDir() {
  return std::filesystem::path(PLUMBELLE_SOURCE_DIR) / "tests" / "platform" / "fixtures" / "content";
}

// A writable copy of the fixture content, for tests that break a file.
inline std::filesystem::path CopyFixtureContent(const TempDir& dir) {
  const auto target = dir / "content";
  std::filesystem::copy(FixtureContentDir(), target, std::filesystem::copy_options::recursive);
  return target;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One frame of the main loop.
inline void Frame(rx::Scheduler& scheduler) { scheduler.Advance(1.0 / 60.0); }

}  // namespace plumbelle::testing
