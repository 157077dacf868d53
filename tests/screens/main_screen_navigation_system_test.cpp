// The game scene's screen opener: one simple message at a time and its timed close, the
// once-per-installation rate-us popup and the loading blocker.
#include "screens/main_screen_navigation_system.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "app/shell_fakes.h"
#include "app/sound_manager.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "data/shared_values.h"
#include "engine/audio/null_audio.h"
#include "engine/log/log.h"
#include "screens/popups.h"
#include "support/temp_dir.h"

namespace plumbelle {
namespace {

class MainScreenNavigationSystemTest : public ::testing::Test, protected shelltest::ScreenRig {
 protected:
  MainScreenNavigationSystemTest()
      : message(env.rt.UiRoot(), screens), loading(env.rt.UiRoot(), screens),
        rateUs(env.rt.UiRoot(), "RateUsPopup"),
        shop(env.rt.UiRoot(), "ShopPopup") {
    registrations.push_back(screens.Register<screen::RateUs>(rateUs.Presenter()));
    registrations.push_back(screens.Register<screen::Shop>(shop.Presenter()));
    env.h.Frame();
  }

  SimpleMessagePopup message;
  LoadingPopup loading;
  shelltest::StandInScreen rateUs;
  shelltest::StandInScreen shop;
  std::vector<rx::Subscription> registrations;
};

TEST_F(MainScreenNavigationSystemTest, SimpleMessageShowsItsTextAndClosesItselfAfterItsTime) {
  screens.ShowSimpleMessage("Not enough gems", 1.5f);
  EXPECT_EQ(message.MessageUI().GetText(), "Not enough gems");
  // Dropped, not queued: the stack is empty once the first message has gone.
  screens.ShowSimpleMessage("Merge the items to complete the task", 1.5f);  // one at a time
  EXPECT_EQ(message.MessageUI().GetText(), "Not enough gems");
  env.h.Wait(1.4);
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{SimpleMessagePopup::kName}));
  // 1.4 + 0.5 = 1.9 s, just past the 1.8 s at which the close and its fade are done.
  env.h.Wait(0.5);  // closed at 1.5 s, faded out 0.3 s later
  EXPECT_EQ(nav.GetStackCount(), 0);
  // The text is cleared with the close, and the next message is accepted again.
  EXPECT_EQ(message.MessageUI().GetText(), "");
  screens.ShowSimpleMessage("Sorry not enough gold", 1.5f);
  EXPECT_EQ(message.MessageUI().GetText(), "Sorry not enough gold");
}

TEST_F(MainScreenNavigationSystemTest, RateUsShowsOncePerInstallationEvenWhenTheRequestIsQueued) {
  screens.Open<screen::Shop>();
  screens.ShowRateUsPopUp();  // the shop is coming in: queued
  // The flag is saved on the request, while the popup still waits its turn, not when it appears.
  EXPECT_TRUE(prefs.IsRateUsShown());
  env.h.Wait(0.4);
  shop.Presenter().OnClose();
  // Time for the shop to fade out and the queued popup to take its place.
  env.h.Wait(0.4);
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"RateUsPopup"}));
  rateUs.Presenter().OnClose();
  env.h.Wait(0.4);
  // The saved flag alone stops this one: nothing else is open that could hold it back.
  screens.ShowRateUsPopUp();
  EXPECT_EQ(nav.GetStackCount(), 0);
}

TEST_F(MainScreenNavigationSystemTest, LoadingAppearsAndVanishesAtOnceAndHidesEvenWhenNotOnTop) {
  screens.ShowLoading();
  // Checked without a frame in between: the blocker has to cover the screen in the same call, with
  // no fade.
  EXPECT_TRUE(loading.Presenter().GetNode().ActiveSelf());
  EXPECT_FLOAT_EQ(loading.Presenter().GetCanvasGroup().Alpha(), 1.0f);
  // Puts a message on top, so hiding the loading screen has to take an entry out from below the
  // top.
  screens.ShowSimpleMessage("The transaction could not be completed, please try again.", 3.0f);
  LogCapture log;
  screens.HideLoading();
  EXPECT_TRUE(log.Contains("closing a screen below the top of the stack; its entry is dropped"));
  EXPECT_FALSE(loading.Presenter().GetNode().ActiveSelf());
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{SimpleMessagePopup::kName}));
}

