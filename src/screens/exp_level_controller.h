// The experience-level popup's logic: reads the player's level and experience and the level tables, and says
// what the popup shows. No UI: tests drive it with a fake player data service.
#pragma once

#include <cstddef>

#include "screens/exp_level_model.h"

namespace plumbelle {

class PlayerDataAccess;

class ExpLevelController {
 public:
  static constexpr std::size_t kRewardPictures = 4;

  explicit ExpLevelController(PlayerDataAccess& playerData) : _playerData(playerData) {}

  // What the popup shows now.
  ExpLevelViewModel Present() const;

 private:
  PlayerDataAccess& _playerData;
};

}  // namespace plumbelle
