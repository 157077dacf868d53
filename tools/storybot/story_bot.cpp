/*
 * Plays the story from the first board to the last day with a scripted player, using the game's
 * own rules on a simulated clock. StoryWorld wires the board, rules, settings and story tasks to
 * one shared state and moves time forward; Bot decides what to do in that world. After the fixed
 * tutorial, the bot takes one step at a time, and a step that finds no move waits for the nearest
 * timer or for energy. The run ends when the last day is complete, nothing is left to wait for or
 * the action limit is passed. Figures are gathered per day, and the functions at the end turn them
 * into text.
 */
#include "storybot/story_bot.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "data/global_constant.h"

namespace plumbelle::storybot {

namespace {
constexpr int kEnergyWorthWaitingFor = 10;  // a patient player comes back when a few taps are ready
constexpr int kCratesNeedFreeCells = 4;     // crates hand out locked items: open them only with room to spare
constexpr int kKeepFreeCells = 3;           // below this the bot makes room before anything else

using FamilyLevel = std::pair<ElementKey, int>;
}  // namespace

// --- StoryWorld ---------------------------------------------------------------------------------------------

StoryWorld::StoryWorld(content::LoadedContent& loaded, std::uint64_t seed)
    : content(loaded),
      random(seed),
      mergeCore(random, tutorial, ItemTimers{&scheduler, &clock}),
      rules(mergeCore, tutorial, clock),
      settings(loaded.settings),
      tasksCore(mergeCore, loaded.story) {
  // The settings were built around the loader's random. They are pointed at the world's own before
  // the core and the rules are initialised, so that a story's draws through them follow this seed.
  settings.SetRandom(random);
  state.gameBoard = std::make_shared<GameBoardState>();
  state.gameBoard->tableIds = BoardGrid(GameBoardState::kColumns, GameBoardState::kRows);
  state.extraData = std::make_shared<PlayerExtraData>();
  // Both lists become present but empty, so a new game starts with nothing queued and nothing
  // unlocked.
  state.extraData->availableElementsPool.emplace();
  state.extraData->unlockedElementsList.emplace();
  state.taskGameState = std::make_shared<TaskGameState>();
  state.level = 1;
  state.energy = GlobalConstant::maxEnergy;
  // A spend from full starts the refill count, as the game's state does through the player data service.
  state.Connect({.ReportResource = nullptr, .MarkEnergyRefillStart = [this] { _energyTime = clock.NowUtcSeconds(); }});
  mergeCore.Init(*state.gameBoard, settings);
  rules.Init(state, settings);
  // The first board, as the board lays it out for a new game: the i-th row of the table is board row 8 - i.
  const auto& rows = settings.InitTableInfo.rows;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t x = 0; x < rows[r].columns.size(); ++x) {
      const auto& column = rows[r].columns[x];
      if (!column.elementInfo) continue;
      // The box flag is tested first, so a cell marked both box and disabled starts hidden. The
      // difference matters to the bot: it cannot touch hidden items, while disabled ones can be
      // merged onto.
      const ElementStatus status = column.is_box        ? ElementStatus::hidden
                                   : column.is_disabled ? ElementStatus::disabled
                                                        : ElementStatus::enabled;
      mergeCore.SpawnInitElement(*column.elementInfo, static_cast<int>(x), GameBoardState::kRows - 1 - static_cast<int>(r),
                                 status);
    }
  }
  tasksCore.Init(state.taskGameState);
  // Every new level queues its rewards, as the board does.
  _levelRewards = state.newLevelReceived.Subscribe([this](const std::int32_t& level) {
    if (const auto rewards = settings.FindRewardForLevel(level)) {
      for (const auto& reward : *rewards) state.EnqueueAvailableElement(reward->id, "");
    }
  });
}

StoryWorld::~StoryWorld() {
  // The callback captures `this`. Ending the subscription in the destructor's body does it while
  // the members the callback uses still exist.
  _levelRewards.Dispose();
}

MergeResult StoryWorld::Merge(const ElementPtr& from, const ElementPtr& to, int tutorialStep) {
  return rules.Merge(from, to, tutorialStep).result;
}

// The grid holds just the id of the item in a cell, so the item itself is searched for by that id.
// Null is returned outside the board, for an empty cell and when no element carries the id.
ElementPtr StoryWorld::At(int x, int y) const {
  const auto& grid = state.gameBoard->tableIds;
  if (!grid.Contains(x, y) || grid(x, y) == kEmptyCell) return nullptr;
  for (const auto& element : state.gameBoard->elements)
    if (element->boardId == grid(x, y)) return element;
  return nullptr;
}

std::string StoryWorld::IdOf(const ElementData& item) const {
  const auto info = settings.FindInfoWithKeyLevel(item.key, item.level);
  return info ? info->id : std::string();
}

