/*
 * Runs the task list: builds a card per character for the current day, takes accepted and
 * handed-in orders, and leads the player through the popups that follow. Start has to succeed
 * before Accept or HandIn do anything. A hand-in goes from HandIn to Unlock, which either moves
 * the card on along its chain or lets EndDay turn the day. The story state changes at once, while
 * popups and rewards follow through Later and Open, whose callbacks go quiet once the controller
 * is destroyed. _busy counts the popup sequences still running.
 */
#include "tasks/orders/task_list_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace plumbelle {

TaskListController::TaskListController(Services services) : _services(std::move(services)) {}

// The flag goes down first, so a guarded callback that fires while subscriptions and timers are
// being dropped finds it false and does nothing.
TaskListController::~TaskListController() {
  *_alive = false;
  _whileShown.Dispose();
  _timers.Dispose();
}

TaskGameState* TaskListController::Progress_() const { return State().taskGameState.get(); }

std::string TaskListController::DayId() const {
  const TaskGameState* progress = Progress_();
  return progress ? progress->currentDay.id : std::string();
}

int TaskListController::RequiredToComplete() const {
  const TaskGameState* progress = Progress_();
  return progress ? progress->currentDay.requiredToComplete : 0;
}

int TaskListController::Completed() const {
  const TaskGameState* progress = Progress_();
  return progress ? progress->currentCompleted : 0;
}

// Rounds down, so 2 of 3 orders (66.67) read 66 %. The small addition lifts a product such as
// 28.99995 over 29 when float rounding left it just short.
std::string TaskListController::PercentageText(float progress) {
  return std::to_string(static_cast<int>(std::floor(progress * 100.0f + 1e-4f))) + " %";
}

// The weak pointer lets the returned function outlive the controller: it looks at the flag before
// running an action that may use the controller. An empty action is passed over, so callers need
// not check.
std::function<void()> TaskListController::WhileAlive(std::function<void()> action) const {
  std::weak_ptr<bool> alive = _alive;
  return [alive, action = std::move(action)] {
    if (auto a = alive.lock(); a && *a && action) action();
  };
}

// Kept in _timers, so the destructor can drop what is still waiting; the guard covers a timer that
// fires all the same.
void TaskListController::Later(double seconds, std::function<void()> action) {
  _timers.Add(_services.scheduler.Timer(seconds, WhileAlive(std::move(action))));
}

// Without a popup the follow-up runs at once, so a sequence still reaches its end and _busy comes
// down again.
void TaskListController::Open(const std::function<void(const TaskData&, std::function<void()>)>& show,
                              const TaskData& task, std::function<void()> onClosed) {
  auto guarded = WhileAlive(std::move(onClosed));
  if (show) {
    show(task, std::move(guarded));
  } else {
    guarded();
  }
}

void TaskListController::Start() {
  GameState& state = State();
  if (!state.taskGameState) {
    log::Error("TaskList: the game state has no story progress; the list stays empty");
    return;
  }
  // The scene starts the tracker when the data is ready; a list on its own starts it itself.
  if (_services.tasksCore.State() != state.taskGameState.get()) _services.tasksCore.Init(state.taskGameState);
  _started = true;
  BuildDay();
}

// Replaces the card objects, so a Card pointer taken earlier is no longer valid; delayed callbacks
// therefore look their card up by character again.
void TaskListController::BuildDay() {
  _cards.clear();
  const TaskGameState* progress = Progress_();
  if (!progress) return;
  const std::string day = progress->currentDay.id;

  // The characters of the day's first orders; those whose chain is already over get a finished card.
  std::vector<Character> charactersInDay;
  if (const DayData* record = _services.playerTaskData.FindDayById(day)) {
    for (const std::string& id : record->initialDayTasks)
      if (const TaskData* task = _services.playerTaskData.FindTaskDataById(id)) charactersInDay.push_back(task->character);
  }

  for (const auto& [number, task] : _services.tasksCore.GetCurrentUnlockedTaskData()) {
    if (FindCard(task->character)) {
      log::Error("TaskList: two open orders of one character (" + task->id + "); the second is not shown");
      continue;
    }
    // On day 1 orders are open without being accepted; on other days a card stays Unknown until
    // the character has been accepted.
    const TaskState cardState = day == "1" || progress->IsCharacterAccepted(task->character) ? TaskState::Unlocked
                                                                                              : TaskState::Unknown;
    Card card;
    card.character = task->character;
    card.model = std::make_unique<TaskCardModel>(_services.state, _services.settings);
    card.model->SetUp(cardState, number, task, task->character);
    _cards.push_back(std::move(card));
    std::erase(charactersInDay, task->character);
  }
  for (Character character : charactersInDay) {
    // Catches a character named twice by the day's first orders; those with an open order were
    // taken out above.
    if (FindCard(character)) continue;
    Card card;
    card.character = character;
    card.model = std::make_unique<TaskCardModel>(_services.state, _services.settings);
    card.model->SetUp(TaskState::Completed, -1, nullptr, character);
    _cards.push_back(std::move(card));
  }
  // 2 completed of 5 required gives 0.4; a day that requires nothing gives 0.
  _progress = RequiredToComplete() > 0 ? static_cast<float>(Completed()) / RequiredToComplete() : 0.0f;
  _cardsRebuilt.Raise();
  _progressChanged.Raise();
}

