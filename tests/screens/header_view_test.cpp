// The header follows the game state: counters, level and experience bar, the energy countdown, and what its
// bar and counters open.
#include "screens/header_view.h"

#include <gtest/gtest.h>

#include "app/game_controller.h"
#include "app/shell_fakes.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "data/shared_values.h"
#include "screens/exp_level_model.h"
#include "screens/main_screen_navigation_system.h"

namespace plumbelle {
namespace {

class HeaderViewTest : public ::testing::Test, protected shelltest::ScreenRig {
 protected:
  // The ScreenRig base is built before the members, so `env`, `prefs` and `shared` exist when
  // these initialisers use them.
  HeaderViewTest()
      : controller(prefs, shared, env.rt.GetClock(), env.rt.GetScheduler(), nullptr),
        header(env.rt.UiRoot()),
        shop(env.rt.UiRoot(), "ShopPopup"),
        exp(env.rt.UiRoot(), "ExpLevelPopup") {
    registrations.push_back(screens.Register<screen::Shop>(shop.Presenter()));
    registrations.push_back(screens.Register<screen::ExpLevel>(exp.Presenter()));
    controller.Construct(&screens, data, nullptr);
    // The header takes its countdown from the controller, which is therefore constructed first.
    header.Construct(data, screens, controller.EnergyCountdown());
    prefs.Tutorial().SaveTutorFinished();
    // Level 2 asks for 20 experience, so 5 fills a quarter of the bar. An energy of 100 is full,
    // which keeps the timer hidden until a test spends some.
    auto& s = data.state;
    s.level = 2;
    s.exp = 5;
    s.energy = 100;
    s.gold = 250;
    s.gems = 40;
    env.h.Frame();
  }
  std::string TextAt(const std::string& path) {
    // A missing node gives a text naming its path, so the failed comparison tells which one is
    // gone instead of crashing on null.
    auto* text = env.rt.UiRoot().FindByPathAs<ui::Text>(path);
    return text ? text->GetText() : "<no text " + path + ">";
  }
  bool TimerShown() { return env.rt.Find("Header/Energy/Timer")->ActiveInHierarchy(); }
  float ExpBar() { return env.rt.UiRoot().FindByPathAs<ui::Slider>("Header/Exp")->Value(); }
  void Ready() {
    controller.Start();
    data.ready = true;
  }