int StoryWorld::FreeCells() const {
  const auto& cells = state.gameBoard->tableIds.Cells();
  return static_cast<int>(std::count(cells.begin(), cells.end(), kEmptyCell));
}

// Moves the clock to `end` in jumps from one energy point to the next, then in one last jump over
// the remainder. Zero or negative time does nothing, so a caller that must make progress has to
// pass at least one second.
void StoryWorld::PassTime(std::int64_t seconds) {
  if (seconds <= 0) return;
  const std::int64_t end = clock.NowUtcSeconds() + seconds;
  // The game's refill ticks once a second; only the seconds where a point can come need a tick.
  while (state.energy.Value() < GlobalConstant::maxEnergy) {
    const std::int64_t now = clock.NowUtcSeconds();
    // At least one second ahead, so the loop moves on even if the next point is already due.
    const std::int64_t due = std::max(now + 1, now + SecondsToNextEnergyPoint(_energyTime, now));
    // A point due after `end` is left for a later call. `_energyTime` stays as it is, so the part
    // already waited is not lost: with 50 seconds to go, a call for 30 adds nothing and a second
    // call for 30 adds the point after 20.
    if (due > end) break;
    clock.Advance(due - now);
    const EnergyRefill refill = TickEnergy(state.energy.Value(), _energyTime, due);
    state.IncrementEnergy(refill.points);
    _energyTime = refill.energyTime;
  }
  // Also covers the whole span when energy is full and the loop above never runs. The clock has to
  // stand at `end` before the tickers and the bubble check below read it.
  clock.Advance(end - clock.NowUtcSeconds());
  // The item tickers read the clock, so one round of them catches up with any jump.
  scheduler.Advance(1.0);
  const auto items = state.gameBoard->elements;  // a copy: bursting changes the list
  for (const auto& item : items)
    if (item->isBubble && item->CheckBubbleTime() <= 0) rules.BurstBubble(item);
}

// --- The bot ------------------------------------------------------------------------------------------------

namespace {

// One story and its player. `_day` gathers the figures of the current day until EndDay files them
// in `_result`. Play is meant to be called once per object, since Finish moves the result out.
class Bot {
 public:
  Bot(content::LoadedContent& content, const BotOptions& options) : _w(content, options.seed), _options(options) {}

  BotResult Play() {
    StartDay();
    if (!PlayTutorial()) return Finish();
    while (!_result.completed) {
      // Counted before the step is taken: with a limit of 100, the 101st pass stops the story and
      // the result shows 101 actions. A day broken off like this is missing from the result's
      // days, because only RollOver files a day.
      if (++_result.actions > _options.maxActions) {
        _result.stuckReason = "gave up after " + std::to_string(_options.maxActions) + " actions on day " + Day().id;
        break;
      }
      const int waits = _waits;
      if (!Step()) break;
      if (_waits == waits) _waitStretch = 0;  // a move ends a stretch of waiting
    }
    return Finish();
  }

 private:
  // --- Bookkeeping -----------------------------------------------------------------------------------------
  TaskGameState& Story() { return *_w.state.taskGameState; }
  const DayData& Day() { return Story().currentDay; }

  void StartDay() {
    _day = DayFigures{};
    _day.day = std::stoi(Day().id);
    _dayStart = _w.clock.NowUtcSeconds();
  }
  void EndDay() {
    // The whole clock span of the day, so the waits are part of it and secondsWaited must not be
    // added on top.
    _day.secondsPlayed = _w.clock.NowUtcSeconds() - _dayStart;
    _day.levelAtEnd = _w.state.level.Value();
    _day.gemsAtEnd = _w.state.gems.Value();
    _day.goldAtEnd = _w.state.gold.Value();
    _result.days.push_back(_day);
  }
  BotResult Finish() { return std::move(_result); }