const TaskListController::Card* TaskListController::FindCard(Character character) const {
  for (const Card& card : _cards)
    if (card.character == character) return &card;
  return nullptr;
}

TaskListController::Card* TaskListController::MutableCard(Character character) {
  return const_cast<Card*>(FindCard(character));
}

void TaskListController::SetCardScale(Card& card, float scale, double seconds) {
  card.scale = scale;
  _cardScale.OnNext({card.character, scale, seconds});
}

void TaskListController::SetBackButton(bool visible) {
  if (_backButtonVisible == visible) return;
  _backButtonVisible = visible;
  _backButtonChanged.Raise();
}

void TaskListController::SetProgress(float value) {
  _progress = value;
  _progressChanged.Raise();
}

void TaskListController::SetShown(bool shown) {
  if (_shown == shown) return;
  _shown = shown;
  _whileShown.Clear();
  if (!shown) return;
  // Catches up with what happened on the board while the list was hidden.
  for (Card& card : _cards) card.model->Recount();
  // While the list is up its cards follow what arrives on and leaves the board.
  _whileShown.Add(_services.mergeCore.OnSpawnNewElement.Subscribe([this](const ElementPtr& item) {
    if (!item || item->isBubble) return;
    for (Card& card : _cards) card.model->OnElementChange(true, {item->key, item->level, 1});
  }));
  _whileShown.Add(_services.mergeCore.OnRemoveElement.Subscribe([this](const ElementPtr& item) {
    if (!item) return;
    for (Card& card : _cards) card.model->OnElementChange(false, {item->key, item->level, 1});
  }));
}

void TaskListController::Send(const std::string& name, EventValues values) {
  if (_services.analytics) _services.analytics->SetEventWithParams(name, values);
}

void TaskListController::Accept(Character character) {
  Card* card = MutableCard(character);
  TaskGameState* progress = Progress_();
  // A second call finds the card Unlocked and returns, so an order is accepted once.
  if (!_started || !card || !progress || card->model->State() != TaskState::Unknown || !card->model->Task()) return;
  const TaskData& task = *card->model->Task();
  const int number = card->model->MonoTaskId();
  SetCardScale(*card, 0.0f, kShrinkSeconds);
  // The state is changed before the signals go out, so listeners read the character as accepted.
  progress->AcceptCharacter(character);
  card->model->SetUp(TaskState::Unlocked, number, &task, character);
  _cardChanged.OnNext(character);
  _requirementsNeedSet.Raise();
  if (_services.setDirty) _services.setDirty();
  // Comes down again when the dialog closes, or straight after the delay if there is no dialog.
  ++_busy;
  const TaskData* shown = &task;
  Later(kShrinkSeconds, [this, character, shown] {
    Open(_services.screens.showBakeryDialog, *shown, [this, character] {
      --_busy;
      if (Card* c = MutableCard(character)) SetCardScale(*c, 1.0f, kGrowSeconds);
    });
  });
}

