/*
 * Works out energy refills and level gains from the values passed in. The energy functions keep no
 * state: they return the points to credit and the energy time the caller has to store with them.
 * Damaged energies and times are replaced through SoundEnergy and SoundTime before any arithmetic.
 * CatchUpEnergy pays for a whole absence at once, TickEnergy one point at a time, and only
 * CheckNewLevelReached changes the game state.
 */
#include "data/player_progress.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/game_settings.h"
#include "data/game_state.h"
#include "data/global_constant.h"
#include "engine/log/log.h"
#include "tasks/task_game_state.h"

namespace plumbelle {

namespace {

// Time stamps are whole seconds of a 32-bit count; an energy time outside that (or a clock reading outside
// it) was never written by play. It is logged and counted from now, so the arithmetic below cannot overflow.
constexpr std::int64_t kLatestTime = std::numeric_limits<std::int32_t>::max();

std::int64_t SoundTime(std::int64_t time, const char* what, std::int64_t fallback) {
  if (time >= 0 && time <= kLatestTime) return time;
  log::Warning(std::string("The ") + what + " " + std::to_string(time) + " is out of range (damaged); counted as " +
               std::to_string(fallback));
  return fallback;
}

}  // namespace

std::int32_t SoundEnergy(std::int32_t energy) {
  if (energy >= 0) return energy;
  log::Warning("A saved energy of " + std::to_string(energy) + " is out of range (damaged); counted as 0");
  return 0;
}

EnergyRefill CatchUpEnergy(int energy, std::int64_t energyTime, std::int64_t now) {
  energy = SoundEnergy(energy);
  now = SoundTime(now, "clock reading", kLatestTime);
  // The clock is checked first because it is the fallback here: a damaged energy time becomes now,
  // so no period has passed and nothing is credited.
  energyTime = SoundTime(energyTime, "energy time", now);
  if (energy >= GlobalConstant::maxEnergy) return {0, energyTime};
  const std::int64_t periods = std::max<std::int64_t>(0, (now - energyTime) / GlobalConstant::timeToRechargeEnergy);
  const int room = GlobalConstant::maxEnergy - energy;
  if (periods >= room) return {room, energyTime};  // full: the count starts when energy is next spent
  // Advancing by whole periods keeps the one already begun. With a period of 100 s, an energy time
  // of 1000 and now at 1250, two points are credited and the count goes on from 1200.
  return {static_cast<int>(periods), energyTime + periods * GlobalConstant::timeToRechargeEnergy};
}

EnergyRefill TickEnergy(int energy, std::int64_t energyTime, std::int64_t now) {
  energy = SoundEnergy(energy);
  if (energy >= GlobalConstant::maxEnergy || SecondsToNextEnergyPoint(energyTime, now) > 0) return {0, energyTime};
  return {1, now};
}

int SecondsToNextEnergyPoint(std::int64_t energyTime, std::int64_t now) {
  now = SoundTime(now, "clock reading", kLatestTime);
  energyTime = SoundTime(energyTime, "energy time", now);
  const std::int64_t left = GlobalConstant::timeToRechargeEnergy + energyTime - now;
  return static_cast<int>(std::max<std::int64_t>(left, 0));
}

bool PlayedPastTheTutorial(const GameState& state) {
  const TaskGameState* story = state.taskGameState.get();
  const bool pastFirstOrders = story && (story->currentDay.id != "1" || story->currentCompleted > 0 ||
                                         !story->currentCompletedTasks.empty());
  return pastFirstOrders || state.level.Value() > 1;
}

void CheckNewLevelReached(GameState& state, const GameSettings& settings) {
  while (true) {
    const auto row = settings.FindLevelProgressInfo(state.level.Value());
    // Experience equal to the requirement does not raise the level, and a level without a row ends
    // the loop. From 250 experience with requirements of 100 and then 150, one level is gained and
    // 150 stays.
    if (!row || state.exp.Value() <= row->exp_req) return;
    state.DecrementExp(row->exp_req);
    state.IncrementLevel();
  }
}

}  // namespace plumbelle
