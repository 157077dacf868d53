/*
 * Runs short text scripts against a headless runtime and checks their effect on nodes, clock,
 * timers and files. Most tests go through the Scripts fixture, where a ScriptRunner drives a
 * Harness, which in turn steps the Runtime. A table of failing scripts pins down the line number
 * and message for each kind of mistake, and further tests cover script files, exit codes and the
 * start time.
 */
#include "engine/runtime/script_runner.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/runtime/harness.h"
#include "engine/runtime/runtime.h"
#include "engine/support/headless_sdl.h"
#include "engine/ui/button.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

using namespace plumbelle;
using namespace plumbelle::runtime;

namespace {

// Prepares SDL here rather than in the fixture's constructor body, because rt is a member built
// from this result and would already exist by then.
RuntimeConfig Headless() {
  enginetest::UseHeadlessSdl();
  RuntimeConfig config;
  config.headless = true;
  return config;
}

// A headless runtime with a panel holding an "Ok" button at (540, 1000), a draggable item and a label.
class Scripts : public ::testing::Test {
 protected:
  Scripts() {
    auto& root = rt.UiRoot();
    panel = root.AddChild<ui::Node>("Panel");
    panel->Stretch();
    ok = panel->AddChild<ui::Button>("Ok");
    ok->Place(ui::Anchor::TopLeft, {440, 950}, {200, 100});
    ok->SetRaycastTarget(true);
    ok->OnClick().AddListener([this] { ++clicks; });
    label = panel->AddChild<ui::Text>("Label");
    label->Place(ui::Anchor::TopLeft, {0, 100}, {1080, 100});
    label->SetText("Day 1");
    item = root.AddChild<ui::Image>("Item");
    // Its centre is at (175, 1575), the point where the drags in the tests below take hold of it.
    item->Place(ui::Anchor::TopLeft, {100, 1500}, {150, 150});
    item->SetRaycastTarget(true);
    item->AddComponent<ui::Selectable>();
    item->AddComponent<ui::Draggable>();
  }

  // The made-up file name is what error messages start with, as in "test.txt:2: ".
  ScriptRunner::Result Run(const std::string& text) { return runner.RunText(text, "test.txt"); }

