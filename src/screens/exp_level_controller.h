// The experience-level popup's logic: reads the player's level and experience and the level tables, and says
// what the popup shows. No UI: tests drive it with a fake player data service.
#pragma once

#include <cstddef>
#include <string>

#include "screens/exp_level_model.h"

namespace plumbelle {

class PlayerDataAccess;
class ElementInfo;

// What a reward is worth, as its picture says it: "+12" for a collectable (energy, gold, gems, experience),
// "×1" for any other item.
std::string RewardAmountText(const ElementInfo& item);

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
