// OutOfEnergyPopup: opened when the player taps a source with no energy left. Once a day it offers a video
// worth 10 energy (the "ShowAd" panel); otherwise it says energy comes back by itself ("NoAd"). Below, the
// shop's energy refill for gems ("Refill"). It registers under screen::OutOfEnergy.
#pragma once

#include <functional>
#include <vector>

#include "economy/out_of_energy_offer.h"
#include "engine/gfx/geometry.h"
#include "engine/rx/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "screens/popup_screen.h"
#include "screens/screen_presenter.h"

namespace plumbelle {

class GameState;
class ScreenOpener;

class OutOfEnergyPopup {
 public:
  static constexpr const char* kName = "OutOfEnergyPopup";
  static constexpr double kFlightSeconds = 1.5;

  // The shop's refill: its gem price now, and buying it (the shop asks first); without `buy` no refill shows.
  struct EnergyRefill {
    std::function<int()> price;
    std::function<void()> buy;
  };

  // `energyPosObj` tells where the header's energy counter is on the canvas.
  OutOfEnergyPopup(ui::Node& parent, OutOfEnergyOffer& offer, ScreenOpener& opener, std::function<GameState&()> state,
                   std::function<Vec2()> energyPosObj, EnergyRefill refill = {});
  ~OutOfEnergyPopup();
  ScreenPresenter& Presenter() { return _popup.Presenter(); }

 private:
  // Each time the popup opens: the video panel while today's offer lasts, else the one without.
  void OnShow();
  void Reward();

  OutOfEnergyOffer& _offer;
  std::function<GameState&()> _state;
  std::function<Vec2()> energyPosObj;
  EnergyRefill _refill;
  PopupScreen _popup;
  ui::Node* showAd;
  ui::Node* noAd;
  ui::Button* watchAd;
  ui::Text* _refillText;
  ui::Button* _refillButton;
  ui::Text* _refillPrice;
  ui::Node* energiesToMove;
  Vec2 _flyStart;
  tween::TweenPtr _flight;
  rx::Subscription _registration;
};

}  // namespace plumbelle
