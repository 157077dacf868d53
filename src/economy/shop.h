// The shop's logic: which product each tile sells, and what a tap on it does. Gem packs go through the store
// (the purchaser), energy costs gems at a price that rises with each purchase in a day, the energy chest costs
// gold once a day and the piggy bank is free once a day. Screens are reached through IShopScreens, so tests
// drive the shop without a runtime.
#pragma once

#include <functional>
#include <string>

#include "core/element_key.h"
#include "core/i18n.h"
#include "core/settings_tables.h"
#include "engine/rx/disposable.h"
#include "engine/rx/scheduler.h"

namespace plumbelle {

class GameState;
class DailyOffers;
class Purchaser;
struct StorePurchase;

// What the shop opens (the game scene's opener in the game, a recorder in tests).
class IShopScreens {
 public:
  virtual ~IShopScreens() = default;
  virtual void ShowLoading() = 0;
  virtual void HideLoading() = 0;
  virtual void ShowSimpleMessage(const std::string& message, float seconds) = 0;
  virtual void ShowConfirmation(const std::string& toShow, const std::string& amount, ElementKey type,
                                const std::string& title, std::function<void()> toCall) = 0;
  // `amount`: how many of `type` the purchase gave.
  virtual void ShowIAPSuccess(const std::string& toShow, const std::string& toMove, ElementKey type, int amount) = 0;
};

struct ShopPictures {
  std::string gemIcons[6];
  std::string gemToMove;  // the level-1 gem that flies to the header
  std::string energyIcon;
  std::string energyChest;
  std::string piggy;
};

class Shop {
 public:
  static constexpr int kEnergyForGems = 100;
  static constexpr const char* kPurchaseFailed = N_("The transaction could not be completed, please try again.");
  static constexpr const char* kNotEnoughGems = N_("Sorry not enough gems");
  static constexpr const char* kNotEnoughGold = N_("Sorry not enough gold");

  struct Services {
    Purchaser& purchaser;
    DailyOffers& preferences;
    rx::Scheduler& scheduler;
    IShopScreens& screens;
    std::function<GameState&()> state;
    std::function<std::vector<ProductInfo>&()> products;  // the settings' shop table
    std::function<void()> markForSaving;
  };

  Shop(Services services, ShopPictures pictures);
  ~Shop();
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;

  // The product a tile with this key sells, or null when the shop table has none; writes the key into it.
  ProductInfo* FindProduct(MarketProductKeys key);
  // A tap on a tile. `onSoldOut` runs when a once-a-day good was taken (the tile shows out of stock).
  void BuyProduct(ProductInfo& product, std::function<void()> onSoldOut = nullptr);
  // The store's price text of a gem pack ("undefined" while the store does not list it).
  std::string PriceText(const ProductInfo& product) const;
  // Listens for store purchases: purchases paid earlier and never credited arrive at once.
  void ListenToPurchases();

  int EnergyGemPrice() const;

 private:
  void BuyWithMoney(const ProductInfo& product);
  void OnPurchaseFailed();
  void ClaimReward(const StorePurchase& purchase);
  void BuyEnergyWithGems(ProductInfo& product);
  void BuyEnergyChest(const ProductInfo& product, std::function<void()> onSoldOut);
  void TakeFreePiggy(std::function<void()> onSoldOut);

  void ShowWaitingForStore();
  void HideWaitingForStore();
  void Credit(int gems);

  Services _s;
  ShopPictures _pictures;
  bool _waitingForStore = false;  // the loading screen is up for a purchase this shop started
};

}  // namespace plumbelle
