// The bottom bar (NavController): the shop, the way between the board and the task list, and the settings.
// The task list's button carries a pulsing badge with the number of orders the board can already fill.
// Stable paths: "Game/NavBar/Tasks", "Game/NavBar/Board", "Game/NavBar/Shop", "Game/NavBar/Settings".
#pragma once

#include <functional>

#include "engine/rx/disposable.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace plumbelle {

class NavBarView {
 public:
  static constexpr const char* kName = "NavBar";

  struct Actions {
    std::function<void()> openTasks;
    std::function<void()> closeTasks;
    std::function<void()> openShop;
    std::function<void()> openSettings;
  };

  NavBarView(ui::Node& parent, Actions actions);
  ~NavBarView();
  NavBarView(const NavBarView&) = delete;
  NavBarView& operator=(const NavBarView&) = delete;

  void ToTasks();
  void ToGameGrid();
  bool TasksShown() const { return _board->ActiveSelf(); }
  // The number of orders ready to hand in; 0 hides the badge.
  void SetReadyOrders(int count);
  ui::Node& Root() const { return *_root; }
  ui::Button& TasksButton() const { return *_tasks; }

 private:
  void Toggle();

  Actions _actions;
  ui::Image* _root;
  ui::Button* _tasks;
  ui::Button* _board;
  ui::Button* _shop;
  ui::Button* _settings;
  ui::Image* _badge;
  ui::Text* _badgeNumber;
  tween::TweenPtr _pulse;
};

}  // namespace plumbelle