  // The time one action costs. Energy refills and item timers run on during it, as they would for
  // a real player.
  void Act() { _w.PassTime(_options.secondsPerAction); }
  static CellIndex CellOf(const ElementData& item) { return {item.xIndex, item.yIndex}; }
  static BotMove MoveOf(BotMove::Kind kind, CellIndex at = kNoCell) {
    BotMove move;
    move.kind = kind;
    move.at = at;
    return move;
  }
  // Plays a move, told to the watcher before and after.
  template <class Play>
  auto Move(const BotMove& move, Play&& play) {
    // The move has to be filled in before this call, because the items may be gone afterwards.
    // `play` must return a value, as its result is stored between the two calls; this is why some
    // lambdas passed here simply return true.
    if (_options.watcher) _options.watcher->Before(move, _w);
    auto result = play();
    if (_options.watcher) _options.watcher->After(move, _w);
    return result;
  }
  // A drop of `from` on `to` at the tutorial's `step`.
  MergeResult Drop(const ElementPtr& from, const ElementPtr& to, int step) {
    BotMove move = MoveOf(BotMove::Kind::Drop, CellOf(*from));
    move.onto = CellOf(*to);
    move.tutorialStep = step;
    return Move(move, [&] { return _w.Merge(from, to, step); });
  }
  // A tap on a source, crate, chest or box, by the game's rules; `secondTap`: the item was tapped just before.
  TapOutcome Tap(const ElementPtr& item, bool secondTap = false) {
    // An item the settings do not know gives an empty outcome, and the watcher hears nothing of
    // it.
    const auto info = Info(*item);
    if (!info) return {};
    const int energyBefore = _w.state.energy.Value();
    BotMove move = MoveOf(BotMove::Kind::Tap, CellOf(*item));
    move.secondTap = secondTap;
    const TapOutcome outcome = Move(move, [&] { return _w.rules.TapSource(item, *info, secondTap); });
    // Measured as a difference rather than taken from a price, so a tap that costs nothing adds
    // nothing. The tap count below rises only when something spawned.
    _day.energySpent += energyBefore - _w.state.energy.Value();
    if (outcome.spawned) ++_day.taps;
    return outcome;
  }
  void Note(const std::string& text) {
    if (std::find(_result.notes.begin(), _result.notes.end(), text) == _result.notes.end()) _result.notes.push_back(text);
  }

  std::vector<int> Opened() const {
    return _w.state.extraData ? _w.state.extraData->unlockedLevelMilestones : std::vector<int>{};
  }
  // An item the player can touch: on the board, not covered, not under a cloud.
  bool Reachable(const ElementData& item) const {
    return item.status != ElementStatus::hidden && !_w.content.UnderCloud(item.xIndex, item.yIndex, Opened());
  }
  bool Free(const ElementData& item) const {
    // Stricter than Reachable: a disabled item is reachable, so it can be merged onto, but it is
    // not free and can't be dragged, sold or collected. Bubbles are not free either.
    return Reachable(item) && item.status == ElementStatus::enabled && !item.isBubble;
  }
  ElementInfoPtr Info(const ElementData& item) const { return _w.settings.FindInfoWithKeyLevel(item.key, item.level); }
  std::vector<ElementPtr> Items() const { return _w.state.gameBoard->elements; }  // a copy: actions change the list

  // --- The tutorial's opening, exactly as the guide shows it ------------------------------------------------
  bool PlayTutorial() {
    struct Merge { int step; CellIndex from, to; };
    auto merge = [&](const Merge& m) {
      const auto from = _w.At(m.from.x, m.from.y);
      const auto to = _w.At(m.to.x, m.to.y);
      if (!from || !to || Drop(from, to, m.step) != MergeResult::success) {
        _result.stuckReason = "the tutorial's merge of step " + std::to_string(m.step) + " is not possible";
        return false;
      }
      ++_day.merges;
      Act();
      return true;
    };
    // Each merge picks up the result of the one before: (2, 1) goes onto (3, 1), that onto (4, 1),
    // and that onto (3, 0), where the source must then stand. The chain stops at the first merge
    // that fails.
    if (!merge({3, {2, 1}, {3, 1}}) || !merge({4, {3, 1}, {4, 1}}) || !merge({5, {4, 1}, {3, 0}})) return false;
    const auto source = _w.At(3, 0);
    if (!source || !source->isSource || !Tap(source).spawned) {
      _result.stuckReason = "the tutorial's tap on (3, 0) spawns nothing";
      return false;
    }
    Act();
    // Step 4 moved the item off (3, 1), so this merge depends on the tap above having put a new
    // one there. FinishTutorial comes last, once the guided moves are over.
    if (!merge({7, {3, 1}, {2, 0}})) return false;
    _w.FinishTutorial();
    return true;
  }

  // --- Demand ----------------------------------------------------------------------------------------------
  std::vector<const TaskData*> OpenOrders() {
    std::vector<const TaskData*> orders;
    for (const auto& id : Story().currentTasks)
      if (const auto* task = _w.content.story.FindTaskDataById(id)) orders.push_back(task);
    return orders;
  }

