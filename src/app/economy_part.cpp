/*
 * Builds the shop, energy, store, settings, rating and debug screens of a game scene as one object
 * and wires them together with callbacks. The work sits in one long constructor: members are made
 * from the scene context and from members declared above them, so the order of declaration is also
 * the order of dependency. Game state and product settings are reached through lambdas that ask
 * the player data afresh on each call. When everything stands, the shop starts listening to
 * purchases. Destruction runs the other way round, so a popup goes before the controller it was
 * built from.
 */
#include "app/economy_part.h"

#include "app/application.h"
#include "app/player_data_adapter.h"
#include "app/scene_parts.h"
#include "core/game_settings.h"
#include "engine/runtime/runtime.h"
#include "economy/out_of_energy_offer.h"
#include "economy/purchaser.h"
#include "economy/shop.h"
#include "economy/view/shop_popup.h"
#include "economy/view/store_purchase_sheet.h"
#include "platform/store/sandbox_store.h"
#include "economy/rewarded_ads_helper.h"
#include "economy/view/ads_video_screen.h"
#include "economy/view/debug_panel.h"
#include "economy/view/out_of_energy_popup.h"
#include "data/global_constant.h"
#include "data/player_data.h"
#include "platform/prefs/file_preference_store.h"
#include "app/sound_manager.h"
#include "app/system_links.h"
#include "build_settings.h"
#include "platform/system/device.h"
#include "platform/system/review.h"
#include "screens/header_view.h"
#include "screens/settings_popup.h"
#include "screens/main_screen_navigation_system.h"

namespace plumbelle {

namespace {

// The shop reaches its popups through the scene's opener.
class SceneShopScreens final : public IShopScreens {
 public:
  explicit SceneShopScreens(MainScreenNavigationSystem& screens) : _screens(screens) {}
  void ShowLoading() override { _screens.ShowLoading(); }
  void HideLoading() override { _screens.HideLoading(); }
  void ShowSimpleMessage(const std::string& message, float seconds) override {
    _screens.ShowSimpleMessage(message, seconds);
  }
  void ShowConfirmation(const std::string& toShow, const std::string& amount, ElementKey type,
                        const std::string& title, std::function<void()> toCall) override {
    // The callback arrives by value and is moved on, which spares a copy of whatever it has
    // captured.
    _screens.ShowConfirmation(toShow, amount, type, title, std::move(toCall));
  }
  void ShowIAPSuccess(const std::string& toShow, const std::string& toMove, ElementKey type, int amount) override {
    _screens.ShowIAPSuccess(toShow, toMove, type, amount);
  }

