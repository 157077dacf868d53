/*
 * Turns the player's level, experience and the level tables into the finished texts and numbers of
 * the popup, computed afresh on each call and with nothing stored.
 */
#include "screens/exp_level_controller.h"

#include "core/game_settings.h"
#include "data/game_state.h"
#include "data/picture_library.h"
#include "data/player_data_access.h"

namespace plumbelle {

std::string RewardAmountText(const ElementInfo& item) {
  const int amount = item.isConsumable ? item.GetReward() : 0;
  return amount > 0 ? "+" + std::to_string(amount) : "×1";
}

ExpLevelViewModel ExpLevelController::Present() const {
  const GameState& state = _playerData.GetCurrentState();
  const GameSettings& settings = _playerData.GetCurrentGameSettings();
  const int level = state.level.Value();
  const int exp = state.exp.Value();
  ExpLevelViewModel model;
  model.level = std::to_string(level);
  // With 12 points of 30 the bar gets 0.4 and the text "12/30". A missing table entry and a
  // requirement of zero both take the other branch, which also avoids dividing by zero.
  if (auto progress = settings.FindLevelProgressInfo(level); progress && progress->exp_req > 0) {
    model.progress = static_cast<float>(exp) / static_cast<float>(progress->exp_req);
    model.progressText = std::to_string(exp) + "/" + std::to_string(progress->exp_req);
  } else {
    // Beyond the last level of the table there is nothing left to earn.
    model.progress = 1.0f;
    model.progressText = "Top level";
  }
  if (const auto next = settings.FindRewardForLevel(level + 1)) {
    for (const auto& reward : *next) {
      // Null entries are skipped without using up a picture place. Sprite and amount are added
      // together, so one index means the same reward in both lists.
      if (model.rewardSprites.size() >= kRewardPictures) break;
      if (!reward) continue;
      model.rewardSprites.push_back(ItemSprite(reward->key, reward->GetLevel()));
      model.rewardAmounts.push_back(RewardAmountText(*reward));
    }
  }
  return model;
}

}  // namespace plumbelle
