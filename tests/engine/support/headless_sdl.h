// Test helpers: SDL without a display or sound card, and a headless runtime with a tiny UI.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace plumbelle::enginetest {

inline void UseHeadlessSdl() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// A fresh folder under the system temp dir, named after the running test.
inline std::filesystem::path TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("plumbelle_engine_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace plumbelle::enginetest