  struct Demand {
    std::map<FamilyLevel, int> required;  // units asked by the open orders
    std::map<FamilyLevel, int> have;      // free items on the board
    std::map<FamilyLevel, int> missing;
    int gold = 0;                         // the largest gold price among the open orders
  };
  Demand ComputeDemand() {
    Demand demand;
    // Requirements of all open orders are added up. If one order asks for one item and another for
    // two of the same, three are required; with one free on the board, two are missing. A quantity
    // of zero counts as one, as it does in PickItems.
    for (const auto* task : OpenOrders()) {
      for (const auto& r : task->requirements) {
        if (r.elementKey == ElementKey::Gold) {
          // The largest price and not the sum, because orders are handed in one at a time: prices
          // of 50 and 80 give 80, enough for either order.
          demand.gold = std::max(demand.gold, r.quantity);
        } else {
          demand.required[{r.elementKey, r.level}] += std::max(1, r.quantity);
        }
      }
    }
    for (const auto& item : _w.state.gameBoard->elements)
      if (item->status == ElementStatus::enabled && !item->isBubble) ++demand.have[{item->key, item->level}];
    for (const auto& [key, units] : demand.required) {
      const int short_ = units - demand.have[key];
      if (short_ > 0) demand.missing[key] = short_;
    }
    return demand;
  }
  static bool WantedAbove(const Demand& demand, ElementKey key, int level) {
    // Tells whether an item of this level is material for a higher one that is missing. With level
    // 5 missing, levels 3 and 4 of the same family are wanted; level 5 itself is not, since the
    // comparison is strict.
    for (const auto& [need, units] : demand.missing)
      if (need.first == key && need.second > level) return true;
    return false;
  }

  // --- One step: the first thing a patient player would do now -----------------------------------------------
  bool Step() {
    // Opening milestones and visiting the shop do not end the step; the calls after them do, as
    // soon as one succeeds. The order of those calls is the bot's priority.
    OpenMilestones();
    VisitShop();
    if (HandIn()) return true;
    // Computed after HandIn, which changes both the orders and the board. The figures can be
    // shared by the calls below because a successful one ends the step, and the next step counts
    // afresh.
    Demand demand = ComputeDemand();
    // With little room left, energy items are collected even if part of their energy is lost above
    // the maximum, and merges and sales that bring no order closer are allowed.
    if (_w.FreeCells() < kKeepFreeCells && (Collect(true) || Merge(demand, true) || Sell(demand, false))) return true;
    if (Collect(false) || PlaceQueued() || OpenBoxes() || Merge(demand, false)) return true;
    if (_w.state.gold.Value() < demand.gold && Sell(demand, true)) return true;
    if (Spawn(demand)) return true;
    return Wait(demand);
  }

  // Once a calendar day: the free piggy bank, and the energy chest when the gold is there.
  void VisitShop() {
    // The number of the UTC day: second 86399 is still day 0 and 86400 is day 1. `_shopDay` starts
    // at -1, so the first step of the story already visits the shop.
    const std::int64_t today = _w.clock.NowUtcSeconds() / 86400;
    if (today == _shopDay) return;
    _shopDay = today;
    _w.state.EnqueueAvailableElement("piggy_bank_1", "piggy_bank");
    const auto& products = _w.settings.ProductInfos;
    const auto chest = std::find_if(products.begin(), products.end(),
                                    [](const ProductInfo& p) { return p.GetProductType() == ProductType::gold; });
    if (chest != products.end() && _w.state.gold.Value() >= static_cast<int>(chest->price)) {
      _w.state.DecrementGold(static_cast<int>(chest->price));
      _w.state.EnqueueAvailableElement("energy_box", "energy_explevel_5");
      ++_day.chestsBought;
    }
    Act();
  }

  void OpenMilestones() {
    for (const int level : _w.settings.LevelMilestones.level_milestones) {
      // Read again for each level, because opening one changes the list. Several milestones can
      // open in one call when the player has passed more than one, and those already open are left
      // alone.
      const auto opened = Opened();
      if (_w.state.level.Value() >= level && std::find(opened.begin(), opened.end(), level) == opened.end()) {
        _w.state.UnblockLevelMilestone(level);
        Act();
      }
    }
  }

  // The card's rule: the first free items of each requirement, in board order.
  std::optional<std::vector<ElementPtr>> PickItems(const TaskData& task) {
    // Nothing is taken here; the caller consumes the items. An order that asks for gold alone
    // yields an empty list, which still means it can be handed in, whereas nullopt means something
    // is lacking.
    std::vector<ElementPtr> picked;
    for (const auto& r : task.requirements) {
      if (r.elementKey == ElementKey::Gold) {
        if (_w.state.gold.Value() < r.quantity) return std::nullopt;
        continue;
      }
      for (int unit = 0; unit < std::max(1, r.quantity); ++unit) {
        const auto& elements = _w.state.gameBoard->elements;
        const auto found = std::find_if(elements.begin(), elements.end(), [&](const ElementPtr& e) {
          // Items already picked are passed over, so a quantity of two needs two separate items
          // and one cannot be counted twice.
          return e->key == r.elementKey && e->level == r.level && e->status == ElementStatus::enabled && !e->isBubble &&
                 std::find(picked.begin(), picked.end(), e) == picked.end();
        });
        if (found == elements.end()) return std::nullopt;
        picked.push_back(*found);
      }
    }
    return picked;
  }

