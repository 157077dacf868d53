// The task list screen: "DAY n" with the day's progress bar (Emily's face rides along it) and percentage,
// one card per character of the day in a scrolling column, and the way back to the board. It is built on
// the scene's screens node from its TaskListController and follows the controller's events; the cards'
// buttons go back to the controller. Stable paths: "TaskList/Panel/Cards/Content/<Character>/...",
// "TaskList/Panel/ToGameBoard".
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/rx/disposable.h"
#include "engine/rx/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "screens/screen_opener.h"
#include "screens/screen_presenter.h"
#include "tasks/orders/task_list_controller.h"
#include "tasks/view/task_card_view.h"

namespace plumbelle {

class TaskListView {
 public:
  static constexpr const char* kName = "TaskList";

  struct Actions {
    std::function<void()> backToBoard;                        // the list's way back
    std::function<void()> cannotComplete;                     // "Merge the items to complete the task"
    std::function<void(ElementKey key, int level)> showItem;  // the item chain of a wanted item
  };

  TaskListView(ui::Node& parent, TaskListController& controller, Actions actions, ScreenOpener& opener);
  ~TaskListView();
  TaskListView(const TaskListView&) = delete;
  TaskListView& operator=(const TaskListView&) = delete;

  ScreenPresenter& Presenter() const { return *_presenter; }
  ui::Node& Root() const { return _presenter->GetNode(); }
  // The card's hand-in button and the way back, for the tutorial's pointers (null when not there).
  ui::Button* CompleteButtonOf(Character character) const;
  ui::Button& BackButton() const { return *_back; }
  // The first hand-in button the list shows now, in the order it shows the cards.
  ui::Button* ShownCompleteButton() const;
  // A card view was made (day 1 cards are hooked into the tutorial).
  std::function<void(Character character, TaskCardView& card)> onCardBuilt;

 private:
  void Rebuild();
  void ShowProgress(float value);
  void AnimateProgress();
  void OnCardScale(const TaskListController::CardScale& scale);
  void ScrollFromTop();

  TaskListController& _controller;
  Actions _actions;
  ScreenPresenter* _presenter;
  ui::Text* _title;
  ui::Slider* _bar;
  ui::Image* _face;
  ui::Text* _percentage;
  ui::ScrollView* _cards;
  ui::Button* _back;
  std::map<Character, std::unique_ptr<TaskCardView>> _views;
  float _shown = 0.0f;
  tween::TweenPtr _progressTween;
  tween::TweenPtr _scrollTween;
  rx::CompositeDisposable _events;
  rx::Subscription _registration;
};

}  // namespace plumbelle