  shelltest::FakePlayerData data;
  GameController controller;
  HeaderView header;
  shelltest::StandInScreen shop;
  shelltest::StandInScreen exp;
  std::vector<rx::Subscription> registrations;
};

TEST_F(HeaderViewTest, ShowsNothingUntilTheDataIsReadyThenMirrorsEveryCounter) {
  EXPECT_EQ(TextAt("Header/Gold/Value"), "");
  Ready();
  EXPECT_EQ(TextAt("Header/Level/Value"), "2");
  EXPECT_EQ(TextAt("Header/Energy/Value"), "100");
  EXPECT_EQ(TextAt("Header/Gold/Value"), "250");
  EXPECT_EQ(TextAt("Header/Gems/Value"), "40");
  EXPECT_FLOAT_EQ(ExpBar(), 5.0f / 20.0f);
  // No frame runs between these changes and the checks: the header has to follow within the call
  // itself. 5 + 5 of 20 makes the bar 0.5, and level 3 then asks for 30.
  data.state.IncrementGold(50);
  data.state.DecrementGems(15);
  data.state.IncrementExp(5);
  EXPECT_EQ(TextAt("Header/Gold/Value"), "300");
  EXPECT_EQ(TextAt("Header/Gems/Value"), "25");
  EXPECT_FLOAT_EQ(ExpBar(), 0.5f);
  data.state.IncrementLevel();
  EXPECT_EQ(TextAt("Header/Level/Value"), "3");
  EXPECT_EQ(header.ExpTarget(), 30);
}

TEST_F(HeaderViewTest, AtTheHighestLevelTheExperienceBarStaysEmpty) {
  data.state.level = 6;  // the settings know levels 1 to 5
  data.state.exp = 500;
  Ready();
  EXPECT_EQ(header.ExpTarget(), HeaderView::kNoExpTarget);
  EXPECT_LT(ExpBar(), 0.001f);
  // Without a target the text is the bare number, not "500 / something".
  EXPECT_EQ(TextAt("Header/Exp/Value"), "500");
}

TEST_F(HeaderViewTest, TheExperienceBarShowsItsFirstPointRightOfTheStarAndBelowTheNumbers) {
  data.state.exp = 0;
  Ready();
  EXPECT_EQ(TextAt("Header/Exp/Value"), "0 / 20");
  auto& fill = env.rt.UiRoot().FindByPathAs<ui::Slider>("Header/Exp")->Fill();
  // Nothing earned shows no fill at all; the minimum width applies from the first point on.
  EXPECT_EQ(fill.FillAmount(), 0.0f);
  data.state.IncrementExp(1);
  EXPECT_EQ(TextAt("Header/Exp/Value"), "1 / 20");
  // One point in twenty would be a sliver: the fill shows its round end at least (as wide as it is high), and
  // it starts right of the star.
  EXPECT_GE(fill.FillAmount() * fill.LocalRect().w, fill.LocalRect().h - 0.01f);
  // The upper bound keeps that minimum honest: the true share is 0.05, and the round end may not
  // make it look like 0.15 or more.
  EXPECT_LT(fill.FillAmount(), 0.15f);
  auto* star = env.rt.Find("Header/Level");
  const float starRight = star->LocalToCanvas({star->LocalRect().Right(), 0}).x;
  // Canvas units; an overlap of up to 4 with the star's right edge is tolerated.
  EXPECT_GE(fill.LocalToCanvas({fill.LocalRect().x, 0}).x, starRight - 4);
  // The fill runs below the numbers, never under them: 11 / 40 reads as a quarter, not as the text's plate.
  auto* numbers = env.rt.Find("Header/Exp/Value");
  const float numbersBottom = numbers->LocalToCanvas({0, numbers->LocalRect().Bottom()}).y;
  // Canvas y grows downwards, so "below" means the fill's top is at or past the numbers' bottom
  // edge.
  EXPECT_GE(fill.LocalToCanvas({0, fill.LocalRect().y}).y, numbersBottom);
}

TEST_F(HeaderViewTest, TimerIsHiddenAtFullEnergyAndCountsDownBelowIt) {
  Ready();
  EXPECT_FALSE(TimerShown());
  // Starts the refill period at this very moment, so the spend below has the full two minutes
  // ahead of it.
  prefs.SaveEnergyTime(env.rt.GetClock().NowUtcSeconds());
  data.state.DecrementEnergy(1);
  EXPECT_TRUE(TimerShown());
  // Right on the frame of the spend, not only at the controller's next tick.
  EXPECT_EQ(TextAt("Header/Energy/Timer/Text"), "2m");
  env.h.Wait(1.0);  // the controller's first tick
  EXPECT_EQ(TextAt("Header/Energy/Timer/Text"), "1m 59s");
  // 120 s less 1 leaves "1m 59s"; less another 60 leaves 59 s, shown without minutes.
  env.h.Wait(60.0);
  EXPECT_EQ(TextAt("Header/Energy/Timer/Text"), "59s");
  // 1 + 60 + 59 = 120 s since the spend: the point is back, energy is full and the timer goes.
  env.h.Wait(59.0);
  EXPECT_EQ(TextAt("Header/Energy/Value"), "100");
  EXPECT_FALSE(TimerShown());
}

TEST_F(HeaderViewTest, TheTimerNeverReadsZeroAcrossARefill) {
  Ready();
  prefs.SaveEnergyTime(env.rt.GetClock().NowUtcSeconds());
  // Two points short, so the timer has to run on after the first refill. The 125 s cross that
  // refill at 120 s and end at 99, still one short.
  data.state.DecrementEnergy(2);
  for (int second = 0; second < 125; ++second) {
    env.h.Wait(1.0);
    const std::string text = TextAt("Header/Energy/Timer/Text");
    EXPECT_NE(text, "0m") << "after " << second + 1 << " s";
    EXPECT_NE(text, "0s") << "after " << second + 1 << " s";
  }
  EXPECT_EQ(TextAt("Header/Energy/Value"), "99");
}

TEST_F(HeaderViewTest, ExperienceBarOpensTheLevelPopupAndCountersOpenTheShop) {
  Ready();
  env.h.Press("Header/Exp/Button");
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"ExpLevelPopup"}));
  nav.BackToMainScreen();
  env.h.Press("Header/Gems");
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"ShopPopup"}));
  for (const char* plus : {"Header/Energy/Plus", "Header/Gold/Plus", "Header/Gems/Plus"}) {
    // Empties the stack before each press, so the name found afterwards belongs to that button
    // alone.
    nav.BackToMainScreen();
    env.h.Press(plus);
    EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"ShopPopup"})) << plus;
  }
}

TEST_F(HeaderViewTest, AFingerSlidingAcrossACounterDoesNotOpenTheShop) {
  Ready();
  const Vec2 centre = env.rt.Find("Header/Gold")->CanvasCenter();
  // 12 canvas units is about 1.1 % of the screen width: no click, though it stays below the drag threshold.
  auto& input = env.rt.Input();
  input.PointerDown(centre, env.rt.RealTime());
  env.h.Frame();
  input.PointerUp({centre.x + 12, centre.y}, env.rt.RealTime());
  env.h.Frame();
  EXPECT_EQ(nav.GetStackCount(), 0);
  // The same press with 5 units of travel does open the shop, which proves that the slide, not a
  // dead counter, kept the stack empty above.
  input.PointerDown(centre, env.rt.RealTime());
  env.h.Frame();
  input.PointerUp({centre.x + 5, centre.y}, env.rt.RealTime());
  env.h.Frame();
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{"ShopPopup"}));
}

TEST_F(HeaderViewTest, IconPositionsAreOnTheHeaderForFlights) {
  Ready();
  for (Vec2 p : {header.GetEnergyIconWorldPos(), header.GetGoldIconWorldPos(), header.GetGemIconWorldPos(),
                 header.GetExpIconWorldPos()}) {
    // Each point must lie within the canvas width of 1080 and its top 220 units, or a flight would
    // end off the header.
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, 1080);
    EXPECT_GT(p.y, 0);
    EXPECT_LT(p.y, 220);
  }
  EXPECT_LT(header.GetExpIconWorldPos().x, header.GetEnergyIconWorldPos().x);
  EXPECT_LT(header.GetGoldIconWorldPos().x, header.GetGemIconWorldPos().x);
}

}  // namespace
}  // namespace plumbelle
