// What the experience-level popup shows: the player's level, the progress towards the next one and the
// pictures of the next level's rewards. Plain data, no UI: the controller fills it, the view shows it.
#pragma once

#include <string>
#include <vector>

#include "screens/screen_key.h"

namespace plumbelle {

namespace screen {
struct ExpLevel {
  static constexpr const char* kName = "experience level";
  using Payload = NoPayload;
};
}  // namespace screen

// A level's rewards as the level popups show them, first ones first.
struct LevelRewards {
  std::vector<std::string> sprites;
  std::vector<std::string> amounts;  // what each is worth: "+12", "×1"
};

struct ExpLevelViewModel {
  std::string level;         // "3"
  float progress = 0.0f;     // of the bar, 0 to 1
  std::string progressText;  // "12/30"; "Top level" past the last level of the table
  LevelRewards rewards;      // the next level's
};

}  // namespace plumbelle
