// The shop screen: three daily offers (energy for gems at the day's rising price, the energy chest for gold,
// the free piggy bank) with the time left until they reset, and six gem packs sold through the store. The
// header is drawn above the shop while it is open. ReceiveIAPPopup shows a gem pack that arrived. Both
// register under their keys (screen::Shop, screen::PurchaseReceived).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "economy/shop.h"
#include "engine/gfx/geometry.h"
#include "engine/rx/disposable.h"
#include "engine/rx/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "screens/popup_screen.h"
#include "screens/scene_screens.h"
#include "screens/screen_presenter.h"

namespace plumbelle {

class Purchaser;
class DailyOffers;
class ScreenOpener;
class ShopPopup;

// One product tile: its picture, name and price button ("Buy").
class ProductButton {
 public:
  ProductButton(ui::Node& parent, MarketProductKeys key, Vec2 position, Vec2 size);
  // Finds the tile's product; false when the shop table has none (the tile then stays disabled).
  bool Construct(ShopPopup& shop, Shop& logic, DailyOffers& preferences);
  void ToggleInOutStock();
  void SetInStock(bool inStock);
  void SetText(const std::string& text) {
    if (buttonText) buttonText->SetText(text);
  }

  MarketProductKeys productKey;
  ui::Button* _button = nullptr;
  ui::Text* buttonText = nullptr;
  ui::Text* title = nullptr;
  ui::Text* amount = nullptr;  // what a gem pack gives, "30 gems"
  ui::Image* buttonImage = nullptr;
  ui::Node* inStockCanvas = nullptr;
  ui::Node* outOfStockCanvas = nullptr;
  ProductInfo* _productInfo = nullptr;
  rx::CompositeDisposable _subscriptions;
};

// Puts a once-a-day tile back in stock at the daily reset and whenever the shop opens after it.
class ResetShopCanvases {
 public:
  ResetShopCanvases(ProductButton& tile, DailyOffers& preferences, bool isPiggy);
  void OnEnable();
  void OnDisable() { _listening.Clear(); }
  void OnReset();

 private:
  bool Available() const;
  ProductButton& _tile;
  DailyOffers& _preferences;
  bool isPiggy;
  rx::CompositeDisposable _listening;
};

class ShopPopup {
 public:
  static constexpr const char* kName = "ShopPopup";

  ShopPopup(ui::Node& parent, Shop& shop, ScreenOpener& opener, Purchaser& purchaser, DailyOffers& preferences,
            ui::Node& headerCanvas);
  ~ShopPopup();
  ScreenPresenter& Presenter() { return _popup.Presenter(); }

  void RegisterButton(ProductButton& button);
  void SetPriceText(ProductButton& button);

 private:
  void ShowTimeLeft(int elapsedSeconds);

  Shop& _shop;
  Purchaser& _purchaser;
  PopupScreen _popup;
  ui::Node& headerCanvas;
  std::vector<std::unique_ptr<ProductButton>> _tiles;
  std::vector<std::unique_ptr<ResetShopCanvases>> _resets;
  std::map<ProductButton*, bool> productButtons;
  ui::Image* dailyTimerFill;
  ui::Text* dailyText;
  rx::CompositeDisposable _dailyCompDisposable;
  rx::Subscription _registration;
};

// "Success!": the gem pack bought, with its gem flying to the header's counter.
class ReceiveIAPPopup {
 public:
  static constexpr const char* kName = "ReceiveIAPPopup";
  static constexpr double kFlightSeconds = 0.7;
  ReceiveIAPPopup(ui::Node& parent, ScreenOpener& opener, std::function<Vec2()> gemsPosition,
                  std::function<Vec2()> energyPosition);
  ScreenPresenter& Presenter() { return _popup.Presenter(); }

 private:
  void OnShow(const IAPModel& model);

  PopupScreen _popup;
  ui::Image* itemShown;
  ui::Image* itemToMove;
  ui::Text* title;
  std::function<Vec2()> gemsPosition;
  std::function<Vec2()> energyPosition;
  Vec2 _flyStart;
  tween::TweenPtr _flight;
  rx::Subscription _registration;
};

}  // namespace plumbelle