  bool HandIn() {
    // Hands in the first order that can be met and then returns, because completing it changes the
    // list of open orders. Gold is paid and items are consumed before the task is completed and
    // its rewards are paid.
    for (const auto* task : OpenOrders()) {
      const auto picked = PickItems(*task);
      if (!picked) continue;
      if (!Story().IsCharacterAccepted(task->character)) Story().AcceptCharacter(task->character);
      for (const auto& r : task->requirements)
        if (r.elementKey == ElementKey::Gold) _w.state.DecrementGold(r.quantity);
      BotMove move = MoveOf(BotMove::Kind::HandIn);
      // The cells are noted while the items are still on the board.
      for (const auto& item : *picked) move.handedIn.push_back(CellOf(*item));
      if (!Move(move, [&] { return _w.mergeCore.ConsumeForTask(*picked); })) {
        _result.stuckReason = "handing in " + task->id + " failed";
        _result.completed = false;
        return false;
      }
      _w.tasksCore.CompleteTask(*task, 0);
      ++_day.handIns;
      PayRewards(*task);
      Act();
      // Checked last, so that the hand-in, its rewards and its time are counted in the day that is
      // ending.
      if (Story().currentCompleted >= Day().requiredToComplete) RollOver();
      return true;
    }
    return false;
  }

  void PayRewards(const TaskData& task) {
    // Gems and experience are credited at once, while gold and items go into the queue under the
    // board and take effect later, through PlaceQueued and Collect.
    for (const auto& reward : task.rewards) {
      const auto key = static_cast<ElementKey>(reward.elementKey);
      if (key == ElementKey::Gem) {
        _w.state.IncrementGemsCash(reward.amount);
        _day.gemsEarned += reward.amount;
      } else if (key == ElementKey::Exps) {
        _w.state.IncrementExp(reward.amount);
        _day.expEarned += reward.amount;
        // Has to follow each gain of experience. A new level reaches the constructor's
        // subscription, which queues the rewards of that level.
        _w.CheckNewLevelReached();
      } else if (key == ElementKey::Gold) {
        _w.state.EnqueueAvailableElement("gold_level_" + std::to_string(reward.rewardLevel), "");
      } else if (const auto info = _w.settings.FindInfoWithKeyLevel(key, reward.rewardLevel)) {
        for (int i = 0; i < reward.amount; ++i) _w.state.EnqueueAvailableElement(info->id, "");
      }
    }
    for (const auto* extra : {&task.crateReward, &task.piggyReward, &task.energyReward}) {
      if (IsRewardPresent(*extra)) _w.state.EnqueueAvailableElement((*extra)->itemId, (*extra)->linkedTable);
    }
  }

  void RollOver() {
    // The order matters: EndDay files the old day's figures, DayRollOver changes the day, and
    // StartDay then reads the new id. On the last day the function returns before the change, with
    // the story marked complete.
    EndDay();
    const int day = std::stoi(Day().id);
    if (day >= content::kDays) {
      _result.completed = true;
      return;
    }
    _w.tasksCore.DayRollOver();
    StartDay();
  }

  // A double tap on a reward item, as the board collects it.
  bool Collect(bool anyEnergy) {
    // Collects one item per call, the first suitable one in board order. Consumables without a
    // reward are simply removed, which still frees their cell.
    for (const auto& item : Items()) {
      if (!Free(*item) || !item->isConsumable) continue;
      const auto reward = _w.rules.RewardOf(*item);
      const BotMove move = MoveOf(BotMove::Kind::Collect, CellOf(*item));
      if (!reward) {
        Move(move, [&] {
          _w.mergeCore.ConsumeElement(item);
          return true;
        });
      } else {
        // An energy item that would go over the maximum is left for later, unless room is needed.
        // With 5 points below the maximum, an item worth 5 is taken and one worth 6 stays; the
        // search goes on to the next item.
        if (reward->resource == Resource::Energy && !anyEnergy &&
            _w.state.energy.Value() + reward->amount > GlobalConstant::maxEnergy)
          continue;
        if (reward->resource == Resource::Gems) _day.gemsEarned += reward->amount;
        if (reward->resource == Resource::Gold) _day.goldEarned += reward->amount;
        if (reward->resource == Resource::Exp) _day.expEarned += reward->amount;
        Move(move, [&] {
          if (_w.rules.Collect(item, *reward)) _w.CheckNewLevelReached();
          return true;
        });
      }
      Act();
      return true;
    }
    return false;
  }

