// What the shell (loading screen, header, popups, main scene controller, sound) needs of the player data
// service: the data-ready flag, the current state and settings, the energy credit, saving and the player's id.
// The player data service is adapted to it in the composition root; tests hand in a small fake.
#pragma once

#include <string>

#include "engine/rx/reactive_property.h"

namespace plumbelle {

class GameState;
class GameSettings;

class PlayerDataAccess {
 public:
  virtual ~PlayerDataAccess() = default;
  virtual rx::ReactiveProperty<bool>& IsDataReady() = 0;
  virtual GameState& GetCurrentState() = 0;
  virtual GameSettings& GetCurrentGameSettings() = 0;
  // Credits the energy refilled while the game was away.
  virtual void CalculateEmittedEnergy() = 0;
  // Saves now (nothing before the tutorial is over).
  virtual void SaveCurrentData() = 0;
  virtual std::string CustomId() const = 0;
  // The id the backend gave the player at login (support asks for it); "" before the login.
  virtual std::string PlayerId() const { return {}; }
  // What holds the start-up up, as a short text for the loading screen ("" while nothing does); none when
  // the service has no such notion.
  virtual rx::ReactiveProperty<std::string>* StartupProblem() { return nullptr; }
};

}  // namespace plumbelle
