// HeaderView: the strip at the top of the game scene — level with its experience bar, and the energy, gold
// and gem counters with the countdown to the next energy point. It mirrors the game state's observable
// values once the data is ready. The bar opens the experience-level popup, the counters the shop, and the
// board asks it where its icons are (flight targets, canvas units).
#pragma once

#include <array>
#include <cstdint>

#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace plumbelle {

class PlayerDataAccess;
class MainScreenNavigationSystem;

class HeaderView {
 public:
  static constexpr const char* kName = "Header";
  static constexpr std::int32_t kNoExpTarget = 2147483647;

  explicit HeaderView(ui::Node& parent);
  ~HeaderView();
  HeaderView(const HeaderView&) = delete;
  HeaderView& operator=(const HeaderView&) = delete;

  void Construct(PlayerDataAccess& playerData, MainScreenNavigationSystem& mainScreenNavigationSystem,
                 rx::ReactiveProperty<int>& energyCountdown);

  Vec2 GetEnergyIconWorldPos() const;
  Vec2 GetGemIconWorldPos() const;
  Vec2 GetGoldIconWorldPos() const;
  Vec2 GetExpIconWorldPos() const;

  void GetNextExpTarget();
  void ConfigureView();
  void ConfigureTimerText();

  ui::Node& Root() const { return *_root; }
  std::int32_t ExpTarget() const { return _expTarget; }

 private:
  void RefreshExpBar();

  ui::Image* _root;
  ui::Text* levelText;
  ui::Slider* expValue;
  ui::Text* expText;  // "5 / 8" on the bar
  ui::Button* expButton;
  ui::Text* energyValue;
  ui::Text* goldValue;
  ui::Text* gemValue;
  ui::Text* ticketsTimerText;
  ui::Image* ticketsTimerPlate;
  ui::Image* expIcon;
  ui::Image* EnergyIcon;
  ui::Image* goldIcon;
  ui::Image* GemIcon;
  std::array<ui::Button*, 3> plusButtons{};  // the "+" on the energy, gold and gem counters
  std::int32_t _expTarget = 8;
  PlayerDataAccess* _playerData = nullptr;
  MainScreenNavigationSystem* _mainScreenNavigationSystem = nullptr;
  rx::ReactiveProperty<int>* _energyCountdown = nullptr;  // seconds to the next energy point
  rx::CompositeDisposable _subscriptions;
  rx::CompositeDisposable _dataReady;
};

}  // namespace plumbelle
