// The board's surroundings as fakes, for the board tests and the board benchmark: player data with a small
// settings record, a scene host that records sounds, order marks asked of a fixed list, rewarded videos, and
// catalogue chains.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/board_services.h"
#include "core/core_test_support.h"
#include "core/game_settings.h"
#include "data/game_state.h"
#include "economy/rewarded_ads.h"

namespace plumbelle::boardtest {

// Holds the state and settings in plain members that tests change directly, and counts the calls
// that ask for a save mark or a level check instead of acting on them.
class FakePlayerData final : public IBoardPlayerData {
 public:
  FakePlayerData() {
    state.gameBoard = std::make_shared<GameBoardState>();
    state.gameBoard->tableIds = BoardGrid(GameBoardState::kColumns, GameBoardState::kRows);
    state.extraData = std::make_shared<PlayerExtraData>();
    // Both lists are optional values, so they are created empty here and can be used without
    // asking first whether they exist.
    state.extraData->availableElementsPool.emplace();
    state.extraData->unlockedElementsList.emplace();
    state.level.SetValueSilently(1);
    state.energy.SetValueSilently(100);
  }
  rx::ReactiveProperty<bool>& IsDataReady() override { return ready; }
  GameState& GetCurrentState() override { return state; }
  GameSettings& GetCurrentGameSettings() override { return settings; }
  void SetDirty() override { ++dirtyMarks; }
  void CheckNewLevelReached() override { ++levelChecks; }
  // Builds names such as items/Fruits.3 from family and level. An empty result makes the view fall
  // back to the item's name and level.
  std::optional<std::string> TryGetItemSpriteByKey(ElementKey key, int level) const override {
    if (withoutPicture.count(key)) return std::nullopt;
    return "items/" + std::string(ToString(key)) + "." + std::to_string(level);
  }

  // Declared above settings, which keep a pointer to it. The test board hands the same object to
  // its merge core, so one script drives both.
  test::ScriptedRandom random;
  GameSettings settings{&random};
  GameState state;
  rx::ReactiveProperty<bool> ready{false};
  int dirtyMarks = 0;
  int levelChecks = 0;
  std::set<ElementKey> withoutPicture;
};

class FakeHost final : public IBoardHost {
 public:
  void ShowOutOfEnergyPopUp() override { ++outOfEnergyPopups; }
  // Spreads the targets along the top, 250 units apart: resource value 0 gives x 150, value 1
  // gives 400, value 2 gives 650. It never returns an empty result.
  std::optional<Vec2> HeaderTarget(Resource resource) override {
    const float x = 150.0f + 250.0f * static_cast<float>(resource);
    return Vec2{x, 90.0f};
  }
  void PlaySound(Audio key) override { sounds.push_back(key); }
  int Count(Audio key) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), key)); }

  int outOfEnergyPopups = 0;
  std::vector<Audio> sounds;
};

class TestRequirements final : public IItemRequirements {
 public:
  bool CheckRequirementMet(ElementKey key, int level) const override {
    for (const auto& [k, l] : wanted)
      if (k == key && l == level) return true;
    return false;
  }
  // What the order bookkeeping says when an order changed.
  void Changed() { _satisfiedRequirementsChanged.OnNext(true); }
  std::vector<std::pair<ElementKey, int>> wanted;
};

// Rewarded videos that are always ready; the test announces how each one ended.
class ScriptedAds final : public IRewardedAds {
 public:
  bool IsAdsReady() override { return true; }
  rx::ReactiveProperty<bool>& IsAdsReadyRP() override { return ready; }
  void ShowRewardedVideo() override { ++shows; }
  using IRewardedAds::ShowRewardedVideo;
  rx::Sink<RewardedVideoAdsState> OnAdsChangedState() override { return rx::Sink<RewardedVideoAdsState>(_states); }
  void SetUserConsent(bool) override {}
  bool HasUserConsent() const override { return true; }
  // How the last shown video ended.
  void Announce(RewardedVideoAdsState state) { _states.OnNext(state); }
  rx::ReactiveProperty<bool> ready{true};
  int shows = 0;

 private:
  rx::Signal<RewardedVideoAdsState> _states;
};

// Family at levels 1..maxLevel, ids "<prefix><level>".
inline void AddChain(GameSettings& settings, const std::string& prefix, ElementKey key, int maxLevel) {
  // Appends without looking for existing ids, so each prefix should be added once. A maxLevel
  // below 1 adds nothing.
  for (int level = 1; level <= maxLevel; ++level)
    settings.elementInfos.push_back(test::MakeInfo(prefix + std::to_string(level), key, level, maxLevel));
}

}  // namespace plumbelle::boardtest