  // A tap on the queue slot under the board.
  bool PlaceQueued() {
    const auto queued = _w.state.PeekAvailableElement();
    // Asks for two free cells although one item is placed, so that the board is not filled to its
    // last cell from the queue.
    if (!queued || _w.FreeCells() < 2) return false;
    // Read before the move, since placing the item takes it out of the queue.
    const int earnedAt = queued->onPlayerLevelReceived;
    const QueueOutcome outcome = Move(MoveOf(BotMove::Kind::PlaceQueued), [&] { return _w.rules.PlaceQueuedItem(); });
    switch (outcome.kind) {
      case QueueOutcome::Kind::UnknownItem:
        // The game keeps it queued for ever; the bot notes it and goes on.
        _result.notes.push_back("queued item \"" + outcome.itemId + "\" is not in the catalogue");
        _w.state.DequeueAvailableElement();
        return true;
      case QueueOutcome::Kind::Placed:
        if (outcome.placed->mysteryData && outcome.placed->mysteryData->linkedTable.empty()) {
          Note(outcome.itemId + " earned at level " + std::to_string(earnedAt) +
               " has no table for that level and opens into its first table");
        }
        Act();
        return true;
      default:
        return false;
    }
  }

  bool TapBox(const ElementPtr& item) {
    if (!Tap(item).spawned) return false;
    Act();
    return true;
  }

  bool OpenBoxes() {
    for (const auto& item : Items()) {
      if (!Free(*item) || !item->isSource) continue;
      const auto info = Info(*item);
      if (!info || !info->isBox) continue;
      // A box needs a cell for what it hands out. On a full board the step goes on to other moves.
      if (_w.FreeCells() == 0) return false;
      if (IsMysteryBoxFamily(item->key) && item->mysteryData) {
        auto& box = *item->mysteryData;
        // A locked box needs its timer started, an unlocked one can be tapped, and one that is
        // already unlocking is passed over; Wait includes the end of its timer.
        if (box.isLocked && !box.isUnlocking) {
          // Two taps in a row start a locked box.
          Tap(item);
          if (Tap(item, true).boxStartedOpening) {
            Act();
            return true;
          }
          continue;
        }
        if (!box.isLocked && TapBox(item)) return true;
        continue;
      }
      // Piggy banks are kept out of this branch and so escape its demand for four free cells; they
      // are opened further down with the energy chests, where one free cell is enough.
      if (info->isCrate && !info->isPiggyBank) {
        if (_w.FreeCells() < kCratesNeedFreeCells) continue;
        if (TapBox(item)) return true;
        continue;
      }
      if (item->key == ElementKey::EnergyChest || item->key == ElementKey::PiggyBank) {
        if (TapBox(item)) return true;
      }
    }
    return false;
  }

  // A merge the player would make: toward an open order first; with `forRoom`, any merge that keeps what the
  // orders need. Locked (disabled) items are merge targets too: merging onto one frees it.
  bool Merge(const Demand& demand, bool forRoom) {
    struct Candidate { ElementPtr from, to; int score; };
    std::optional<Candidate> best;
    const auto items = Items();
    for (const auto& a : items) {
      if (!Free(*a) || a->isSource || a->isConsumable || a->level >= a->maxLevel || a->key == ElementKey::Crate) continue;
      for (const auto& b : items) {
        if (a == b || b->key != a->key || b->level != a->level || b->isSource || b->isBubble || !Reachable(*b)) continue;
        if (_w.mergeCore.CheckMergeCondition(*a, *b, 0) != MergeResult::success) continue;
        const FamilyLevel kind{a->key, a->level};
        const int have = demand.have.count(kind) ? demand.have.at(kind) : 0;
        const int keep = demand.required.count(kind) ? demand.required.at(kind) : 0;
        const bool frees = b->status == ElementStatus::disabled;
        // `have` counts enabled items only, so merging onto a disabled one uses up one of them and
        // merging two free ones uses two. With three on the board and two to keep, the first is
        // allowed (2 left) and the second is not (1 left).
        const int spent = frees ? 1 : 2;
        if (have - spent < keep) continue;
        int score = 0;
        // Merges toward an order come first, then those that free a locked item, then those that
        // merely make room. Within a group, lower levels win: level 2 scores 98 and level 5 scores
        // 95. Equal scores keep the pair found first.
        if (WantedAbove(demand, a->key, a->level)) score = 100 - a->level;
        else if (frees) score = 50;
        else if (forRoom) score = 10 - a->level;
        else continue;
        if (!best || score > best->score) best = Candidate{a, b, score};
      }
    }
    if (!best) return false;
    if (Drop(best->from, best->to, 0) != MergeResult::success) return false;
    ++_day.merges;
    Act();
    return true;
  }

