// The experience-level popup's logic: reads the player's level and experience and the level tables, and says
// what the popup shows. No UI: tests drive it with a fake player data service.
#pragma once

#include <cstddef>
#include <string>

#include "screens/exp_level_model.h"

namespace plumbelle {

class PlayerDataAccess;
class GameSettings;

// The rewards of `level` (at most `most` pictures, unknown entries skipped), each with what it is worth:
// "+12" for a collectable (energy, gold, gems, experience), "×1" for any other item.
LevelRewards PresentLevelRewards(const GameSettings& settings, int level, std::size_t most);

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
