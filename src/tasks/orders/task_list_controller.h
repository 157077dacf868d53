// The task list without its looks: one card per character of the day, the day's title and progress, and the
// flows the cards start. Accepting an order plays its story dialog; handing one in takes its items and gold,
// records it, shows the rewards, pays them, turns the card to the character's next order and introduces it;
// the day's last hand-in ends the day and builds the next one. Views follow the events below and animate.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_manager.h"
#include "core/game_settings.h"
#include "core/i18n.h"
#include "core/merge_core.h"
#include "data/game_state.h"
#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/scheduler.h"
#include "engine/rx/signal.h"
#include "engine/rx/subject.h"
#include "tasks/orders/task_card_model.h"
#include "tasks/player_task_data.h"
#include "tasks/tasks_core.h"

namespace plumbelle {

// The popups and sounds the list asks the scene for. Each `onClosed` runs once the popup is gone; a missing
// function counts as a popup that closes at once.
struct TaskListScreens {
  std::function<void(const TaskData& task, std::function<void()> onClosed)> showBakeryDialog;
  std::function<void(const TaskData& task, std::function<void()> onClosed)> showRewards;
  std::function<void(const TaskData& task, std::function<void()> onClosed)> showNextTask;
  std::function<void(const std::string& finishedDay, std::function<void()> onClosed)> showNextDay;
  std::function<void(std::function<void()> onClosed)> showRateUs;
  // Whether a popup is open above the list or waiting for its turn (a level-up the rewards brought).
  std::function<bool()> popupAbove;
  std::function<void()> playHandInSound;
};

class TaskListController {
 public:
  static constexpr double kShrinkSeconds = 0.2;
  static constexpr double kGrowSeconds = 0.5;
  static constexpr double kBackButtonDelay = 0.5;
  static constexpr double kPaymentDelay = 0.4;
  static constexpr double kNextDayDelay = 1.0;
  static constexpr double kPopupCheckSeconds = 0.1;

  struct Services {
    TasksCore& tasksCore;
    PlayerTaskData& playerTaskData;
    MergeCore& mergeCore;
    std::function<GameState&()> state;
    std::function<const ISettings&()> settings;
    rx::Scheduler& scheduler;
    TaskListScreens screens;
    AnalyticsManager* analytics = nullptr;            // may be null
    std::function<void()> setDirty;                   // may be empty
    std::function<void()> checkNewLevelReached;       // may be empty
  };

  struct Card {
    Character character = static_cast<Character>(0);
    std::unique_ptr<TaskCardModel> model;
    float scale = 1.0f;  // where the card's scale is heading
  };
  struct CardScale {
    Character character;
    float scale;
    double seconds;
  };

  explicit TaskListController(Services services);
  ~TaskListController();
  TaskListController(const TaskListController&) = delete;
  TaskListController& operator=(const TaskListController&) = delete;

  // Once the game data is ready: starts the order tracker on the saved progress and builds the day.
  void Start();
  bool Started() const { return _started; }

  // The list came into view (cards recount the board and follow it) or left it.
  void SetShown(bool shown);
  bool Shown() const { return _shown; }

  // A card's accept button.
  void Accept(Character character);
  // A card's complete button; false when the order cannot be handed in now.
  bool HandIn(Character character);

  const std::vector<Card>& Cards() const { return _cards; }
  const Card* FindCard(Character character) const;
  std::string DayId() const;
  std::string DayTitle() const { return i18n::Format(_("DAY {0}"), DayId()); }
  // Where the bar is heading (handed-in orders over the day's count) and its text ("40 %").
  float Progress() const { return _progress; }
  static std::string PercentageText(float progress);
  int RequiredToComplete() const;
  int Completed() const;
  bool BackButtonVisible() const { return _backButtonVisible; }
  // Whether a hand-in or acceptance is still playing its popups.
  bool Busy() const { return _busy > 0; }

 private:
  // Raised by the list only; declared before the sinks that refer to them.
  rx::Signal<> _cardsRebuilt;
  rx::Signal<Character> _cardChanged;
  rx::Signal<CardScale> _cardScale;
  rx::Signal<> _progressChanged;
  rx::Signal<> _backButtonChanged;
  rx::Signal<> _scrollFromTop;
  rx::Signal<> _requirementsNeedSet;

 public:
  rx::Sink<> cardsRebuilt{_cardsRebuilt};              // a new day's cards
  rx::Sink<Character> cardChanged{_cardChanged};       // one card shows something else
  rx::Sink<CardScale> cardScale{_cardScale};           // shrink or grow a card
  rx::Sink<> progressChanged{_progressChanged};
  rx::Sink<> backButtonChanged{_backButtonChanged};
  rx::Sink<> scrollFromTop{_scrollFromTop};            // the new day's list rolls down from its top
  rx::Sink<> requirementsNeedSet{_requirementsNeedSet};  // the open orders changed (the item info bar rebuilds)

 private:
  void BuildDay();
  Card* MutableCard(Character character);
  void SetCardScale(Card& card, float scale, double seconds);
  void SetBackButton(bool visible);
  void SetProgress(float value);
  void Unlock(const TaskData& task);
  void EndDay(const TaskData& lastTask);
  void RewardPlayer(const TaskData& task);
  void Send(const std::string& name, EventValues values);
  const TaskData* FollowUpOf(const TaskData& task) const;
  int CardNumberOf(const TaskData& task) const;
  // `action`, run only while the list is still there.
  std::function<void()> WhileAlive(std::function<void()> action) const;
  void Later(double seconds, std::function<void()> action);
  void WhenNoPopupAbove(std::function<void()> action);
  void Open(const std::function<void(const TaskData&, std::function<void()>)>& show, const TaskData& task,
            std::function<void()> onClosed);
  GameState& State() const { return _services.state(); }
  TaskGameState* Progress_() const;

  Services _services;
  std::vector<Card> _cards;
  bool _started = false;
  bool _shown = false;
  bool _backButtonVisible = true;
  float _progress = 0.0f;
  int _busy = 0;
  rx::CompositeDisposable _whileShown;
  rx::CompositeDisposable _timers;
  // Callbacks that outlive a frame check this first: the list may be gone by then.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace plumbelle
