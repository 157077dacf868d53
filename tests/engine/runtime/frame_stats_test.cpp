// What every frame cost, as the game writes it with --frame-stats: a line a frame with its draws and the
// pixels drawn anew, in a real window of the offscreen video driver, and the summary line at the end.
#include "engine/runtime/frame_stats.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/support/headless_sdl.h"
#include "engine/ui/image.h"

using namespace plumbelle;
using namespace plumbelle::runtime;

namespace {

TEST(FrameStats, TheSummaryTellsTheMeanThePercentilesAndTheFramesOverBudget) {
  struct Case {
    const char* what;
    std::vector<double> work;
    double mean, p50, p99, max;
    std::size_t over2;
  };
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i * 0.05);  // 0.05 … 5 ms, in reverse
  const std::vector<Case> cases = {
      {"none", {}, 0, 0, 0, 0, 0},
      {"one", {3.0}, 3.0, 3.0, 3.0, 3.0, 1},
      {"exactly 2 ms is within budget", {2.0, 1.0, 2.5}, 5.5 / 3, 2.0, 2.5, 2.5, 1},
      {"a hundred, unsorted", hundred, 2.525, 2.55, 5.0, 5.0, 60},
  };
  for (const auto& c : cases) {
    const FrameSummary s = Summarise(c.work);
    EXPECT_EQ(s.frames, c.work.size()) << c.what;
    EXPECT_NEAR(s.meanMs, c.mean, 1e-9) << c.what;
    EXPECT_NEAR(s.p50Ms, c.p50, 1e-9) << c.what;
    EXPECT_NEAR(s.p99Ms, c.p99, 1e-9) << c.what;
    EXPECT_NEAR(s.maxMs, c.max, 1e-9) << c.what;
    EXPECT_EQ(s.over2Ms, c.over2) << c.what;
  }
}

struct Line {
  long frame = 0;
  double time = 0, work = 0, update = 0, draw = 0;
  long draws = 0, drawn = 0, changed = 0;
};

TEST(FrameStats, AWindowedRunWritesALineAFrameAndASummaryAtTheEnd) {
  enginetest::UseHeadlessSdl();
  setenv("SDL_RENDER_DRIVER", "software", 0);
  const auto file = enginetest::TempDir("frame_stats") / "frames.txt";
  {
    RuntimeConfig config;
    config.vsync = false;
    config.windowWidth = 270;
    config.windowHeight = 480;
    config.frameStatsPath = file.string();
    auto rt = enginetest::StartSystemDriver([&] { return std::make_unique<Runtime>(config); });
    if (!rt->Ok()) GTEST_SKIP() << "no offscreen window: " << rt->Error();
    auto* box = rt->UiRoot().AddChild<ui::Image>("Box");
    box->Place(ui::Anchor::TopLeft, {100, 100}, {200, 200});
    box->SetColor(Color::Hex(0x3366CC));
    rt->Step(1.0 / 60);  // drawn whole
    rt->Step(1.0 / 60);  // nothing changed
    box->SetPosition({120, 100});
    rt->Step(1.0 / 60);  // the box moved
  }
  std::ifstream in(file);
  std::string text;
  std::vector<Line> lines;
  std::string header, summary;
  while (std::getline(in, text)) {
    if (text.starts_with("# summary")) {
      summary = text;
    } else if (text.starts_with("#")) {
      header = text;
    } else {
      Line l;
      std::istringstream(text) >> l.frame >> l.time >> l.work >> l.update >> l.draw >> l.draws >> l.drawn >> l.changed;
      lines.push_back(l);
    }
  }
  EXPECT_EQ(header, "# frame time_s work_ms update_ms draw_ms draws drawn changed_px");
  ASSERT_EQ(lines.size(), 3u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].frame, static_cast<long>(i + 1));
    EXPECT_NEAR(lines[i].work, lines[i].update + lines[i].draw, 0.002);
    EXPECT_EQ(lines[i].draws, 1) << "the box";
    // Written to a tenth of a millisecond: frames that quick share a start time, but none goes back.
    if (i > 0) {
      EXPECT_GE(lines[i].time, lines[i - 1].time);
    }
  }
  EXPECT_EQ(lines[0].changed, 270 * 480);
  EXPECT_EQ(lines[1].changed, 0);
  EXPECT_EQ(lines[1].drawn, 0);
  // The box's old and new places: 60 × 50 output pixels and a tenth more, not the window.
  EXPECT_GE(lines[2].changed, 55 * 50);
  EXPECT_LT(lines[2].changed, 70 * 55);
  EXPECT_TRUE(summary.starts_with("# summary frames=3 mean_ms=")) << summary;
  EXPECT_NE(summary.find(" first_frame_ms="), std::string::npos) << summary;
  EXPECT_EQ(summary.find("first_frame_ms=-1"), std::string::npos) << summary;
}

}  // namespace
