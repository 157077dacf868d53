// Test helpers: SDL without a display or sound card, and a headless runtime with a tiny UI.
#pragma once

#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace plumbelle::enginetest {

inline void UseHeadlessSdl() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The window's pixels stay in memory: otherwise SDL shows a software renderer's frames through the
  // system's GL (Mesa's llvmpipe, whose shader compiler keeps allocations the leak checker reports).
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}

// Runs `start` (bringing up a system video or audio driver) with the leak checker looking away: what the
// drivers allocate while they start is theirs to keep, and some of it stays behind in libraries they unload.
template <typename Start>
auto StartSystemDriver(Start start) {
#ifdef __SANITIZE_ADDRESS__
  __lsan_disable();
  auto result = start();
  __lsan_enable();
  return result;
#else
  return start();
#endif
}

// A folder of its own for one test, removed once the test passes.
inline std::filesystem::path TempDir(const std::string& name) {
  auto dir = test::MakeUniqueTempDir("plumbelle_engine_" + name);
  test::TempFolderSweeper::RemoveWhenTestPasses(dir);
  return dir;
}

}  // namespace plumbelle::enginetest
