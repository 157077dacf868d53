// The story bot and the game side by side: the bot plays the twelve days on the real content, and every move it
// makes is made again on a headless game board (the board controller with its item views, the item info bar)
// that started from the same first board with the same random draws. After each move the two boards, energy,
// gems, gold and experience must be the same, so a rule the bot plays differently from the game fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "board/board_fakes.h"
#include "board/board_test_support.h"
#include "board/board_view.h"
#include "board/item_info_controller.h"
#include "data/player_progress.h"
#include "data/save_format.h"
#include "storybot/story_bot.h"

namespace plumbelle {
namespace {

const std::filesystem::path kContent = std::filesystem::path(PLUMBELLE_SOURCE_DIR) / "content";
constexpr std::uint64_t kSeed = 1;

class ContentPlayerData final : public IBoardPlayerData {
 public:
  explicit ContentPlayerData(GameSettings& settings) : settings(settings) {
    state.gameBoard = std::make_shared<GameBoardState>();
    state.gameBoard->tableIds = BoardGrid(GameBoardState::kColumns, GameBoardState::kRows);
    state.extraData = std::make_shared<PlayerExtraData>();
    state.extraData->availableElementsPool.emplace();
    state.extraData->unlockedElementsList.emplace();
  }
  rx::ReactiveProperty<bool>& IsDataReady() override { return ready; }
  GameState& GetCurrentState() override { return state; }
  GameSettings& GetCurrentGameSettings() override { return settings; }
  void SetDirty() override {}
  void CheckNewLevelReached() override { plumbelle::CheckNewLevelReached(state, settings); }
  std::optional<std::string> TryGetItemSpriteByKey(ElementKey, int) const override { return std::nullopt; }

  GameSettings& settings;
  GameState state;
  rx::ReactiveProperty<bool> ready{false};
};

// Collected items reach their counter at once: there is no header to fly to.
class NoHeaderHost final : public IBoardHost {
 public:
  void ShowOutOfEnergyPopUp() override {}
  std::optional<Vec2> HeaderTarget(Resource) override { return std::nullopt; }
  void PlaySound(Audio) override {}
};

// The game, moved by the bot's moves.
class GameSide final : public storybot::BotWatcher {
 public:
  GameSide()
      : runtime(boardtest::HeadlessConfig()),
        content(content::LoadContent(kContent, loadRandom)),
        playerData(content->settings) {
    content->settings.SetRandom(random);
    view = BoardView::Create(runtime.UiRoot(), {playerData, core, host, requirements, preferenceHelper.Tutorial(), shared,
                                                runtime.GetScheduler(), runtime.GetClock(), CloudLayout{}});
    playerData.state.level.SetValueSilently(1);
    playerData.state.energy.SetValueSilently(GlobalConstant::maxEnergy);
    playerData.ready = true;
  }
  ~GameSide() override {
    view->Root().RemoveFromParent();
    view.reset();
  }

  void Before(const storybot::BotMove& move, const storybot::StoryWorld& world) override {
    Follow(world);
    GameGrid& grid = view->Grid();
    switch (move.kind) {
      case storybot::BotMove::Kind::Tap:
        // A second tap in a row on a box: the board counts it from its own previous tap.
        Tap(move.at);
        break;
      case storybot::BotMove::Kind::Drop: {
        shared.tutorialStep = move.tutorialStep;
        BoardElement* dragged = ViewAt(move.at);
        ASSERT_TRUE(dragged);
        dragged->Gestures().reports.onDeselectAction({MergeCore::CellSize * move.onto.x, MergeCore::CellSize * move.onto.y});
        break;
      }
      case storybot::BotMove::Kind::Collect:
        Tap(move.at);
        Tap(move.at);
        break;
      case storybot::BotMove::Kind::Sell: {
        BoardElement* shown = ViewAt(move.at);
        ASSERT_TRUE(shown);
        itemBar.Show(shown->GetData(), shown->TryGetElementInfo());
        ASSERT_EQ(itemBar.Panel().action, InfoAction::Sell);
        itemBar.Act();
        break;
      }
      case storybot::BotMove::Kind::PlaceQueued:
        grid.QueueSlot().Gestures().reports.onClickAction();
        break;
      case storybot::BotMove::Kind::HandIn: {
        std::vector<ElementPtr> items;
        for (const CellIndex& cell : move.handedIn) items.push_back(ViewAt(cell)->GetData());
        core.ConsumeForTask(items);
        break;
      }
    }
  }

