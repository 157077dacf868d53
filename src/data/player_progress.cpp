/*
 * Works out energy refills and level gains without reading a clock: the caller passes the time in
 * and has to apply the returned points and energy time itself.
 */
#include "data/player_progress.h"

#include <algorithm>

#include "core/game_settings.h"
#include "data/game_state.h"
#include "data/global_constant.h"

namespace plumbelle {

EnergyRefill CatchUpEnergy(int energy, std::int64_t energyTime, std::int64_t now) {
  if (energy >= GlobalConstant::maxEnergy) return {0, energyTime};
  const std::int64_t periods = std::max<std::int64_t>(0, (now - energyTime) / GlobalConstant::timeToRechargeEnergy);
  const int room = GlobalConstant::maxEnergy - energy;
  if (periods >= room) return {room, energyTime};  // full: the count starts when energy is next spent
  // The unfinished part of a period is kept: with periods of 100 s, 250 s away gives 2 points and
  // moves the energy time on by 200 s.
  return {static_cast<int>(periods), energyTime + periods * GlobalConstant::timeToRechargeEnergy};
}

EnergyRefill TickEnergy(int energy, std::int64_t energyTime, std::int64_t now) {
  if (energy >= GlobalConstant::maxEnergy || SecondsToNextEnergyPoint(energyTime, now) > 0) return {0, energyTime};
  return {1, now};
}

int SecondsToNextEnergyPoint(std::int64_t energyTime, std::int64_t now) {
  const std::int64_t left = GlobalConstant::timeToRechargeEnergy + energyTime - now;
  return static_cast<int>(std::max<std::int64_t>(left, 0));
}

void CheckNewLevelReached(GameState& state, const GameSettings& settings) {
  while (true) {
    const auto row = settings.FindLevelProgressInfo(state.level.Value());
    // Experience equal to the requirement is not enough, and a level without a row ends the climb.
    if (!row || state.exp.Value() <= row->exp_req) return;
    state.DecrementExp(row->exp_req);
    state.IncrementLevel();
  }
}

}  // namespace plumbelle
