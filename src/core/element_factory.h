// Makes the state of new board items from catalogue entries, handing them the item timers.
#pragma once

#include "core/element_data.h"
#include "core/element_info.h"
#include "core/item_timers.h"

namespace plumbelle {

class ElementFactory {
 public:
  explicit ElementFactory(ItemTimers timers = {}) : _timers(timers) {}

  // A new item of the entry's family and level with the given board id; the rest at item defaults.
  ElementPtr CreateElementByKey(const ElementInfo& info, int boardId) const;
  // A new experience item: Exps level 1 of 5, consumable.
  ElementPtr CreateExpElement(int boardId) const;

  const ItemTimers& Timers() const { return _timers; }

 private:
  ItemTimers _timers;
};

}  // namespace plumbelle
