// Frame time of the merge board: a full board (63 items) with a hint pair bobbing, a bubble, a cooling source
// and a mystery box unlocking, stepped and drawn as the game does each frame; plus the worst-case hint search and
// building the board's views from a saved board.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "board/board_fakes.h"
#include "board/board_view.h"
#include "core/core_test_support.h"
#include "core/merge_core.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "data/shared_values.h"
#include "engine/runtime/runtime.h"
#include "engine/support/headless_sdl.h"
#include "engine/ui/render_list.h"

namespace plumbelle {
namespace {

using boardtest::FakeHost;
using boardtest::FakePlayerData;

runtime::RuntimeConfig Headless() {
  enginetest::UseHeadlessSdl();
  runtime::RuntimeConfig config;
  config.headless = true;
  // Run from the build folder or from its bench folder: the generated pictures are in the build's assets.
  for (const char* dir : {"assets", "../assets"})
    if (std::filesystem::exists(std::filesystem::path(dir) / "manifest.json")) config.assetDir = dir;
  return config;
}

// A board as a player has it in the middle of a day: every cell taken, clouds over the top rows.
struct FullBoard {
  explicit FullBoard(bool withPair = true) : runtime(Headless()) {
    preferences.SetInt(TutorialPreferences::kTutorFinished, 1);
    const ElementKey families[] = {ElementKey::Fruits, ElementKey::Tool, ElementKey::Bakery, ElementKey::Cafe,
                                   ElementKey::Garden, ElementKey::Clothes, ElementKey::Accessories};
    for (ElementKey key : families)
      for (int level = 1; level <= 9; ++level)
        playerData.settings.elementInfos.push_back(
            test::MakeInfo(std::string(ToString(key)) + std::to_string(level), key, level, 9));
    auto gold = test::MakeInfo("gold2", ElementKey::Gold, 2, 6);
    gold->isConsumable = true;
    playerData.settings.elementInfos.push_back(gold);
    auto source = test::MakeSource("source", ElementKey::ToolBox, 1, {{"Fruits1", 1}});
    playerData.settings.elementInfos.push_back(source);
    auto box = test::MakeSource("box", ElementKey::YellowMysteryBox, 1, {{"Bakery1", 5}});
    box->maxLevel = 1;
    box->isBox = true;
    playerData.settings.elementInfos.push_back(box);
    playerData.settings.LevelMilestones.level_milestones = {3, 5, 7, 9, 12, 15};

    GameBoardState& board = *playerData.state.gameBoard;  // empty, with the queue and the seen list
    playerData.state.level.SetValueSilently(4);
    const std::int32_t now = static_cast<std::int32_t>(runtime.GetClock().NowUtcSeconds());
    ElementFactory factory(timers);
    int id = 0;
    for (int y = 0; y < GameBoardState::kRows; ++y) {
      for (int x = 0; x < GameBoardState::kColumns; ++x, ++id) {
        // No two equal items next to each other in list order, so the hint search has to look far.
        const ElementKey key = families[(x + 3 * y) % 7];
        const int level = 1 + (x + y) % 5;
        auto info = playerData.settings.FindInfoWithKeyLevel(key, level);
        auto item = factory.CreateElementByKey(*info, id);
        item->xIndex = x;
        item->yIndex = y;
        item->parentX = x;
        item->parentY = y;
        item->status = y >= 6 ? ElementStatus::hidden : ElementStatus::enabled;
        board.elements.push_back(item);
        board.tableIds(x, y) = id;
      }
    }
    auto replace = [&](int x, int y, const ElementInfo& info) {
      auto item = factory.CreateElementByKey(info, board.tableIds(x, y));
      item->xIndex = x;
      item->yIndex = y;
      for (auto& e : board.elements)
        if (e->xIndex == x && e->yIndex == y) e = item;
      return item;
    };
    auto cooling = replace(0, 0, *source);
    ApplySourceTuning(*cooling, *source);
    cooling->isCoolingDown = true;
    cooling->availableTaps = 0;
    cooling->unlockingStartTime = now - 100;
    auto unlocking = replace(1, 0, *box);
    unlocking->mysteryData = std::make_shared<MysteryData>(timers);
    unlocking->mysteryData->isLocked = true;
    unlocking->mysteryData->isUnlocking = true;
    unlocking->mysteryData->cooldown = 3600;
    unlocking->mysteryData->unlockingStartTime = now - 10;
    auto bubble = replace(2, 0, *playerData.settings.FindInfoWithKeyLevel(ElementKey::Garden, 4));
    bubble->isBubble = true;
    bubble->bubbleStartTime = now;
    if (withPair) {
      replace(5, 3, *playerData.settings.FindInfoWithKeyLevel(ElementKey::Fruits, 3));
      replace(6, 3, *playerData.settings.FindInfoWithKeyLevel(ElementKey::Fruits, 3));
    }
    view = BoardView::Create(runtime.UiRoot(), {playerData, core, host, requirements, prefHelper.Tutorial(), shared,
                                                runtime.GetScheduler(), runtime.GetClock(), CloudLayout::Default()});
    playerData.ready = true;
  }
  ~FullBoard() {
    if (view) view->Root().RemoveFromParent();
  }

  void Frame() {
    runtime.Step(1.0 / 60.0);
    gfx::Graphics& graphics = runtime.GetGraphics();
    graphics.BeginFrame(Color::White());
    ui::RenderTree(runtime.UiRoot(), graphics);
    graphics.EndFrame();
  }

  runtime::Runtime runtime;
  FakePlayerData playerData;
  FakeHost host;
  ItemRequirementsRelay requirements;  // no order tracking: nothing is wanted
  MemoryPreferenceStore preferences;
  SharedValues shared;
  PreferenceHelper prefHelper{preferences, runtime.GetClock(), runtime.GetScheduler(), shared};
  ItemTimers timers{&runtime.GetScheduler(), &runtime.GetClock()};
  MergeCore core{playerData.random, prefHelper.Tutorial(), timers};
  std::unique_ptr<BoardView> view;
};

// One frame of play: timers tick, the hint pair bobs, the source bounces, everything is drawn.
void BM_FullBoardFrame(benchmark::State& state) {
  FullBoard board;
  for (int i = 0; i < 150; ++i) board.Frame();  // past the hint delay: the pair bobs
  if (board.view->Grid().HintedElements().size() != 2) state.SkipWithError("no hint pair on the board");
  for (auto _ : state) board.Frame();
  state.counters["items"] = static_cast<double>(board.view->Grid().BoardElements().size());
}
BENCHMARK(BM_FullBoardFrame)->Unit(benchmark::kMicrosecond);

// The frame in which the 2-second hint fires on a full board with no pair: every ordered pair is checked.
void BM_HintSearchFullBoardWithoutPair(benchmark::State& state) {
  FullBoard board(false);
  board.Frame();
  for (auto _ : state) {
    board.view->Grid().UpdateGrid();
    board.runtime.GetScheduler().Advance(2.0);
  }
}
BENCHMARK(BM_HintSearchFullBoardWithoutPair)->Unit(benchmark::kMicrosecond);

// Building the 63 views of a saved board (the start of the game scene), pool included.
void BM_BuildFullBoard(benchmark::State& state) {
  for (auto _ : state) {
    FullBoard board;
    board.runtime.Step(1.0 / 60.0);
    benchmark::DoNotOptimize(board.view->Grid().BoardElements().size());
  }
}
BENCHMARK(BM_BuildFullBoard)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace plumbelle
