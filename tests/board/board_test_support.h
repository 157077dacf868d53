// A playable board in a headless runtime: the fakes of board_fakes.h, a small catalogue, and helpers to put
// items on the board, tap and drag cells, and run time. Items are placed before the board starts (straight
// into the record) or after (through the merge engine, so their views appear as in play).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/board_fakes.h"
#include "board/board_geometry.h"
#include "board/board_view.h"
#include "core/core_test_support.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "data/shared_values.h"
#include "engine/runtime/harness.h"
#include "engine/runtime/runtime.h"
#include "engine/support/headless_sdl.h"

namespace plumbelle::boardtest {

inline runtime::RuntimeConfig HeadlessConfig() {
  enginetest::UseHeadlessSdl();
  runtime::RuntimeConfig config;
  config.headless = true;
  config.assetDir = std::string(PLUMBELLE_BINARY_DIR) + "/assets";
  return config;
}

// Screenshots at the canvas's own size, 1080 × 1920: a canvas unit is a pixel.
inline runtime::RuntimeConfig FullSizeShotsConfig() {
  auto config = HeadlessConfig();
  config.screenshotWidth = 1080;
  config.screenshotHeight = 1920;
  return config;
}

class Board : public ::testing::Test {
 protected:
  Board() : Board(HeadlessConfig()) {}
  explicit Board(runtime::RuntimeConfig config) : runtime(std::move(config)), harness(runtime) {
    preferences.SetInt(TutorialPreferences::kTutorFinished, 1);
    auto& s = playerData.settings;
    s.LevelMilestones.level_milestones = {3, 5, 7, 9, 12, 15};
    AddChain(s, "fruit", ElementKey::Fruits, 5);
    AddChain(s, "tool", ElementKey::Tool, 5);
    AddChain(s, "bakery", ElementKey::Bakery, 5);
    s.elementInfos.push_back(test::MakeInfo("crate1", ElementKey::Crate, 1, 3));
    s.elementInfos.push_back(test::MakeInfo("cafe1_croissant", ElementKey::Cafe, 1, 5));
    for (int level = 1; level <= 3; ++level) {
      auto gold = test::MakeInfo("gold" + std::to_string(level), ElementKey::Gold, level, 3);
      gold->isConsumable = true;
      gold->elementExtraData->reward = level == 2 ? "5" : std::to_string(level);
      s.elementInfos.push_back(gold);
    }
    for (auto [key, name] : {std::pair{ElementKey::Energy, "energy"}, {ElementKey::Gem, "gem"}, {ElementKey::Exps, "exp"}}) {
      auto info = test::MakeInfo(std::string(name) + "1", key, 1, 5);
      info->isConsumable = true;
      info->elementExtraData->reward = "7";
      s.elementInfos.push_back(info);
    }
    // An ordinary source spawning level-1 fruit, a crate of two tools, a mystery box of bakery items.
    fruitSource = test::MakeSource("fruit_source", ElementKey::ToolBox, 1, {{"fruit1", 1}});
    s.elementInfos.push_back(fruitSource);
    crate = test::MakeSource("food_crate", ElementKey::FoodCrate, 1, {{"tool1", 2}});
    crate->isCrate = true;
    crate->isBox = true;
    s.elementInfos.push_back(crate);
    mysteryBox = test::MakeSource("yellow_box", ElementKey::YellowMysteryBox, 1, {{"bakery1", 6}});
    mysteryBox->isBox = true;
    s.elementInfos.push_back(mysteryBox);
    energyChest = test::MakeSource("energy_chest", ElementKey::EnergyChest, 1, {{"energy1", 2}});
    energyChest->isBox = true;
    s.elementInfos.push_back(energyChest);
  }

  ~Board() override {
    // Take the board down while the services it follows are still there.
    if (view) view->Root().RemoveFromParent();
    view.reset();
  }

  // Builds the board with the given cloud layout (no clouds unless asked for). Call Start() to begin play.
  void Build(CloudLayout clouds = {}) {
    view = BoardView::Create(runtime.UiRoot(),
                             {playerData, core, host, requirements, prefHelper.Tutorial(), shared, runtime.GetScheduler(),
                              runtime.GetClock(), std::move(clouds)});
  }
  void Start() {
    if (!view) Build();
    playerData.ready = true;
    harness.Frame();
  }

  // Puts an item of that catalogue entry in a cell: into the record before the start, through the engine after.
  ElementPtr Put(const std::string& id, int x, int y, ElementStatus status = ElementStatus::enabled) {
    auto info = playerData.settings.FindElementWithId(id);
    EXPECT_TRUE(info) << id;
    if (view && grid().IsStarted()) return core.SpawnInitElement(*info, x, y, status);
    GameBoardState& board = *playerData.state.gameBoard;
    core.Init(board, playerData.settings);
    const int boardId = core.FindFreeBoardId();
    auto item = ElementFactory(timers).CreateElementByKey(*info, boardId);
    item->xIndex = x;
    item->yIndex = y;
    item->parentX = x;
    item->parentY = y;
    item->status = status;
    if (info->isSource) ApplySourceTuning(*item, *info);
    if (id.find("box") != std::string::npos) {
      item->mysteryData = std::make_shared<MysteryData>(timers);
      item->mysteryData->isLocked = true;
      item->mysteryData->cooldown = 30;
    }
    board.elements.push_back(item);
    board.tableIds(x, y) = boardId;
    return item;
  }
  void FillBoard(const std::string& id = "tool1") {
    for (int x = 0; x < GameBoardState::kColumns; ++x)
      for (int y = 0; y < GameBoardState::kRows; ++y)
        if (playerData.state.gameBoard->tableIds(x, y) == kEmptyCell) Put(id, x, y);
  }

  GameGrid& grid() { return view->Grid(); }
  Vec2 Cell(int x, int y) { return *view->CellCanvasCenter(x, y); }
  void TapCell(int x, int y) { harness.Tap(Cell(x, y)); }
  void DragCell(int fx, int fy, int tx, int ty) { harness.Drag(Cell(fx, fy), Cell(tx, ty), 0.2); }
  void Wait(double seconds) { harness.Wait(seconds); }
  // Moves the wall clock and the game time together.
  void Pass(double seconds) { harness.Wait(seconds); }

  ElementPtr At(int x, int y) {
    const int id = playerData.state.gameBoard->tableIds(x, y);
    for (const auto& item : playerData.state.gameBoard->elements)
      if (item->boardId == id) return item;
    return nullptr;
  }
  BoardElement* ViewAt(int x, int y) { return grid().FindBoardElementWithIndex(x, y); }
  int ItemCount() const { return static_cast<int>(playerData.state.gameBoard->elements.size()); }
  std::int64_t Now() { return runtime.GetClock().NowUtcSeconds(); }

  runtime::Runtime runtime;
  runtime::Harness harness;
  FakePlayerData playerData;
  FakeHost host;
  TestRequirements requirements;
  MemoryPreferenceStore preferences;
  SharedValues shared;
  PreferenceHelper prefHelper{preferences, runtime.GetClock(), runtime.GetScheduler(), shared};
  ItemTimers timers{&runtime.GetScheduler(), &runtime.GetClock()};
  MergeCore core{playerData.random, prefHelper.Tutorial(), timers};
  std::unique_ptr<BoardView> view;
  ElementInfoPtr fruitSource, crate, mysteryBox, energyChest;
};

}  // namespace plumbelle::boardtest