  // Sells one plain item the open orders do not need (nor need merged up): the cheapest when making room, the
  // dearest when saving up gold.
  bool Sell(const Demand& demand, bool forGold) {
    ElementPtr pick;
    for (const auto& item : Items()) {
      if (!Free(*item) || !BoardRules::SellPrice(*item)) continue;
      const FamilyLevel kind{item->key, item->level};
      const int have = demand.have.count(kind) ? demand.have.at(kind) : 0;
      const int keep = demand.required.count(kind) ? demand.required.at(kind) : 0;
      // One unit must be left for each one the orders need: with two on the board and one
      // required, one may go; with one and one, it stays. Material for a missing higher level is
      // kept as well.
      if (have - 1 < keep || WantedAbove(demand, item->key, item->level)) continue;
      // The choice goes by level; the price above only tells whether an item can be sold at all.
      // On a tie the first in board order stays picked.
      if (!pick || (forGold ? item->level > pick->level : item->level < pick->level)) pick = item;
    }
    if (!pick) return false;
    const SellOutcome sold = Move(MoveOf(BotMove::Kind::Sell, CellOf(*pick)), [&] { return _w.rules.Sell(pick); });
    if (!sold.sold) return false;
    _day.goldEarned += sold.gold;
    ++_day.sold;
    Act();
    return true;
  }

  // The sources whose first table hands out `key` at or below `level`.
  bool Makes(const ElementData& source, ElementKey key, int level) const {
    const auto info = Info(source);
    if (!info || !info->dropTables || info->dropTables->empty() || info->isBox) return false;
    for (const auto& entry : info->dropTables->front().table) {
      const auto item = _w.settings.FindElementWithId(entry.itemId);
      // Lower levels count because they can be merged up to the one wanted, higher ones do not:
      // for a missing level 3, an entry of level 1 will do and one of level 4 will not.
      if (item && item->key == key && item->GetLevel() <= level) return true;
    }
    return false;
  }

  std::vector<ElementPtr> UsefulSources(const Demand& demand) {
    // Sources that are cooling down or out of taps are included on purpose: Spawn skips them
    // itself, and Wait needs them to find the next moment worth waiting for.
    std::vector<ElementPtr> sources;
    for (const auto& item : Items()) {
      if (!Free(*item) || !item->isSource) continue;
      const auto info = Info(*item);
      if (!info || info->isBox) continue;
      bool useful = demand.missing.empty();  // only gold is short: anything sells
      for (const auto& [need, units] : demand.missing) useful = useful || Makes(*item, need.first, need.second);
      if (useful) sources.push_back(item);
    }
    return sources;
  }

  bool Spawn(const Demand& demand) {
    if (_w.state.energy.Value() <= 0 || _w.FreeCells() == 0) return false;
    // Taps the first useful source that is ready, in board order. If its tap spawns nothing, the
    // next one is tried, and false means the step has to wait.
    for (const auto& source : UsefulSources(demand)) {
      if (source->isCoolingDown || source->availableTaps <= 0) continue;
      if (!Tap(source).spawned) continue;
      Act();
      return true;
    }
    return false;
  }

  bool Wait(const Demand& demand) {
    // The largest value stands for "nothing to wait for". Each timer below can lower it, so the
    // bot sleeps until the nearest event and then decides again; if it is never lowered, the story
    // is stuck.
    std::int64_t wait = std::numeric_limits<std::int64_t>::max();
    const auto now = _w.clock.NowUtcSeconds();
    const auto sources = UsefulSources(demand);
    const bool anyReady = std::any_of(sources.begin(), sources.end(),
                                      [](const ElementPtr& s) { return !s->isCoolingDown && s->availableTaps > 0; });
    // Waits for several points in one go instead of waking for each: with 4 energy it is the time
    // of 6 points. Without a useful source or a free cell, more energy would not help, so it is
    // not waited for.
    if (!sources.empty() && _w.state.energy.Value() < kEnergyWorthWaitingFor && _w.FreeCells() > 0) {
      wait = std::min<std::int64_t>(
          wait, (kEnergyWorthWaitingFor - _w.state.energy.Value()) * GlobalConstant::timeToRechargeEnergy);
    }
    // Cooldowns matter only when no useful source can be tapped now. What remains is start plus
    // cooldown minus now: started at 1000 with 300 to run, at 1100 there are 200 seconds left.
    if (!anyReady) {
      for (const auto& s : sources) {
        if (s->isCoolingDown) wait = std::min<std::int64_t>(wait, std::max<std::int64_t>(1, s->cooldown + s->unlockingStartTime - now));
      }
    }
    for (const auto& item : Items()) {
      if (item->mysteryData && item->mysteryData->isUnlocking) {
        const auto& box = *item->mysteryData;
        // The floor of one second matters here as above: PassTime ignores a wait of zero, and the
        // bot would come back to the same moment.
        wait = std::min<std::int64_t>(wait, std::max<std::int64_t>(1, box.cooldown + box.unlockingStartTime - now));
      }
      if (item->isBubble) wait = std::min<std::int64_t>(wait, std::max(1, item->CheckBubbleTime()));
    }
    if (wait == std::numeric_limits<std::int64_t>::max()) {
      _result.stuckReason = Describe(demand);
      return false;
    }
    _w.PassTime(wait);
    _day.secondsWaited += wait;
    ++_waits;
    // Waits that follow each other count as one stretch: 60 seconds and then 90 make a longest
    // wait of 150. Play clears the stretch after a step that made a move.
    _waitStretch += wait;
    _day.longestWait = std::max(_day.longestWait, _waitStretch);
    return true;
  }

