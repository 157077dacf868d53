// The player's own progress rules, shared by the game and the story bot: energy that comes back by itself
// (one point every GlobalConstant::timeToRechargeEnergy seconds up to GlobalConstant::maxEnergy, counted from
// the energy time, the moment the count last started) and levels gained from experience.
#pragma once

#include <cstdint>

namespace plumbelle {

class GameState;
class GameSettings;

// A negative energy is no value play makes: logged as damaged and counted as 0.
std::int32_t SoundEnergy(std::int32_t energy);

struct EnergyRefill {
  int points = 0;               // to credit now
  std::int64_t energyTime = 0;  // where the count starts from afterwards
};

// Time away (start-up, coming back): a point for every whole period since the energy time, up to full. At or
// above full nothing is credited and the energy time stays. A clock set back credits nothing. An energy time
// outside a 32-bit count of seconds is damaged: logged, and the count starts from now.
EnergyRefill CatchUpEnergy(int energy, std::int64_t energyTime, std::int64_t now);
// While playing, once a second: below full, a point once a whole period has passed; the count starts again
// from now.
EnergyRefill TickEnergy(int energy, std::int64_t energyTime, std::int64_t now);
int SecondsToNextEnergyPoint(std::int64_t energyTime, std::int64_t now);

// Whether a saved game was played past the tutorial: its story is past the first orders, or the player rose a
// level (a save is written only once the tutorial is over, but for a new game's first state).
bool PlayedPastTheTutorial(const GameState& state);

// Levels rise while the experience exceeds what the current level asks for; each level spends its share.
void CheckNewLevelReached(GameState& state, const GameSettings& settings);

}  // namespace plumbelle
