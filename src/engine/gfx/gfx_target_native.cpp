#include "engine/gfx/gfx_target.h"

#include <filesystem>
#include <string>

namespace plumbelle::gfx {

// On desktop Linux a graphics card shows as a device node (a DRM node, or NVIDIA's control device); without
// any, OpenGL could only be drawn by the CPU, and making a context just to find that out costs a large part of
// the first frame's time. Phones always have one.
bool MayHaveGpu() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidiactl", ec)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return true;
  }
  return false;
#else
  return true;
#endif
}

bool MaySwapCpuDrawnOpenGl() { return true; }

bool MayDecodeOnThreads() { return true; }

bool EmojiFontShipped() { return true; }

// Every picture is on disk from the start.
LatePictures LatePictureState() { return {}; }

}  // namespace plumbelle::gfx
