// The orders and the story in the game scene: the order tracker on the board, the order bookkeeping behind
// the board's order-match marks, the task list with its cards, the story popups and the bottom bar. Built by
// the game scene after the economy's screens; it needs the attached board.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/element_key.h"

namespace plumbelle {

namespace ui {
class Button;
class Node;
}
struct GameSceneContext;

class OrdersPart {
 public:
  explicit OrdersPart(GameSceneContext& context);
  ~OrdersPart();
  OrdersPart(const OrdersPart&) = delete;
  OrdersPart& operator=(const OrdersPart&) = delete;

  // Puts items on the first free cells through the rules, as if spawned (the scripts' "give"); an error text
  // when that cannot be done.
  std::string Give(ElementKey key, int level, int count);

  // The buttons that lead into the task list and back out, for the tutorial's pointers.
  struct TaskListButtons {
    ui::Button& open;                            // the bottom bar's "Orders"
    ui::Button& backToBoard;                     // the list's way back to the board
    std::function<ui::Button*()> shownComplete;  // the first hand-in button the list shows now, if any
  };
  TaskListButtons Buttons() const;
  // The item info panel under the board.
  ui::Node& ItemInfoPanel() const;

 private:
  class Parts;
  std::unique_ptr<Parts> _parts;
};

}  // namespace plumbelle
