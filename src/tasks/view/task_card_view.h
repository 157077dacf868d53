// One card of the task list, drawn from its TaskCardModel: the character's portrait on a label in their
// colour, the wanted items with a tick on each the board already holds, the rewards with their amounts, and
// the accept or hand-in button. Node names are stable: "<Character>/Complete", "<Character>/Accept".
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/rx/disposable.h"
#include "engine/rx/subscription.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tasks/orders/task_card_model.h"
#include "tasks/view/order_pictures.h"

namespace plumbelle {

class TaskCardView {
 public:
  static constexpr float kWidth = 1000.0f;
  static constexpr float kHeight = 340.0f;

  struct Actions {
    std::function<void()> accept;
    std::function<void()> complete;
    std::function<void()> cannotComplete;                  // the covered hand-in button was tapped
    std::function<void(ElementKey key, int level)> showItem;  // a wanted item's picture was tapped
  };

  TaskCardView(ui::Node& parent, TaskCardModel& model, Actions actions);
  ~TaskCardView();
  TaskCardView(const TaskCardView&) = delete;
  TaskCardView& operator=(const TaskCardView&) = delete;

  ui::Image& Root() const { return *_root; }
  ui::Button& CompleteButton() const { return *_complete; }
  void Refresh();

 private:
  struct Slot {
    ui::Button* root;
    ui::Image* picture;
    ui::Text* amount;
    ui::Image* tick;
  };

  TaskCardModel& _model;
  Actions _actions;
  ui::Image* _root;
  std::weak_ptr<ui::Node> _rootAlive;
  ui::Image* _label;
  ui::Text* _name;
  ui::Image* _portrait;
  ui::Node* _unlocked;
  ui::Node* _unknown;
  ui::Text* _news;  // who has a new order
  ui::Node* _completed;
  ui::Node* _slotRow;
  std::vector<Slot> _slots;
  std::vector<orders::RewardView> _rewards;
  ui::Button* _complete;
  ui::Button* _overlay;
  ui::Button* _accept;
  rx::Subscription _changed;
};

}  // namespace plumbelle
