// The part of the merge engine the order tracker uses: taking the items an order asks for off the board.
#pragma once

#include <vector>

#include "core/element_data.h"

namespace plumbelle {

class ITasksMergeCore {
 public:
  virtual ~ITasksMergeCore() = default;
  // Removes the items in order. Stops at the first one that is not on the board, logs why and returns false;
  // the items before it stay removed.
  virtual bool ConsumeForTask(const std::vector<ElementPtr>& elements) = 0;
};

}  // namespace plumbelle
