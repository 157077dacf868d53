// The player data service as the shell and the board see it: the data-ready flag as an observable value and
// the current state by reference (an empty state stands in until the login delivered one).
#pragma once

#include <optional>
#include <string>

#include "data/player_data_access.h"
#include "board/board_services.h"
#include "data/player_data.h"

namespace plumbelle {

class PlayerDataAdapter final : public PlayerDataAccess, public IBoardPlayerData {
 public:
  explicit PlayerDataAdapter(PlayerData& playerData);
  ~PlayerDataAdapter() override;

  rx::ReactiveProperty<bool>& IsDataReady() override { return _ready; }
  GameState& GetCurrentState() override;
  GameSettings& GetCurrentGameSettings() override { return _playerData.GetCurrentGameSettings(); }
  void CalculateEmittedEnergy() override { _playerData.CalculateEmittedEnergy(); }
  void SaveCurrentData() override { _playerData.SaveCurrentData(); }
  std::string CustomId() const override { return _playerData.CustomId(); }
  std::string PlayerId() const override { return _playerData.PlayerId(); }
  rx::ReactiveProperty<std::string>* StartupProblem() override { return &_playerData.StartupProblem(); }
  void SetDirty() override { _playerData.SetDirty(); }
  void CheckNewLevelReached() override { _playerData.CheckNewLevelReached(); }
  std::optional<std::string> TryGetItemSpriteByKey(ElementKey key, int level) const override;

  PlayerData& Service() { return _playerData; }

 private:
  PlayerData& _playerData;
  rx::ReactiveProperty<bool> _ready{false};
  GameState _placeholder;
  rx::Disposable _subscription;
};

}  // namespace plumbelle