bool TaskListController::HandIn(Character character) {
  Card* card = MutableCard(character);
  TaskGameState* progress = Progress_();
  if (!_started || !card || !progress || !card->model->Task()) return false;
  // The count is taken afresh: the items picked must be on the board now.
  card->model->Recount();
  // Also turns away cards that are not Unlocked, which the test above does not look at.
  if (!card->model->CheckCanComplete()) return false;
  const TaskData& task = *card->model->Task();

  // The card's own reports, then the list's part.
  const auto number = TaskNumber(task.id);
  if (_services.analytics && number) {
    _services.analytics->ProgressionEvent("Task_" + std::to_string(*number));
    Send("engage.task_completed", {{"task", AnalyticsValue{*number}}});
  }
  // Picked before anything is paid or consumed, while the board is as just counted. An empty pick
  // is accepted below only when the order asks for gold.
  const std::vector<ElementPtr> elements = card->model->FindTheElementData();

  if (_services.screens.playHandInSound) _services.screens.playHandInSound();
  const Requirement* gold = GoldRequirementOf(task.requirements);
  if (gold) {
    State().DecrementGold(gold->quantity);
  } else if (elements.empty()) {
    return false;
  }
  if (!elements.empty() && !_services.mergeCore.ConsumeForTask(elements))
    log::Error("TaskList: not every item of " + task.id + " was on the board");
  _services.tasksCore.CompleteTask(task, card->model->MonoTaskId());
  // Built after CompleteTask, so the count is the one it left, and before Unlock, because EndDay
  // may move the story to another day. An id without a number is sent as 0.
  EventValues values{{"day", AnalyticsValue{DayId()}},
                     {"task", AnalyticsValue{std::int64_t{number.value_or(0)}}},
                     {"completion_order", AnalyticsValue{std::int64_t{progress->currentCompleted}}},
                     {"tasks_in_day", AnalyticsValue{std::int64_t{progress->currentDay.requiredToComplete}}}};
  Send("progression.day.task_completed", std::move(values));
  if (_services.setDirty) _services.setDirty();
  Unlock(task);
  return true;
}

// Follows the first id alone; null means that the chain ends here or that the record could not be
// found, which is logged.
const TaskData* TaskListController::FollowUpOf(const TaskData& task) const {
  if (task.nextTasksIds.empty()) return nullptr;
  const TaskData* next = _services.playerTaskData.FindTaskDataById(task.nextTasksIds.front());
  if (!next) log::Error("TaskList: Next task data is null (" + task.nextTasksIds.front() + ")");
  return next;
}

// Compares addresses, so the argument has to be the stored record itself and not a copy.
int TaskListController::CardNumberOf(const TaskData& task) const {
  for (const auto& [number, open] : _services.tasksCore.GetCurrentUnlockedTaskData())
    if (open == &task) return number;
  return -1;
}

// Runs after CompleteTask, whose count decides the path: with 5 required and 5 completed the day
// ends, even if the order has a follow-up.
void TaskListController::Unlock(const TaskData& task) {
  SetBackButton(false);
  if (Completed() >= RequiredToComplete()) {
    EndDay(task);
    return;
  }
  const Character character = task.character;
  Card* card = MutableCard(character);
  if (!card) log::Error("TaskList: Current task not in the dictionary (" + task.id + ")");
  const TaskData* next = FollowUpOf(task);
  if (card) {
    SetCardScale(*card, 0.0f, kShrinkSeconds);
    if (next) {
      card->model->SetUp(TaskState::Unlocked, CardNumberOf(*next), next, character);
    } else {
      card->model->SetUp(TaskState::Completed, -1, &task, character);
    }
    _cardChanged.OnNext(character);
  }
  _requirementsNeedSet.Raise();
  Later(kBackButtonDelay, [this] { SetBackButton(true); });
  // One count covers the whole sequence: it comes down after the rewards if there is no follow-up,
  // otherwise after the next-task popup. The progress bar moves at the same point.
  ++_busy;
  const TaskData* finished = &task;
  Later(kShrinkSeconds, [this, finished, next, character] {
    Open(_services.screens.showRewards, *finished, [this, finished, next, character] {
      Later(kPaymentDelay, [this, finished] { RewardPlayer(*finished); });
      if (Card* c = MutableCard(character)) SetCardScale(*c, 1.0f, kGrowSeconds);
      const float target = RequiredToComplete() > 0 ? static_cast<float>(Completed()) / RequiredToComplete() : 0.0f;
      if (!next) {
        --_busy;
        SetProgress(target);
        return;
      }
      Open(_services.screens.showNextTask, *next, [this, target] {
        --_busy;
        SetProgress(target);
      });
    });
  });
}

