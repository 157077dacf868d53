// The question asked when this device's saved game and another device's met on the server: what each side
// is ("This device: level 7, 2 min ago" / "Other device: level 9, yesterday") and the player's answer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/backend.h"
#include "screens/screen_key.h"

namespace plumbelle {

class Clock;

struct SaveConflictSide {
  std::string heading;  // "This device"
  std::string details;  // "level 7, 2 min ago"
  std::string Line() const;  // "This device: level 7, 2 min ago"
};

struct SaveConflictModel {
  SaveConflictSide thisDevice;
  SaveConflictSide otherDevice;
  std::function<void(bool keepThisDevice)> choose;
};

SaveConflictModel DescribeSaveConflict(const SaveConflictSides& sides, const Clock& clock,
                                       std::function<void(bool keepThisDevice)> choose);
// How long ago a save of `savedAt` (seconds since 1970, by its device's clock) was made, read on `clock`:
// "just now", "2 min ago", "3 h ago", "yesterday", "4 days ago"; a clock ahead of this one gives the date.
std::string SavedWhen(std::int64_t savedAt, const Clock& clock);

namespace screen {
struct SaveConflict {
  static constexpr const char* kName = "save conflict";
  using Payload = SaveConflictModel;
};
}  // namespace screen

}  // namespace plumbelle