  std::string Describe(const Demand& demand) {
    std::string text = "stuck on day " + Day().id + " with " + std::to_string(_w.FreeCells()) + " free cells; missing:";
    for (const auto& [need, units] : demand.missing) {
      text += " " + std::to_string(units) + " x " + std::string(ToString(need.first)) + "." + std::to_string(need.second);
    }
    if (_w.state.gold.Value() < demand.gold) text += " gold " + std::to_string(demand.gold - _w.state.gold.Value());
    if (UsefulSources(demand).empty()) text += " (no source on the board makes it)";
    return text;
  }

  StoryWorld _w;
  BotOptions _options;
  BotResult _result;
  DayFigures _day;
  std::int64_t _dayStart = 0;
  std::int64_t _shopDay = -1;
  int _waits = 0;
  std::int64_t _waitStretch = 0;
};

}  // namespace

BotResult PlayStory(content::LoadedContent& content, const BotOptions& options) { return Bot(content, options).Play(); }

std::string FormatDay(const DayFigures& f) {
  char line[360];
  // Energy is turned into refill time at two minutes a point, so 45 energy shows as 90 minutes.
  // The stored times are in seconds: 5400 played prints as 1.5 h. snprintf cuts a line that would
  // outgrow the buffer.
  std::snprintf(line, sizeof line,
                "day %2d: %4d taps, %4d merges, %4d energy (%4d min of refill), %3d hand-ins, %3d sold, "
                "%5.1f h played, %5.1f h waited (longest %.0f min), %d chests, +%d gems, +%d gold, +%d exp -> level %d, "
                "%d gems, %d gold",
                f.day, f.taps, f.merges, f.energySpent, f.energySpent * 2, f.handIns, f.sold, f.secondsPlayed / 3600.0,
                f.secondsWaited / 3600.0, f.longestWait / 60.0, f.chestsBought, f.gemsEarned, f.goldEarned, f.expEarned, f.levelAtEnd, f.gemsAtEnd,
                f.goldAtEnd);
  return line;
}

std::string FormatWaitingReport(const std::vector<BotResult>& results) {
  std::map<int, std::vector<std::int64_t>> longest, total;
  // Only finished days are in the results, so a story that got stuck adds to the days before that
  // one, and later days may rest on fewer values than there are stories.
  for (const BotResult& result : results) {
    for (const DayFigures& day : result.days) {
      longest[day.day].push_back(day.longestWait);
      total[day.day].push_back(day.secondsWaited);
    }
  }
  // Minutes at a share of the sorted values (1: the worst).
  auto at = [](const std::vector<std::int64_t>& sorted, double share) {
    // With 10 values, a share of 0.5 reads index 5 and 0.9 reads index 9, while 1.0 gives 10 and
    // is brought back to 9, the worst. The list must be sorted and not empty; a day gets an entry
    // only together with its first value, so the latter holds.
    const auto index = static_cast<std::size_t>(share * static_cast<double>(sorted.size()));
    return static_cast<double>(sorted[std::min(sorted.size() - 1, index)]) / 60.0;
  };
  std::string text = "waiting over " + std::to_string(results.size()) +
                     " stories, minutes (median / 90th percentile / worst):\n";
  for (auto& [day, longestWaits] : longest) {
    auto& totals = total[day];
    // Both lists are sorted on their own, so the figures in one printed line may come from
    // different stories.
    std::sort(longestWaits.begin(), longestWaits.end());
    std::sort(totals.begin(), totals.end());
    const auto waited = std::count_if(totals.begin(), totals.end(), [](std::int64_t s) { return s > 0; });
    char line[200];
    std::snprintf(line, sizeof line,
                  "day %2d: longest wait %6.1f / %6.1f / %6.1f, total %6.1f / %6.1f / %6.1f, waited in %zu of %zu\n",
                  day, at(longestWaits, 0.5), at(longestWaits, 0.9), at(longestWaits, 1.0), at(totals, 0.5),
                  at(totals, 0.9), at(totals, 1.0),
                  static_cast<std::size_t>(waited), totals.size());
    text += line;
  }
  return text;
}

}  // namespace plumbelle::storybot