  void After(const storybot::BotMove& move, const storybot::StoryWorld& world) override {
    ++moves;
    const GameState& game = playerData.state;
    const GameState& bot = world.state;
    const std::string gameBoard = save_format::WriteBoardText(*game.gameBoard);
    const std::string botBoard = save_format::WriteBoardText(*bot.gameBoard);
    const bool same = gameBoard == botBoard && game.energy.Value() == bot.energy.Value() &&
                      game.gems.Value() == bot.gems.Value() && game.gold.Value() == bot.gold.Value() &&
                      game.exp.Value() == bot.exp.Value();
    if (same || !firstDrift.empty()) return;
    std::ostringstream drift;
    drift << "move " << moves << " (kind " << static_cast<int>(move.kind) << " at " << move.at.x << "," << move.at.y
          << " onto " << move.onto.x << "," << move.onto.y << "): energy " << game.energy.Value() << "/"
          << bot.energy.Value() << ", gems " << game.gems.Value() << "/" << bot.gems.Value() << ", gold "
          << game.gold.Value() << "/" << bot.gold.Value() << ", exp " << game.exp.Value() << "/" << bot.exp.Value()
          << "\ngame board: " << gameBoard << "\nbot board:  " << botBoard;
    firstDrift = drift.str();
  }

  int moves = 0;
  std::string firstDrift;  // empty while the two agree

 private:
  // What the bot's world did between moves that is no board rule (the clock, energy refills, rewards and
  // orders, the tutorial's end) is copied into the game before the move.
  void Follow(const storybot::StoryWorld& world) {
    FakeClock& clock = *runtime.GetFakeClock();
    if (clock.NowUtcSeconds() != world.clock.NowUtcSeconds()) {
      clock.Set(world.clock.NowUtcSeconds());
      runtime.GetScheduler().Advance(1.0);  // the item timers catch up, as in the bot
    }
    GameState& game = playerData.state;
    const GameState& bot = world.state;
    game.level.SetValueSilently(bot.level.Value());
    game.energy.SetValueSilently(bot.energy.Value());
    game.gems.SetValueSilently(bot.gems.Value());
    game.gold.SetValueSilently(bot.gold.Value());
    game.exp.SetValueSilently(bot.exp.Value());
    game.extraData->availableElementsPool = bot.extraData->availableElementsPool;
    preferences.SetInt(TutorialPreferences::kTutorFinished, world.TutorialFinished() ? 1 : 0);
  }
  BoardElement* ViewAt(CellIndex cell) const { return view->Grid().FindBoardElementWithIndex(cell.x, cell.y); }
  void Tap(CellIndex cell) {
    BoardElement* tapped = ViewAt(cell);
    ASSERT_TRUE(tapped) << "nothing to tap at " << cell.x << "," << cell.y;
    tapped->Gestures().reports.onClickAction();
  }

  runtime::Runtime runtime;
  SeededRandom loadRandom{1};
  SeededRandom random{kSeed};
  std::unique_ptr<content::LoadedContent> content;
  ContentPlayerData playerData;
  NoHeaderHost host;
  boardtest::TestRequirements requirements;
  MemoryPreferenceStore preferences;
  SharedValues shared;
  PreferenceHelper preferenceHelper{preferences, runtime.GetClock(), runtime.GetScheduler(), shared};
  MergeCore core{random, preferenceHelper.Tutorial(), ItemTimers{&runtime.GetScheduler(), &runtime.GetClock()}};
  boardtest::ScriptedAds ads;  // the bot watches no videos
  ItemInfoController itemBar{{playerData, core, preferenceHelper, shared, ads, runtime.GetClock(), nullptr, {}, {}, {}, {}}};
  std::unique_ptr<BoardView> view;
};

TEST(BotAndGame, EveryMoveOfTheBotsStoryPlaysTheSameOnTheGamesBoard) {
  GameSide game;
  SeededRandom loadRandom(1);
  auto content = content::LoadContent(kContent, loadRandom);
  ASSERT_TRUE(content->problems.empty());
  storybot::BotOptions options;
  options.seed = kSeed;
  options.watcher = &game;
  const storybot::BotResult result = storybot::PlayStory(*content, options);
  ASSERT_TRUE(result.completed) << result.stuckReason;
  EXPECT_GT(game.moves, 1000);
  EXPECT_EQ(game.firstDrift, "");
}

}  // namespace
}  // namespace plumbelle