void TaskListController::EndDay(const TaskData& lastTask) {
  // The day that was played, read before the story moves on (day 12 is followed by day 12 again).
  const std::string finishedDay = DayId();
  _services.tasksCore.DayRollOver();
  const std::string newDay = DayId();
  // Set outright, because after the roll-over Completed and RequiredToComplete are read from the
  // new day.
  SetProgress(1.0f);
  if (_services.analytics) {
    _services.analytics->DesignEvent("engage.day.day_completed:" + finishedDay);
    Send("engage.day.day_completed", {{"day", AnalyticsValue{finishedDay}}});
    _services.analytics->SocialDayCompleted(finishedDay);
  }
  _requirementsNeedSet.Raise();
  if (Card* card = MutableCard(lastTask.character)) {
    SetCardScale(*card, 0.0f, kShrinkSeconds);
    // The list still shows the finished day; BuildDay replaces this card in the rewards step.
    card->model->SetUp(TaskState::Completed, -1, &lastTask, lastTask.character);
    _cardChanged.OnNext(lastTask.character);
  }
  ++_busy;
  const TaskData* finished = &lastTask;
  // One popup at a time, each after the last closes: the day's end, then the last order's rewards, the
  // level-up they may bring and, after the first day, the rating. The list turns to the new day once the
  // player goes on from the day's end.
  Later(kShrinkSeconds + kNextDayDelay, [this, finished, finishedDay, newDay] {
    SetBackButton(true);
    // The steps are written last first, because each is passed to the one that runs before it.
    // This one ends the sequence and lowers _busy whether or not the rating is shown.
    auto rating = [this, newDay] {
      auto done = WhileAlive([this] {
        --_busy;
        _scrollFromTop.Raise();
      });
      if (newDay == "2" && _services.screens.showRateUs) {
        _services.screens.showRateUs(std::move(done));
      } else {
        done();
      }
    };
    // Wrapped here because showNextDay is called directly and not through Open, which would add
    // the guard.
    auto rewards = WhileAlive([this, finished, rating] {
      BuildDay();
      Open(_services.screens.showRewards, *finished, [this, finished, rating] {
        Later(kPaymentDelay, [this, finished, rating] {
          // Paid before looking for popups, since experience runs the level check, which may open
          // one.
          RewardPlayer(*finished);
          WhenNoPopupAbove(rating);
        });
      });
    });
    if (_services.screens.showNextDay) {
      _services.screens.showNextDay(finishedDay, std::move(rewards));
    } else {
      rewards();
    }
  });
}

// Looks again after kPopupCheckSeconds until nothing is above; without the popupAbove hook the
// action runs straight away.
void TaskListController::WhenNoPopupAbove(std::function<void()> action) {
  if (!_services.screens.popupAbove || !_services.screens.popupAbove()) {
    action();
    return;
  }
  Later(kPopupCheckSeconds, [this, action = std::move(action)] { WhenNoPopupAbove(action); });
}

void TaskListController::RewardPlayer(const TaskData& task) {
  GameState& state = State();
  const ISettings& settings = _services.settings();
  for (const Reward& reward : task.rewards) {
    const auto key = static_cast<ElementKey>(reward.elementKey);
    switch (key) {
      case ElementKey::Gem:
        state.IncrementGemsCash(reward.amount);
        break;
      case ElementKey::Exps:
        state.IncrementExp(reward.amount);
        if (_services.checkNewLevelReached) _services.checkNewLevelReached();
        break;
      case ElementKey::Gold:
        // One coin per reward, whatever its amount, as RewardSlotsOf shows it: level 3 queues
        // gold_level_3.
        state.EnqueueAvailableElement("gold_level_" + std::to_string(reward.rewardLevel), "");
        break;
      default:
        // An item the settings do not know is skipped; a known one is queued once per unit, so an
        // amount of 3 makes three entries.
        if (const ElementInfoPtr entry = settings.FindInfoWithKeyLevel(key, reward.rewardLevel)) {
          for (int i = 0; i < reward.amount; ++i) state.EnqueueAvailableElement(entry->id, "");
        }
        break;
    }
  }
  // Each extra that is present is queued with its own linked table, while the rewards above pass
  // an empty one.
  for (const auto* extra : {&task.crateReward, &task.piggyReward, &task.energyReward})
    if (IsRewardPresent(*extra)) state.EnqueueAvailableElement((*extra)->itemId, (*extra)->linkedTable);
  if (_services.setDirty) _services.setDirty();
}

}  // namespace plumbelle
