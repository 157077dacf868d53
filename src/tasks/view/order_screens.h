// Keys of the order and story screens with what they are opened with. Plain types: callers include no UI.
#pragma once

#include <string>

#include "screens/screen_key.h"
#include "tasks/task_data.h"

namespace plumbelle::screen {

// The story of an order being accepted.
struct BakeryDialog {
  static constexpr const char* kName = "bakery dialog";
  using Payload = const TaskData*;
};
// A follow-up order introduced after a hand-in.
struct NextTask {
  static constexpr const char* kName = "next task";
  using Payload = const TaskData*;
};
// The celebration of a hand-in: the order whose rewards are shown.
struct Rewards {
  static constexpr const char* kName = "rewards";
  using Payload = const TaskData*;
};
// The end of a day: the finished day's id.
struct NextDay {
  static constexpr const char* kName = "next day";
  using Payload = std::string;
};

}  // namespace plumbelle::screen
