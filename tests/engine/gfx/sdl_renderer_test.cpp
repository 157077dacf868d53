// Which OpenGL the window renderer leaves for SDL's software renderer: the ones the CPU draws.
#include <gtest/gtest.h>

#include "engine/gfx/sdl_renderer.h"

namespace plumbelle {
namespace {

TEST(SdlRenderer, OpenGlDrawnByTheCpuIsToldFromAGraphicsCard) {
  struct Case {
    const char* glRenderer;
    bool cpu;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 Software Rasterizer", true},
      {"Google SwiftShader", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"virgl", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(gfx::SdlRenderer::IsSoftwareRasteriser(c.glRenderer), c.cpu) << c.glRenderer;
}

}  // namespace
}  // namespace plumbelle