 public:
  // These three are built in this order and each refers to the one before, so they must not be
  // rearranged. They are public because the set-up lambdas of the failing cases reach them from
  // outside the class.
  Runtime rt{Headless()};
  Harness harness{rt};
  ScriptRunner runner{harness};
  ui::Node* panel;
  ui::Button* ok;
  ui::Text* label;
  ui::Image* item;
  int clicks = 0;
};

TEST_F(Scripts, WaitRunsFramesAtSixtyASecondAndMovesTheClock) {
  const auto start = rt.GetClock().NowUtcSeconds();
  int ticks = 0;
  auto timer = rt.GetScheduler().Interval(0.5, [&] { ++ticks; });
  bool posted = false;
  rt.Post([&] { posted = true; });
  ASSERT_TRUE(Run("# two and a half seconds\nwait 2\n\nwait 0.5\n").ok);
  // 2.5 s at sixty frames a second makes 150 frames; the comment and the blank line in the script
  // add none.
  EXPECT_EQ(rt.FrameCount(), 150u);
  // The clock is read in whole seconds, so the extra half second does not show. The half-second
  // timer does see it and fires five times.
  EXPECT_EQ(rt.GetClock().NowUtcSeconds() - start, 2);
  EXPECT_EQ(ticks, 5);
  EXPECT_TRUE(posted);
  timer.Dispose();
}

TEST_F(Scripts, TapAndPressClickTheButton) {
  // The first two steps click the button, one by position and one by node path. The last tap lands
  // outside it and must not count.
  ASSERT_TRUE(Run("tap 540 1000\npress Panel/Ok\ntap 10 10\n").ok);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Scripts, DragCarriesAnItemToTheEndPoint) {
  ASSERT_TRUE(Run("drag 175 1575 875 1075 0.3").ok);
  EXPECT_NEAR(item->CanvasCenter().x, 875, 0.5);
  EXPECT_NEAR(item->CanvasCenter().y, 1075, 0.5);
}

struct FailingCase {
  const char* name;
  // Changes the fixture before the script runs; nullptr makes an empty function, which the test
  // skips.
  std::function<void(Scripts&)> setUp;
  const char* script;
  // Lines count from 1.
  int line;
  const char* message;
};

// Scripts is already a gtest Test, so only the parameter interface is added. TestWithParam would
// bring in a second Test base.
class FailingScripts : public Scripts, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(FailingScripts, StopAtTheBadLineAndSayWhatWentWrong) {
  const auto& c = GetParam();
  if (c.setUp) c.setUp(*this);
  const auto result = Run(c.script);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.line, c.line);
  EXPECT_NE(result.message.find("test.txt:" + std::to_string(c.line) + ": "), std::string::npos) << result.message;
  EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
  EXPECT_EQ(clicks, 0) << "nothing after a failure runs";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingScripts,
    ::testing::Values(
        FailingCase{"UnknownCommand", nullptr, "wait 0.1\njump 3\npress Panel/Ok", 2, "unknown command \"jump\""},
        FailingCase{"MissingArgument", nullptr, "tap 5", 1, "wants 2 arguments, got 1 (usage: tap X Y)"},
        FailingCase{"NotANumber", nullptr, "wait soon", 1, "not a number: \"soon\""},
        FailingCase{"NegativeWait", nullptr, "wait -1", 1, "negative"},
        FailingCase{"EndlessWait", nullptr, "wait 1e300", 1, "waits at most 604800 seconds"},
        FailingCase{"EndlessDrag", nullptr, "drag 0 0 10 10 1e9", 1, "from 0 to 60 seconds"},
        FailingCase{"OpenQuote", nullptr, "press \"Panel/Ok", 1, "quote is not closed"},
        FailingCase{"NoSuchNode", nullptr, "press Panel/Cancel", 1, "no node \"Panel/Cancel\""},
        FailingCase{"HiddenNode", [](Scripts& s) { s.panel->SetActive(false); }, "press Panel/Ok", 1,
                    "is not visible"},
        FailingCase{"FadedOut", [](Scripts& s) { s.panel->Group().SetAlpha(0); }, "press Panel/Ok", 1,
                    "is not visible"},
        FailingCase{"OffTheCanvas", [](Scripts& s) { s.ok->SetPosition({2000, 950}); }, "press Panel/Ok", 1,
                    "is not visible"},
        FailingCase{"NotInteractable", [](Scripts& s) { s.panel->Group().SetInteractable(false); },
                    "press Panel/Ok", 1, "is not interactable"},
        FailingCase{"DisabledButton", [](Scripts& s) { s.ok->SetInteractable(false); }, "press Panel/Ok", 1,
                    "is not interactive"},
        FailingCase{"Covered",
                    [](Scripts& s) {
                      // Added to the root after the panel, so it lies in front of the button and
                      // catches the touch first.
                      auto* cover = s.rt.UiRoot().AddChild<ui::Image>("Cover");
                      cover->Stretch();
                      cover->SetRaycastTarget(true);
                    },
                    "press Panel/Ok", 1, "covered by \"Cover\""},
        FailingCase{"InputSwitchedOff", [](Scripts& s) { s.rt.Input().SetEnabled(false); }, "press Panel/Ok", 1,
                    "touch input is switched off"},
        FailingCase{"TapCellWithoutABoard", nullptr, "tapcell 1 2", 1, "no board"},
        FailingCase{"CellOffTheBoard",
                    [](Scripts& s) {
                      s.rt.SetBoardCellLocator([](int x, int y) -> std::optional<Vec2> {
                        if (x < 0 || x >= 7 || y < 0 || y >= 9) return std::nullopt;
                        return Vec2{100.0f + 150 * x, 1800.0f - 150 * y};
                      });
                    },
                    "tapcell 3 4\ndragcell 0 0 9 0", 2, "no cell (9, 0)"},
        FailingCase{"ExpectMismatch", nullptr, "expect /texts/Panel~1Label \"Day 1\"\nexpect /texts/Panel~1Label \"Day 2\"",
                    2, "/texts/Panel~1Label is \"Day 1\", expected \"Day 2\""},
        FailingCase{"ExpectMissingValue", nullptr, "expect /counters/gems 5", 1, "/counters/gems is not in the state"},
        FailingCase{"ExpectBadPointer", nullptr, "expect counters 5", 1, "not a JSON pointer"},
        FailingCase{"ScreenshotNowhere", nullptr, "screenshot /no/such/folder/shot.png", 1, "could not write"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scripts, TapCellAndDragCellGoThroughTheBoardsLocator) {
  std::vector<std::string> taps;
  // Maps cell (0, 0) to the item's centre (175, 1575) and cell (1, 1) to (875, 1075), so this is
  // the same path as in the plain drag test.
  rt.SetBoardCellLocator([](int x, int y) -> std::optional<Vec2> { return Vec2{175.0f + 700 * x, 1575.0f - 500 * y}; });
  ASSERT_TRUE(Run("dragcell 0 0 1 1").ok);
  EXPECT_NEAR(item->CanvasCenter().x, 875, 0.5);
  EXPECT_NEAR(item->CanvasCenter().y, 1075, 0.5);
}

TEST_F(Scripts, DumpWritesTheGamesStateWithTheVisibleTextsAndExpectReadsIt) {
  int gems = 5;
  // The provider reads gems through a reference when it is called, so a later expect sees the
  // value after the button press.
  rt.SetDumpProvider([&] {
    nlohmann::ordered_json state;
    state["counters"] = {{"level", 1}, {"gems", gems}};
    state["screens"] = nlohmann::ordered_json::array({"MainScreen"});
    return state;
  });
  const auto file = enginetest::TempDir("script_dump") / "state.json";
  ok->OnClick().AddListener([&] { gems += 10; });
  // The dump is written while gems is 5, and the press then raises it to 15. The steps also show
  // that 15.0 equals the integer 15, that text needs no quotes even with a space in it, and that a
  // JSON value such as an array can be compared. In a JSON pointer ~1 stands for a slash, so
  // Panel~1Label is the key "Panel/Label".
  const auto result = Run("dump " + file.string() +
                          "\nexpect /counters/gems 5\npress Panel/Ok\nexpect /counters/gems 15.0\n"
                          "expect /screens/0 MainScreen\nexpect /screens [\"MainScreen\"]\nexpect /texts/Panel~1Label Day 1");
  ASSERT_TRUE(result.ok) << result.message;
  std::ifstream in(file);
  const auto written = nlohmann::json::parse(in);
  EXPECT_EQ(written["counters"]["gems"], 5);
  // The provider supplies no texts, so this part was added to its state by the runtime.
  EXPECT_EQ(written["texts"]["Panel/Label"], "Day 1");
}

TEST_F(Scripts, PauseResumeAndFocusLostReachTheGameAndPauseStopsGameTime) {
  std::vector<std::string> notices;
  auto a = rt.OnApplicationPause.Subscribe([&](bool paused) { notices.push_back(paused ? "pause" : "resume"); });
  auto b = rt.OnApplicationFocus.Subscribe([&](bool focused) { notices.push_back(focused ? "focus" : "focus lost"); });
  int ticks = 0;
  auto timer = rt.GetScheduler().Interval(1.0, [&] { ++ticks; });
  const auto start = rt.GetClock().NowUtcSeconds();
  ASSERT_TRUE(Run("focus-lost\npause\nwait 10\nresume\nwait 1").ok);
  EXPECT_EQ(notices, (std::vector<std::string>{"focus lost", "pause", "resume"}));
  // Ten seconds in the background and one after it. The one-second timer counts only the last of
  // them.
  EXPECT_GE(rt.GetClock().NowUtcSeconds() - start, 11) << "the clock runs while the game is in the background";
  EXPECT_EQ(ticks, 1) << "but its timers do not";
  a.Dispose();
  b.Dispose();
  timer.Dispose();
}

TEST_F(Scripts, QuitEndsTheScriptThere) {
  // The unknown command on the last line raises no error, so lines after quit are not even
  // checked.
  const auto result = Run("press Panel/Ok\nquit\npress Panel/Ok\nnonsense");
  EXPECT_TRUE(result.ok);
  EXPECT_TRUE(result.quit);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Scripts, ScreenshotWritesAPicture) {
  const auto file = enginetest::TempDir("script_screenshot") / "shot.png";
  ASSERT_TRUE(Run("screenshot " + file.string()).ok);
  SDL_Surface* png = IMG_Load(file.string().c_str());
  // Asserted rather than expected, because the next line reads through the pointer.
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 540);
  SDL_FreeSurface(png);
}

TEST_F(Scripts, TheGameMayReplaceTheDumpButNotTheBuiltInSteps) {
  int dumps = 0;
  EXPECT_TRUE(runner.Register("dump", "dump FILE.json", [&](const ScriptArgs&) { ++dumps; }));
  // Register refuses a built-in name by returning false, and the tap in the script below still
  // clicks the button.
  EXPECT_FALSE(runner.Register("tap", "tap X Y", [](const ScriptArgs&) {}));
  ASSERT_TRUE(Run("dump x.json\ntap 540 1000").ok);
  EXPECT_EQ(dumps, 1);
  EXPECT_EQ(clicks, 1);
}

TEST(ScriptFiles, RunScriptExitsNonZeroNamingTheFileAndLine) {
  Runtime rt(Headless());
  rt.RegisterScriptCommand("say", "say WORD", [](const ScriptArgs& a) {
    a.ExpectCount(1);
    // An error thrown by a command ends the script; the runner puts the file, the line and the
    // command name in front of its text.
    if (a.String(0) != "hello") throw ScriptError("only hello is allowed");
  });
  const auto dir = enginetest::TempDir("script_files");
  const auto good = (dir / "good.txt").string(), bad = (dir / "bad.txt").string();
  // The temporary stream closes at the end of the statement, so the file is complete before
  // RunScript opens it.
  std::ofstream(good) << "say hello\nwait 0.1\n";
  std::ofstream(bad) << "say hello\n\nsay goodbye\n";
  LogCapture log;
  EXPECT_EQ(rt.RunScript(good), 0);
  EXPECT_EQ(rt.RunScript(bad), 1);
  EXPECT_TRUE(log.Contains(bad + ":3: say: only hello is allowed"));
  EXPECT_EQ(rt.RunScript((dir / "missing.txt").string()), 1);
  EXPECT_TRUE(log.Contains("cannot read script"));
}

TEST(ScriptArgsParsing, StartTimeSetsTheHeadlessClockAndStaysForTheGame) {
  const char* argv[] = {"plumbelle", "--headless", "--start-time", "1800000000", "--seed", "7"};
  const auto parsed = ParseRuntimeArgs(6, argv);
  ASSERT_TRUE(parsed.error.empty());
  ASSERT_TRUE(parsed.config.startTime.has_value());
  EXPECT_EQ(*parsed.config.startTime, 1800000000);
  // The start time is both read into the config and left in rest, unlike --headless, which is
  // taken out.
  EXPECT_EQ(parsed.rest, (std::vector<std::string>{"--start-time", "1800000000", "--seed", "7"}));
  enginetest::UseHeadlessSdl();
  Runtime rt(parsed.config);
  EXPECT_EQ(rt.GetClock().NowUtcSeconds(), 1800000000);

  const char* bad[] = {"plumbelle", "--start-time", "yesterday"};
  EXPECT_FALSE(ParseRuntimeArgs(3, bad).error.empty());
}

}  // namespace

namespace {
TEST_F(Scripts, GoingToTheBackgroundMidDragReleasesTheItem) {
  auto* selectable = item->GetComponent<ui::Selectable>();
  int releases = 0;
  selectable->OnDeselect().AddListener([&] { ++releases; });
  auto& input = rt.Input();
  input.PointerDown({175, 1575}, rt.RealTime());
  harness.Frame();
  // Far enough from the press to be a drag, so the pause below interrupts a drag and not just a
  // held finger.
  input.PointerMove({400, 1400}, rt.RealTime());
  harness.Frame();
  ASSERT_TRUE(selectable->IsSelected());
  ASSERT_TRUE(Run("pause").ok);
  EXPECT_FALSE(selectable->IsSelected());
  EXPECT_EQ(releases, 1);
  // The pause has ended the press itself, which is why the release that follows finds nothing to
  // let go of and the count stays at 1.
  EXPECT_FALSE(input.IsPressing());
  input.PointerUp({400, 1400}, rt.RealTime());  // the late release changes nothing
  EXPECT_EQ(releases, 1);
}
}  // namespace
