/*
 * Checks the easing curves first, then tweens stepped by hand on a manager of their own, and last
 * the tweens that move UI nodes. Time advances only through Update or Step, so the expected values
 * can be worked out from the seconds played, mostly with a linear ease. The node helpers are given
 * no manager: they join the one a ScopedCurrent has put in place, or the runtime's. Reduced motion
 * is a setting of the manager, switched on and off while tweens are running.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/geometry.h"
#include "engine/runtime/runtime.h"
#include "engine/support/headless_sdl.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"

using namespace plumbelle;
using namespace plumbelle::tween;

namespace {

// ---- Easing curves ----

struct EaseCase {
  Ease ease;
  float middle;  // value at t = 0.5
};

class EasingCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EasingCurve, StartsAtZeroEndsAtOneAndPassesItsMiddle) {
  const auto& c = GetParam();
  EXPECT_NEAR(Evaluate(c.ease, 0.0f), 0.0f, 1e-5f) << EaseName(c.ease);
  EXPECT_NEAR(Evaluate(c.ease, 1.0f), 1.0f, 1e-5f) << EaseName(c.ease);
  EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.middle, 1e-3f) << EaseName(c.ease);
  // Progress outside 0..1 is held at the ends.
  EXPECT_NEAR(Evaluate(c.ease, -1.0f), 0.0f, 1e-5f);
  EXPECT_NEAR(Evaluate(c.ease, 2.0f), 1.0f, 1e-5f);
}

// The In and Out forms of a family mirror each other, so their middles add up to 1: InQuad gives
// 0.5 × 0.5 = 0.25 and OutQuad 0.75, InBack -0.0877 and OutBack 1.0877. By the same symmetry each
// InOut form passes through 0.5.
INSTANTIATE_TEST_SUITE_P(
    Standard, EasingCurve,
    ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InSine, 0.29289f}, EaseCase{Ease::OutSine, 0.70711f},
                      EaseCase{Ease::InOutSine, 0.5f}, EaseCase{Ease::InQuad, 0.25f}, EaseCase{Ease::OutQuad, 0.75f},
                      EaseCase{Ease::InOutQuad, 0.5f}, EaseCase{Ease::InCubic, 0.125f},
                      EaseCase{Ease::OutCubic, 0.875f}, EaseCase{Ease::InOutCubic, 0.5f},
                      EaseCase{Ease::InBack, -0.08770f}, EaseCase{Ease::OutBack, 1.08770f},
                      EaseCase{Ease::InOutBack, 0.5f}, EaseCase{Ease::InBounce, 0.23438f},
                      EaseCase{Ease::OutBounce, 0.76563f}, EaseCase{Ease::InOutBounce, 0.5f},
                      EaseCase{Ease::InElastic, -0.01563f}, EaseCase{Ease::OutElastic, 1.01563f},
                      EaseCase{Ease::InOutElastic, 0.5f}),
    [](const auto& info) { return std::string(EaseName(info.param.ease)); });

TEST(Easing, BackOvershootsAndBounceStaysInside) {
  float lowest = 0, highest = 1, bounceLow = 0, bounceHigh = 1;
  for (int i = 0; i <= 100; ++i) {
    const float t = i / 100.0f;
    lowest = std::min(lowest, Evaluate(Ease::InBack, t));
    highest = std::max(highest, Evaluate(Ease::OutBack, t));
    bounceLow = std::min(bounceLow, Evaluate(Ease::OutBounce, t));
    bounceHigh = std::max(bounceHigh, Evaluate(Ease::OutBounce, t));
  }
  // At its middle InBack is only at -0.0877, so this limit is met just by the deeper dip found
  // while sampling the curve.
  EXPECT_LT(lowest, -0.09f);
  EXPECT_GT(highest, 1.09f);
  EXPECT_GE(bounceLow, 0.0f);
  EXPECT_LE(bounceHigh, 1.0f + 1e-5f);
}

// ---- Tweens on a manager of their own ----

class Tweens : public ::testing::Test {
 protected:
  // The tween reads and writes the fixture's value through these two functions, so a test can
  // change the value between updates and see whether the tween notices.
  std::shared_ptr<ValueTween<float>> Float(float to, double duration) {
    return manager.To<float>([this] { return value; }, [this](const float& v) { value = v; }, to, duration);
  }
  void Run(double seconds, double step = 0.1) {
    // The small allowance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0, and
    // without it Run(1.0) would make an eleventh update.
    for (double t = 0; t < seconds - 1e-9; t += step) manager.Update(step);
  }

  TweenManager manager;
  // Kept below the manager so that it is set up after it and gone before it.
  TweenManager::ScopedCurrent current{manager};
  float value = 0.0f;
  std::vector<std::string> events;
};

TEST_F(Tweens, AFloatMovesWithItsEaseAndCompletesOnce) {
  auto t = Float(10.0f, 1.0);
  t->SetEase(Ease::Linear).OnComplete([this] { events.push_back("complete"); });
  Run(0.5);
  EXPECT_NEAR(value, 5.0f, 1e-4f);
  // Brings the total to 1.1 s, past the end: the value stops at exactly 10, and the manager lets
  // go of the finished tween.
  Run(0.6);
  EXPECT_FLOAT_EQ(value, 10.0f);
  EXPECT_EQ(events, std::vector<std::string>{"complete"});
  EXPECT_EQ(manager.ActiveCount(), 0u);
  Run(1.0);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(Tweens, ADelayWaitsAndTheStartValueIsTakenWhenItStarts) {
  auto t = Float(10.0f, 1.0);
  t->SetEase(Ease::Linear).SetDelay(0.5).OnStart([this] { events.push_back("start"); });
  Run(0.3);
  value = 4.0f;  // changed during the delay: the tween starts from here
  Run(0.2);
  EXPECT_EQ(events, std::vector<std::string>{"start"});
  // Half of the way from 4 to 10 is 7. Had the start value been read when the tween was created,
  // this would give 5.
  Run(0.5);
  EXPECT_NEAR(value, 7.0f, 1e-3f);
}

TEST_F(Tweens, YoyoLoopsGoThereAndBack) {
  int steps = 0, completes = 0;
  auto t = Float(10.0f, 1.0);
  t->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  t->OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
  // The second loop is half done and on its way back from 10 to 0. Each leg counts as a step, but
  // completion comes only after the last one.
  Run(1.5);
  EXPECT_NEAR(value, 5.0f, 1e-3f);
  EXPECT_EQ(steps, 1);
  Run(0.6);
  EXPECT_FLOAT_EQ(value, 0.0f);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(completes, 1);
}

TEST_F(Tweens, EndlessLoopsNeverComplete) {
  bool completed = false;
  auto t = Float(1.0f, 0.5);
  t->SetEase(Ease::Linear).SetLoops(kInfiniteLoops, LoopType::Restart).OnComplete([&] { completed = true; });
  // Twenty full loops of 0.5 s and half of another, so the value is at 0.5 again.
  Run(10.25, 0.05);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t->IsPlaying());
  EXPECT_NEAR(value, 0.5f, 1e-3f);
}

TEST_F(Tweens, ASequencePlaysItsPartsInOrderWithIntervalsJoinsAndCallbacks) {
  float other = 0.0f;
  // The parts are built directly instead of through manager.To, so that the sequence alone plays
  // them.
  auto a = std::make_shared<ValueTween<float>>([this] { return value; }, [this](const float& v) { value = v; }, 1.0f, 1.0);
  auto b = std::make_shared<ValueTween<float>>([this] { return value; }, [this](const float& v) { value = v; }, 3.0f, 1.0);
  auto joined =
      std::make_shared<ValueTween<float>>([&] { return other; }, [&](const float& v) { other = v; }, 5.0f, 0.5);
  a->SetEase(Ease::Linear);
  b->SetEase(Ease::Linear);
  joined->SetEase(Ease::Linear);
  auto s = manager.NewSequence();
  s->Append(a).AppendCallback([this] { events.push_back("after a"); }).AppendInterval(0.5).Append(b).Join(joined);
  s->OnComplete([this] { events.push_back("done"); });
  // 1.0 for a, 0.5 for the interval and 1.0 for b. The joined tween runs beside b and is shorter,
  // so it adds nothing.
  EXPECT_DOUBLE_EQ(s->Duration(), 2.5);
  Run(1.2);
  EXPECT_FLOAT_EQ(value, 1.0f);  // a done, waiting in the interval
  EXPECT_EQ(events, std::vector<std::string>{"after a"});
  // 1.7 s in, and b began at 1.5: the joined tween has played 0.2 of its 0.5 s, which is 2 of the
  // 5 units.
  Run(0.5);
  EXPECT_NEAR(value, 1.4f, 1e-3f);  // b 0.2 s in, from 1 towards 3
  EXPECT_NEAR(other, 2.0f, 1e-3f);  // the joined tween started with b
  Run(1.0);
  EXPECT_FLOAT_EQ(value, 3.0f);
  EXPECT_FLOAT_EQ(other, 5.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"after a", "done"}));
  EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(Tweens, KillStopsWithoutCompletingUnlessAskedTo) {
  auto stopped = Float(10.0f, 1.0);
  stopped->SetEase(Ease::Linear).OnComplete([this] { events.push_back("complete"); });
  stopped->OnKill([this] { events.push_back("kill"); });
  Run(0.5);
  // A plain kill leaves the value where it was, halfway at 5, and reports only the kill.
  stopped->Kill();
  Run(1.0);
  EXPECT_NEAR(value, 5.0f, 1e-3f);
  EXPECT_EQ(events, std::vector<std::string>{"kill"});

  events.clear();
  auto finished = Float(20.0f, 1.0);
  finished->OnComplete([this] { events.push_back("complete"); });
  Run(0.2);
  // Asked to complete, the kill first jumps to the end value and reports completion, although only
  // 0.2 s of the second had been played.
  finished->Kill(true);
  EXPECT_FLOAT_EQ(value, 20.0f);
  EXPECT_EQ(events, std::vector<std::string>{"complete"});
}

TEST_F(Tweens, RewindGoesBackToTheStartAndRestartPlaysTheCallbacksAgain) {
  int completes = 0;
  value = 2.0f;
  auto t = Float(12.0f, 1.0);
  // Without this the manager would drop the tween when it completes, as the first float test
  // shows, and there would be nothing left to rewind.
  t->SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completes; });
  Run(1.1);
  EXPECT_FLOAT_EQ(value, 12.0f);
  t->Rewind();
  EXPECT_FLOAT_EQ(value, 2.0f);
  EXPECT_TRUE(t->IsPaused());
  // Rewinding also pauses, so time passing here moves nothing until the restart.
  Run(0.5);
  EXPECT_FLOAT_EQ(value, 2.0f);
  t->Restart();
  Run(1.1);
  EXPECT_FLOAT_EQ(value, 12.0f);
  EXPECT_EQ(completes, 2);
}

TEST_F(Tweens, APausedTweenHoldsItsValueUntilPlayed) {
  auto t = Float(10.0f, 1.0);
  t->SetEase(Ease::Linear);
  Run(0.3);
  t->Pause();
  Run(2.0);
  EXPECT_NEAR(value, 3.0f, 1e-3f);
  t->Play();
  // The 2 s spent paused do not count: 0.3 s before and 0.2 s after make half the way.
  Run(0.2);
  EXPECT_NEAR(value, 5.0f, 1e-3f);
}

TEST_F(Tweens, ALinkedTweenDiesQuietlyWithItsTarget) {
  auto target = std::make_shared<int>(0);
  bool completed = false;
  auto t = Float(10.0f, 1.0);
  t->SetLink(target).OnComplete([&] { completed = true; });
  Run(0.3);
  const float before = value;
  // This is the only owner of the target, so the link breaks here. The next updates drop the tween
  // without moving the value or reporting completion, while the test's own handle stays usable for
  // the last check.
  target.reset();
  Run(1.0);
  EXPECT_FLOAT_EQ(value, before);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(t->IsActive());
}

TEST_F(Tweens, VectorsAndColoursMoveComponentByComponent) {
  Vec2 where{0, 0};
  Color colour = Color::Black();
  manager.To<Vec2>([&] { return where; }, [&](const Vec2& v) { where = v; }, Vec2{100, -50}, 1.0)->SetEase(Ease::Linear);
  manager.To<Color>([&] { return colour; }, [&](const Color& c) { colour = c; }, Color(1, 0.5f, 0, 0), 1.0)
      ->SetEase(Ease::Linear);
  // Half of the way for every component, each with its own direction: y falls to -25, and alpha
  // goes down from black's 1 to 0.5 while red and green rise.
  Run(0.5);
  EXPECT_NEAR(where.x, 50, 1e-3);
  EXPECT_NEAR(where.y, -25, 1e-3);
  EXPECT_NEAR(colour.r, 0.5f, 1e-3);
  EXPECT_NEAR(colour.g, 0.25f, 1e-3);
  EXPECT_NEAR(colour.a, 0.5f, 1e-3);
}

// ---- Game time ----

TEST(TweenGameTime, TimeScaleZeroStopsTweensButNotThoseThatIgnoreIt) {
  // Comes before the runtime is built, because SDL reads these variables when it starts its
  // drivers.
  enginetest::UseHeadlessSdl();
  runtime::RuntimeConfig config;
  config.headless = true;
  runtime::Runtime rt(config);
  auto* node = rt.UiRoot().AddChild("Mover");
  auto* clock = rt.UiRoot().AddChild("Clock");
  ui::DoMove(*node, {300, 0}, 1.0)->SetEase(Ease::Linear);
  ui::DoMove(*clock, {300, 0}, 1.0)->SetEase(Ease::Linear).SetIgnoreTimeScale();
  rt.SetTimeScale(0.0);
  // Thirty frames are half a second of real time: the clock covers 150 of its 300 units while the
  // mover stands still. The same number of frames at full scale then takes the mover just as far.
  for (int i = 0; i < 30; ++i) rt.Step(1.0 / 60);
  EXPECT_FLOAT_EQ(node->Position().x, 0.0f);
  EXPECT_NEAR(clock->Position().x, 150.0f, 0.5f);
  rt.SetTimeScale(1.0);
  for (int i = 0; i < 30; ++i) rt.Step(1.0 / 60);
  EXPECT_NEAR(node->Position().x, 150.0f, 0.5f);
}

}  // namespace

namespace {
TEST(NodeTweens, APopSwellsAndSettlesBackAtTheScaleItHad) {
  TweenManager manager;
  TweenManager::ScopedCurrent current(manager);
  auto node = std::make_shared<ui::Node>("Item");
  node->SetScale(0.8f);
  ui::DoPunchScale(*node, 0.25f, 0.4);
  float largest = 0;
  for (int i = 0; i < 30; ++i) {
    manager.Update(1.0 / 60);
    largest = std::max(largest, node->LocalScale().x);
  }
  // The punch is relative to the node's own scale: 0.8 × 1.25 = 1.0. Adding 0.25 outright would
  // peak at 1.05 and fail.
  EXPECT_NEAR(largest, 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(node->LocalScale().x, 0.8f);
  EXPECT_EQ(manager.ActiveCount(), 0u);
}
}  // namespace

// ---- Reduced motion ----

namespace {
TEST(ReducedMotion, EndlessLoopsHoldAtTheirStartWhileEverythingElseStillMoves) {
  TweenManager manager;
  TweenManager::ScopedCurrent current(manager);
  auto bob = std::make_shared<ui::Node>("Bob");
  auto pop = std::make_shared<ui::Node>("Pop");
  auto slide = std::make_shared<ui::Node>("Slide");
  ui::DoMove(*bob, {0, 20}, 0.3)->SetLoops(kInfiniteLoops, LoopType::Yoyo);
  // Also endless, but marked as essential, which is what exempts it from the hold put on the bob.
  ui::DoMove(*slide, {100, 0}, 1.0)->SetEase(Ease::Linear).SetLoops(kInfiniteLoops).SetEssentialMotion();
  for (int i = 0; i < 10; ++i) manager.Update(1.0 / 60);
  ASSERT_GT(bob->Position().y, 1.0f) << "the bob moves while motion is full";

  manager.SetReducedMotion(true);
  ui::DoScale(*pop, 2.0f, 0.2);  // a change of state: it still runs
  for (int i = 0; i < 30; ++i) {
    manager.Update(1.0 / 60);
    // Checked on each frame, from the first one on: the bob goes straight back to its start
    // instead of finishing its swing.
    EXPECT_FLOAT_EQ(bob->Position().y, 0.0f) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(pop->LocalScale().x, 2.0f);
  // Forty frames in all take the slide about two thirds of its way. The ten before the switch
  // account for only about 17 units, so passing 30 proves that it kept going.
  EXPECT_GT(slide->Position().x, 30.0f) << "a loop that teaches keeps moving";

  manager.SetReducedMotion(false);
  for (int i = 0; i < 10; ++i) manager.Update(1.0 / 60);
  EXPECT_GT(bob->Position().y, 1.0f) << "the bob goes on once motion is back";
}

TEST(ReducedMotion, AFlightToACanvasPointArrivesAtOnceAndEndsSoon) {
  TweenManager manager;
  TweenManager::ScopedCurrent current(manager);
  auto root = std::make_shared<ui::Node>("Root");
  auto* item = root->AddChild("Item");
  // The same flight is played at full motion first and then reduced, from the same start, so any
  // difference comes from the setting.
  for (const bool reduced : {false, true}) {
    manager.SetReducedMotion(reduced);
    item->SetPosition({0, 0});
    // The flight is aimed at a canvas point, while the checks compare positions within the parent,
    // so the target is converted first.
    const Vec2 to = item->PositionForCanvasPoint({400, -600});
    bool arrived = false;
    auto flight = ui::DoMoveToCanvasPoint(*item, {400, -600}, 1.0);
    flight->SetEase(Ease::InOutSine).OnComplete([&] { arrived = true; });
    manager.Update(1.0 / 60);
    if (reduced) {
      EXPECT_FLOAT_EQ(item->Position().x, to.x) << "no flight: it stands where it goes from the first frame";
      EXPECT_FLOAT_EQ(item->Position().y, to.y);
    } else {
      // After one frame in sixty an ease that starts slowly has barely left, so a quarter of the
      // way is a generous limit.
      EXPECT_LT(std::abs(item->Position().x), std::abs(to.x) / 4);
    }
    for (int i = 0; i < 16; ++i) manager.Update(1.0 / 60);
    // Seventeen frames, about 0.28 s, have passed: enough for the shortened version to complete,
    // far too few for the full second.
    EXPECT_EQ(arrived, reduced) << (reduced ? "it arrives within a quarter second" : "a full flight takes its second");
    // Takes the total to 77 frames, past the full second. The flight has to be over by the end of
    // this pass, since its callback writes to a flag that lives only in the loop body.
    for (int i = 0; i < 60; ++i) manager.Update(1.0 / 60);
    EXPECT_TRUE(arrived);
    EXPECT_FLOAT_EQ(item->Position().x, to.x);
  }
}
}  // namespace