 private:
  // Borrowed, so the scene's opener must outlive this adapter; the scene drops its economy part on
  // unload while the opener still exists.
  MainScreenNavigationSystem& _screens;
};

ShopPictures Pictures(PlayerDataAdapter& data) {
  ShopPictures pictures;
  // Six slots share four pictures: integer division gives 1, 1, 2, 3, 3, 4 for i = 0 to 5. The min
  // has no effect in that range; it keeps the number at 4 if the loop is ever made longer, as i =
  // 6 would give 5.
  for (int i = 0; i < 6; ++i) pictures.gemIcons[i] = "items/Gem." + std::to_string(std::min(4, 1 + i * 4 / 6));
  // The sprite lookup can come back empty, and then the icon's name takes its place, so the
  // picture that flies to the header has a name in both cases.
  pictures.gemToMove = data.TryGetItemSpriteByKey(ElementKey::Gem, 1).value_or("icons/gems");
  pictures.energyIcon = "icons/energy";
  pictures.energyChest = "items/EnergyChest.1";
  pictures.piggy = "items/PiggyBank.1";
  return pictures;
}

}  // namespace

// The members are built in the order they are declared at the bottom, whatever order the
// initializer list has. Moving a declaration can hand a constructor an object that does not exist
// yet.
struct EconomyPart::Screens {
  // The lambdas capture the player data, header and application by reference, not the context: the
  // context is a local of the scene's load and is gone by the time a button calls them.
  explicit Screens(GameSceneContext& c)
      : offer(c.app.RewardedAds(), c.app.Preferences().Dailies(), c.app.Analytics()),
        outOfEnergy(c.screensRoot, offer, c.screens,
                    [&data = c.playerData]() -> GameState& { return data.GetCurrentState(); },
                    [&header = c.header] { return header.GetEnergyIconWorldPos(); },
                    OutOfEnergyPopup::EnergyRefill{[this] { return shop.EnergyGemPrice(); },
                                                   [this] {
                                                     // The shop is declared after the out-of-energy
                                                     // popup, so both refill callbacks reach it through
                                                     // this and may run only once construction has passed
                                                     // it. The refill is bought as an ordinary shop
                                                     // product; if no such product is found, the tap does
                                                     // nothing.
                                                     if (ProductInfo* refill =
                                                             shop.FindProduct(MarketProductKeys::energy_with_gems))
                                                       shop.BuyProduct(*refill);
                                                   }}),
        shopScreens(c.screens),
        shop(Shop::Services{c.app.GetPurchaser(), c.app.Preferences().Dailies(), c.runtime.GetScheduler(), shopScreens,
                            [&data = c.playerData]() -> GameState& { return data.GetCurrentState(); },
                            [&data = c.playerData]() -> std::vector<ProductInfo>& {
                              // Returned by reference, so the shop works on the settings' own list
                              // and not on a copy.
                              return data.GetCurrentGameSettings().ProductInfos;
                            },
                            [&data = c.playerData] { data.SetDirty(); }},
             Pictures(c.playerData)),
        shopPopup(c.screensRoot, shop, c.screens, c.app.GetPurchaser(), c.app.Preferences().Dailies(), c.header.Root()),
        receiveIAP(c.screensRoot, c.screens, [&header = c.header] { return header.GetGemIconWorldPos(); },
                   [&header = c.header] { return header.GetEnergyIconWorldPos(); }),
        video(c.sceneRoot, c.app.AdsProvider()),
        purchaseSheet(c.sceneRoot, c.app.Store(),
                      [&data = c.playerData](const std::string& storeId) {
                        // Both store ids are compared, so one lookup serves either platform. The
                        // first match wins, and an id that no product carries gives an empty name.
                        for (const ProductInfo& product : data.GetCurrentGameSettings().ProductInfos)
                          if (product.android_sku == storeId || product.ios_sku == storeId) return product.name;
                        return std::string();
                      }),
        settings(SettingsServices{c.playerData, c.app.Preferences().Audio(), c.app.Urls(), c.app.Clipboard(),
                                  [&sound = c.sound](bool on) { sound.SetSoundEnabled(on); },
                                  [&sound = c.sound](bool on) { sound.SetMusicEnabled(on); }, PlatformName(),
                                  build::kVersion, c.app.CloudSave(),
                                  c.app.Languages().Offered(),
                                  [&app = c.app](const std::string& code) { app.ChooseLanguage(code); },
                                  [&app = c.app] { return app.LegalPageAddress(false); },
                                  [&app = c.app] { return app.LegalPageAddress(true); },
                                  [&app = c.app] { return app.ReducedMotion(); },
                                  [&app = c.app](bool reduced) { app.SetReducedMotion(reduced); }}),
        settingsPopup(c.screensRoot, settings, c.screens),
        review([&urls = c.app.Urls()] { return std::make_unique<ProjectPageReview>(urls, build::kProjectUrl); }),
        rateUs(c.playerData, c.app.Analytics(), review, c.app.Urls(), PlatformName(), build::kVersion),
        rateUsPopup(c.screensRoot, rateUs, c.screens, [&header = c.header] { return header.GetEnergyIconWorldPos(); }),
        debugPanel(c.sceneRoot, c.app.Options().debugPanel.value_or(GlobalConstant::isDebug), c.playerData,
                   c.runtime.GetScheduler(),
                   DebugPanelActions{[&app = c.app] { app.PreferenceStore().DeleteAll(); },
                                     [&app = c.app] { app.GetPlayerData().ClearSave(); },
                                     [&rt = c.runtime] { rt.Quit(); }}) {
    // Gem packs paid in an earlier run and never credited arrive now.
    shop.ListenToPurchases();
  }
  // Stands first because the out-of-energy popup is built from it.
  OutOfEnergyOffer offer;
  OutOfEnergyPopup outOfEnergy;
  SceneShopScreens shopScreens;
  // Needs the screens adapter above it, and the shop popup below needs the shop.
  Shop shop;
  ShopPopup shopPopup;
  ReceiveIAPPopup receiveIAP;
  // This screen, the purchase sheet and the debug panel hang from the scene's root and not from
  // the node the popups share, so they are added after that node and lie over the popups.
  AdsVideoScreen video;
  StorePurchaseSheet purchaseSheet;
  SettingsController settings;
  SettingsPopup settingsPopup;
  // The next three form a chain: the controller is built from this, and the popup from the
  // controller.
  StoreReview review;
  RateUsController rateUs;
  RateUsPopup rateUsPopup;
  // The application's debugPanel option decides its second argument; when the option is unset,
  // GlobalConstant::isDebug does.
  DebugPanel debugPanel;
};

EconomyPart::EconomyPart(GameSceneContext& context) : _screens(std::make_unique<Screens>(context)) {}
// Defaulted here and not in the header, because the unique_ptr can delete Screens only where that
// type is complete.
EconomyPart::~EconomyPart() = default;

}  // namespace plumbelle
