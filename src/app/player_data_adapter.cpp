/*
 * Forwards the player data service to the shell and the board, and mirrors its ready signal into a
 * property they can observe.
 */
#include "app/player_data_adapter.h"

namespace plumbelle {

PlayerDataAdapter::PlayerDataAdapter(PlayerData& playerData) : _playerData(playerData) {
  _subscription = _playerData.SubscribeDataReady([this](bool ready) { _ready = ready; });
}

PlayerDataAdapter::~PlayerDataAdapter() { _subscription.Dispose(); }

GameState& PlayerDataAdapter::GetCurrentState() {
  // Don't keep this reference across login: the placeholder is a separate object, so nothing
  // written to it reaches the service.
  auto state = _playerData.GetCurrentState();
  return state ? *state : _placeholder;
}

std::optional<std::string> PlayerDataAdapter::TryGetItemSpriteByKey(ElementKey key, int level) const {
  auto picture = _playerData.TryGetItemSpriteByKey(key, level);
  if (!picture) return std::nullopt;
  return picture->name;
}

}  // namespace plumbelle
