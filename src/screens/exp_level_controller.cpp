/*
 * Turns the player's level and experience, looked up in the level tables, into the popup's
 * ready-made texts, bar value and reward lists.
 */
#include "screens/exp_level_controller.h"

#include "core/game_settings.h"
#include "core/i18n.h"
#include "data/game_state.h"
#include "data/picture_library.h"
#include "data/player_data_access.h"

namespace plumbelle {

LevelRewards PresentLevelRewards(const GameSettings& settings, int level, std::size_t most) {
  LevelRewards rewards;
  const auto items = settings.FindRewardForLevel(level);
  if (!items) return rewards;
  for (const auto& item : *items) {
    // The limit counts pictures added, not entries visited, so a null entry takes no place: with
    // `most` 4, a list of A, null, B, C, D still gives four.
    if (rewards.sprites.size() >= most) break;
    if (!item) continue;
    rewards.sprites.push_back(ItemSprite(item->key, item->GetLevel()));
    rewards.amounts.push_back(ItemRewardText(item.get(), 1));
  }
  return rewards;
}

ExpLevelViewModel ExpLevelController::Present() const {
  const GameState& state = _playerData.GetCurrentState();
  const GameSettings& settings = _playerData.GetCurrentGameSettings();
  const int level = state.level.Value();
  const int exp = state.exp.Value();
  ExpLevelViewModel model;
  model.level = std::to_string(level);
  // Requiring exp_req above zero keeps the division defined; 12 points of 30 give 0.4 and "12/30".
  if (auto progress = settings.FindLevelProgressInfo(level); progress && progress->exp_req > 0) {
    model.progress = static_cast<float>(exp) / static_cast<float>(progress->exp_req);
    model.progressText = std::to_string(exp) + "/" + std::to_string(progress->exp_req);
  } else {
    // Beyond the last level of the table there is nothing left to earn.
    model.progress = 1.0f;
    model.progressText = _("Top level");
  }
  // At level 3 these are the rewards of level 4; a level without an entry gives empty lists.
  model.rewards = PresentLevelRewards(settings, level + 1, kRewardPictures);
  return model;
}

}  // namespace plumbelle