TEST_F(MainScreenNavigationSystemTest, TheWaitingBoxShowsItsTurningSpinnerAboveItsText) {
  screens.ShowLoading();
  env.h.Wait(0.3);
  const ui::Node* panel = loading.Presenter().GetNode().FindByPath("Panel");
  const ui::Node* spinner = loading.Presenter().GetNode().FindByPath("Panel/Spinner");
  const ui::Node* label = loading.Presenter().GetNode().FindByPath("Panel/Label");
  ASSERT_TRUE(panel && spinner && label);
  // Where each stands on the canvas, unturned (the box opens at full size).
  const auto square = [](const ui::Node& node) {
    // Built from centre and size, as the spinner has turned by now: the bounds of a turned square
    // grow, by up to about 1.41 times at 45 degrees.
    const Vec2 centre = node.CanvasCenter(), size = node.RectSize();
    return Rect{centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
  };
  const Rect box = square(*panel), turning = square(*spinner), text = square(*label);
  EXPECT_LE(turning.Bottom(), text.y);
  EXPECT_NEAR(turning.y - box.y, box.Bottom() - text.Bottom(), 20.0f) << "the box's top and bottom margins differ: " << turning.y - box.y << " and " << box.Bottom() - text.Bottom();

  // The spinner is seen: in its square, a good share of the pixels are the accent's orange, not the white box.
  const test::TempDir temp("plumbelle_waiting_box");
  const auto file = (temp / "waiting.png").string();
  ASSERT_TRUE(env.h.Screenshot(file));
  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr);
  // Fixes the layout to four bytes per pixel in the order red, green, blue, alpha, whatever the
  // PNG loaded as; the byte indexes below depend on it.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // The canvas is 1080 units wide, so a picture 540 pixels wide would give 0.5.
  const float toPixels = static_cast<float>(shot->w) / 1080.0f;
  int orange = 0, all = 0;
  for (int y = static_cast<int>(turning.y * toPixels); y < static_cast<int>(turning.Bottom() * toPixels); ++y) {
    for (int x = static_cast<int>(turning.x * toPixels); x < static_cast<int>(turning.Right() * toPixels); ++x) {
      // Rows are `pitch` bytes apart, which may be more than width × 4.
      const auto* p = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
      ++all;
      // Strong red with clearly less blue: 255, 140, 40 counts, while white fails on its blue of
      // 255.
      if (p[0] > 200 && p[2] < 170 && p[0] - p[2] > 60) ++orange;
    }
  }
  SDL_FreeSurface(shot);
  // A tenth is enough, as the spinner need not fill its square.
  EXPECT_GT(orange, all / 10) << orange << " of " << all << " pixels of the spinner's square are orange";
}

TEST_F(MainScreenNavigationSystemTest, SettingsAndTheTaskListPlayTheirSoundsBeforeOpening) {
  // Keeps a list of the sounds asked for, so their order can be checked without a sound card.
  // Declared before the SoundManager that refers to it, and so destroyed after it.
  audio::NullAudio device;
  shelltest::FakePlayerData data;
  SoundManager sound(device, env.rt.GetScheduler(), prefs.Audio(), "");
  sound.Construct(data);
  data.ready = true;
  env.h.Frame();
  // Hands the opener the sound manager under test, before any of the calls that should sound.
  screens.Construct(nav, &sound);
  shelltest::StandInScreen tasks(env.rt.UiRoot(), "TaskListPopup");
  auto registration = screens.Register<screen::TaskList>(tasks.Presenter());
  env.h.Frame();
  screens.ShowSettings();  // no settings screen here: the tap still sounds
  screens.ShowTaskListPopup();
  env.h.Wait(0.4);
  screens.HideTaskListPopup();
  std::vector<std::string> played;
  for (const auto& p : device.PlayedSounds()) played.push_back(p.key);
  // One tap from the settings call, then one transition for showing the task list and one for
  // hiding it.
  EXPECT_EQ(played, (std::vector<std::string>{"button_tap", "gameboard_transition", "gameboard_transition"}));
}

TEST_F(MainScreenNavigationSystemTest, MissingScreensAreLoggedAndNothingOpens) {
  // Has to exist before the call, or the warning would go by unrecorded.
  LogCapture log;
  screens.Open<screen::OutOfEnergy>();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "out of energy"));
  EXPECT_EQ(nav.GetStackCount(), 0);
}

}  // namespace
}  // namespace plumbelle
