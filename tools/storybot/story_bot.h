// The story bot: plays the twelve days on the real rules with the real content, as a patient player would.
// It taps sources, merges, opens boxes and crates, collects rewards, places queued items, hands in orders,
// sells what it cannot use and waits for energy and cool-downs on a fake clock. `StoryWorld` is the board and
// player it plays on, usable by tests that want to drive the rules step by step themselves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "contentcheck/content_check.h"
#include "core/merge_core.h"
#include "data/board_rules.h"
#include "data/game_state.h"
#include "data/player_progress.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "engine/rx/scheduler.h"
#include "engine/rx/subscription.h"
#include "engine/time/clock.h"
#include "tasks/tasks_core.h"

namespace plumbelle::storybot {

// A new player's game on the given content: the first board laid out, level 1, full energy, day "1".
class StoryWorld {
 public:
  StoryWorld(content::LoadedContent& content, std::uint64_t seed);
  ~StoryWorld();
  StoryWorld(const StoryWorld&) = delete;
  StoryWorld& operator=(const StoryWorld&) = delete;

  // A drop of `from` on `to`, as the board makes it: the rule call, then the board's merge event on success.
  MergeResult Merge(const ElementPtr& from, const ElementPtr& to, int tutorialStep);
  // The item in cell (x, y), or null.
  ElementPtr At(int x, int y) const;
  // Catalogue id of an item's family and level ("" when the catalogue has none).
  std::string IdOf(const ElementData& item) const;
  int FreeCells() const;
  void FinishTutorial() { prefs.SetInt(TutorialPreferences::kTutorFinished, 1); }
  bool TutorialFinished() const { return tutorial.IsTutorFinished(); }

  // Lets time pass: the clock moves, energy comes back as the running game refills it, timers catch up and
  // bubbles whose time is up burst, as the board's bubble timers burst them.
  void PassTime(std::int64_t seconds);
  // The level check of the player data service.
  void CheckNewLevelReached() { plumbelle::CheckNewLevelReached(state, settings); }

  content::LoadedContent& content;
  SeededRandom random;
  MemoryPreferenceStore prefs;
  StoredTutorialProgress tutorial{prefs};
  FakeClock clock;
  rx::Scheduler scheduler;
  MergeCore mergeCore;
  BoardRules rules;  // the board controller's decisions: taps, collecting, the queue
  GameState state;
  GameSettings& settings;
  TasksCore tasksCore;

 private:
  std::int64_t _energyTime = 0;  // where the refill count starts, as the game keeps it in its preferences
  rx::Subscription _levelRewards;
};

struct DayFigures {
  int day = 0;
  int taps = 0;          // taps on sources, crates, chests and boxes
  int merges = 0;
  int energySpent = 0;
  int handIns = 0;
  int sold = 0;
  int chestsBought = 0;  // energy chests bought with gold in the shop
  std::int64_t secondsPlayed = 0;  // all time on the clock that day, waiting included
  std::int64_t secondsWaited = 0;  // time spent only waiting for energy, cool-downs or unlocks
  std::int64_t longestWait = 0;    // the longest stretch of waiting without a move in between
  int gemsEarned = 0;
  int goldEarned = 0;
  int expEarned = 0;
  int levelAtEnd = 0;
  int gemsAtEnd = 0;
  int goldAtEnd = 0;
};

// One thing the bot does on the board, by cells, as a player's finger would do it.
struct BotMove {
  enum class Kind { Tap, Drop, Collect, Sell, PlaceQueued, HandIn };
  Kind kind = Kind::Tap;
  CellIndex at;                // the item tapped, dropped, collected or sold
  CellIndex onto;              // a drop: the item it lands on
  bool secondTap = false;      // a tap: the same item was tapped just before
  int tutorialStep = 0;        // a drop
  std::vector<CellIndex> handedIn;  // a hand-in: the items the order takes
};

// Hears every move: Before (the world as the move finds it), After (the world as the move leaves it).
class BotWatcher {
 public:
  virtual ~BotWatcher() = default;
  virtual void Before(const BotMove& move, const StoryWorld& world) = 0;
  virtual void After(const BotMove& move, const StoryWorld& world) = 0;
};

struct BotOptions {
  std::uint64_t seed = 1;
  int maxActions = 60000;        // a bot that needs more has lost its way
  int secondsPerAction = 2;      // what a tap or a drag takes a player
  BotWatcher* watcher = nullptr;
};

struct BotResult {
  bool completed = false;  // day 12 handed in
  std::string stuckReason;
  std::vector<DayFigures> days;
  std::vector<std::string> notes;  // content surprises met on the way (a box without a table for its level)
  int actions = 0;
};

// Plays from a new game; the content's shared entries carry hand-over values afterwards, as in the game.
BotResult PlayStory(content::LoadedContent& content, const BotOptions& options);

// "day  3: 214 taps, 120 merges, ..." one line.
std::string FormatDay(const DayFigures& figures);

// The waiting of many played stories, day by day: how long the longest wait and the day's total waiting were
// (median, 90th percentile, worst) and in how many stories the player waited at all.
std::string FormatWaitingReport(const std::vector<BotResult>& results);

}  // namespace plumbelle::storybot
