// The loading screen: counts to 100 % over 1.3 s, stays at least 1.6 s, then waits for the player data; once
// the data is ready it asks for the terms consent on the first start and loads the game scene.
#pragma once

#include <functional>

#include "engine/rx/disposable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace plumbelle {

class PlayerDataAccess;
class ConsentDialog;

class LoadingScreen final : public ui::Component {
 public:
  static constexpr double kCountSeconds = 1.3;
  static constexpr double kMinimumSeconds = 1.6;
  // The backdrops, upright and wide: the first frame shows one of them.
  static constexpr const char* kBackdrop = "backgrounds/loading";
  static constexpr const char* kWideBackdrop = "backgrounds/loading_wide";

  ~LoadingScreen() override {
    _subscription.Dispose();
    _problemSubscription.Dispose();
  }

  // `loadGame` loads the game scene; `onConsentGiven` tells the ads mediation that the player agreed.
  void Construct(PlayerDataAccess& playerData, ConsentDialog* consent, std::function<void()> loadGame,
                 std::function<void()> onConsentGiven = nullptr);

  ui::Node* progressCard = nullptr;  // the bar and its percentage
  ui::Slider* slider = nullptr;      // 0 .. 10
  ui::Text* _number = nullptr;
  // What holds the start-up up (a locked or damaged save, missing content), shown while it lasts.
  ui::Node* problemCard = nullptr;
  ui::Text* problemText = nullptr;
  double t = 0.0;
  bool IsWaitingForData() const { return _waiting; }

 protected:
  void Update(double dt) override;
  void OnDestroy() override {
    _subscription.Dispose();
    _problemSubscription.Dispose();
  }

 private:
  void OnDataReady();
  void ShowProblem(const std::string& text);

  PlayerDataAccess* _playerData = nullptr;
  ConsentDialog* _consent = nullptr;
  std::function<void()> _loadGame;
  std::function<void()> _onConsentGiven;
  bool _waiting = false;
  bool _leaving = false;
  rx::Disposable _subscription;
  rx::Disposable _problemSubscription;
};

// Builds the loading scene's picture, title, bar, percentage and (hidden) problem card under `root`; returns
// the screen component.
LoadingScreen& BuildLoadingScreen(ui::Node& root);

}  // namespace plumbelle
