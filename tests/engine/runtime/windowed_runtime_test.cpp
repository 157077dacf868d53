// The windowed runtime on SDL's offscreen video driver: a real window and event queue without a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>


#include "engine/runtime/runtime.h"
#include "engine/support/headless_sdl.h"
#include "engine/ui/button.h"

using namespace plumbelle;
using namespace plumbelle::runtime;

namespace {

class WindowedRuntime : public ::testing::Test {
 protected:
  static RuntimeConfig Config() {
    enginetest::UseHeadlessSdl();
    // The software renderer: the offscreen driver's GL path would load the system's EGL, which is not what
    // these tests are about (and leaks inside the graphics driver).
    setenv("SDL_RENDER_DRIVER", "software", 0);
    RuntimeConfig config;
    config.vsync = false;
    return config;
  }
  static std::unique_ptr<Runtime> StartRuntime() {
    return enginetest::StartSystemDriver([] {
      auto runtime = std::make_unique<Runtime>(Config());
      if (runtime->Ok()) runtime->Step(1.0 / 60);  // the first frame sets up the window's pixels
      return runtime;
    });
  }
  void SetUp() override {
    if (!rt.Ok()) GTEST_SKIP() << "no offscreen window: " << rt.Error();
  }
  void Push(SDL_Event e) {
    SDL_PushEvent(&e);
    rt.PumpEvents();
  }
  void WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    Push(e);
  }
  void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }

  std::unique_ptr<Runtime> owned = StartRuntime();
  Runtime& rt = *owned;
};

TEST_F(WindowedRuntime, ApplicationEventsBecomePauseAndFocusNotices) {
  std::vector<std::string> notices;
  auto a = rt.OnApplicationPause.Subscribe([&](bool paused) { notices.push_back(paused ? "pause" : "resume"); });
  auto b = rt.OnApplicationFocus.Subscribe([&](bool focused) { notices.push_back(focused ? "focus" : "focus lost"); });
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Push(SDL_Event{.type = SDL_APP_WILLENTERBACKGROUND});
  Push(SDL_Event{.type = SDL_APP_DIDENTERBACKGROUND});  // the same pause, told twice
  EXPECT_TRUE(rt.IsPaused());
  Push(SDL_Event{.type = SDL_APP_DIDENTERFOREGROUND});
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  WindowEvent(SDL_WINDOWEVENT_RESTORED);
  EXPECT_EQ(notices, (std::vector<std::string>{"focus lost", "pause", "resume", "focus", "pause", "resume"}));
  Push(SDL_Event{.type = SDL_QUIT});
  EXPECT_TRUE(rt.QuitRequested());
  a.Dispose();
  b.Dispose();
}

TEST_F(WindowedRuntime, MouseClicksInTheWindowReachTheCanvasPointUnderThem) {
  auto* button = rt.UiRoot().AddChild<ui::Button>("Ok");
  button->Place(ui::Anchor::TopLeft, {440, 900}, {200, 120});
  button->SetRaycastTarget(true);
  int clicks = 0;
  button->OnClick().AddListener([&] { ++clicks; });
  rt.Step(1.0 / 60);
  // The default 540 × 960 window shows the canvas at half size: (270, 480) is the canvas point (540, 960).
  Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
  EXPECT_TRUE(button->IsPressed());
  Mouse(SDL_MOUSEBUTTONUP, 272, 481);
  EXPECT_EQ(clicks, 1);
  Mouse(SDL_MOUSEBUTTONDOWN, 20, 20);
  Mouse(SDL_MOUSEBUTTONUP, 20, 20);
  EXPECT_EQ(clicks, 1);
}

TEST_F(WindowedRuntime, AResizedWindowKeepsTheDesignCanvasWholeAndCentredAndTheRootCoversTheScreen) {
  rt.Step(1.0 / 60);
  EXPECT_FLOAT_EQ(rt.GetGraphics().GetRenderer().PixelsPerUnit(), 0.5f);
  SDL_Window* window = SDL_GetWindowFromID(1);
  if (!window) GTEST_SKIP() << "the window cannot be found by id";
  SDL_SetWindowSize(window, 1000, 960);
  rt.PumpEvents();
  rt.Step(1.0 / 60);
  EXPECT_EQ(rt.GetGraphics().GetRenderer().OutputWidth(), 1000);
  EXPECT_FLOAT_EQ(rt.GetGraphics().GetRenderer().PixelsPerUnit(), 0.5f);
  int clicks = 0;
  auto* button = rt.UiRoot().AddChild<ui::Button>("Ok");
  button->Place(ui::Anchor::Center, {0, 0}, {200, 120});  // in the middle of the screen
  button->SetRaycastTarget(true);
  button->OnClick().AddListener([&] { ++clicks; });
  // The design canvas sits in the middle with 230 pixels of screen on either side, which the root covers too.
  EXPECT_NEAR(rt.UiRoot().RectSize().x, 2000, 0.5f);
  EXPECT_NEAR(rt.UiRoot().RectSize().y, 1920, 0.5f);
  EXPECT_NEAR(rt.UiRoot().CanvasPivot().x, -460, 0.5f);
  Mouse(SDL_MOUSEBUTTONDOWN, 500, 480);
  Mouse(SDL_MOUSEBUTTONUP, 500, 480);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
