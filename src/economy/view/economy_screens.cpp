/*
 * Gathers the out-of-energy offer, its popup and the video screen in one object that the scene
 * holds by an untyped pointer.
 */
#include "economy/view/economy_screens.h"

#include "app/application.h"
#include "app/player_data_adapter.h"
#include "economy/out_of_energy_offer.h"
#include "economy/rewarded_ads_helper.h"
#include "economy/view/ads_video_screen.h"
#include "economy/view/out_of_energy_popup.h"
#include "screens/header_view.h"
#include "screens/main_screen_navigation_system.h"

namespace plumbelle {

namespace {

struct EconomyScreens {
  explicit EconomyScreens(GameSceneContext& c)
      : offer(c.app.RewardedAds(), c.app.Preferences(), c.app.Analytics()),
        outOfEnergy(c.screensRoot, offer, [&data = c.playerData]() -> GameState& { return data.GetCurrentState(); },
                    [&header = c.header] { return header.GetEnergyIconWorldPos(); }),
        video(c.sceneRoot, c.app.AdsProvider()),
        registration(c.screens.Register<screen::OutOfEnergy>(outOfEnergy.Presenter())) {}
  // Declared before the popup, which keeps a reference to it and calls Cancel in its destructor;
  // members are destroyed in reverse order.
  OutOfEnergyOffer offer;
  OutOfEnergyPopup outOfEnergy;
  AdsVideoScreen video;
  rx::Subscription registration;
};

}  // namespace

std::shared_ptr<void> BuildEconomyScreens(GameSceneContext& context) {
  // The shared pointer remembers the real type, so releasing it as void still runs the right
  // destructor.
  return std::make_shared<EconomyScreens>(context);
}

}  // namespace plumbelle
