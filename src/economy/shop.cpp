/*
 * Carries out what a tap on a shop tile buys. FindProduct maps a tile's key to its entry in the
 * shop table, and BuyProduct sends that entry down one of four paths by its type. A money purchase
 * ends later, when the purchaser calls ClaimReward or OnPurchaseFailed; the other paths open a
 * confirmation screen and change the balances only in its callback. These callbacks capture the
 * shop, so it must still exist when one of them runs.
 */
#include "economy/shop.h"

#include <algorithm>
#include <utility>

#include "core/i18n.h"
#include "data/game_state.h"
#include "data/global_constant.h"
#include "data/daily_offers.h"
#include "economy/purchaser.h"
#include "engine/log/log.h"

namespace plumbelle {

Shop::Shop(Services services, ShopPictures pictures) : _s(std::move(services)), _pictures(std::move(pictures)) {}

Shop::~Shop() {
  // The purchaser outlives the shop: nobody listens any more, paid purchases wait for the next shop.
  _s.purchaser.AddListeners(nullptr, nullptr);
}

void Shop::Credit(int gems) {
  _s.state().IncrementGemsCash(gems);
  if (_s.markForSaving) _s.markForSaving();
}

ProductInfo* Shop::FindProduct(MarketProductKeys key) {
  const std::string sku(GlobalConstant::GetSkuForProduct(key));
  auto& products = _s.products();
  const auto match = [&](const ProductInfo& p) {
    // Three keys stand for a product type instead of a store id, so "gold" finds the first product
    // whose type is "gold". The empty check below keeps a key without an id from matching products
    // whose android_sku is empty as well.
    if (sku == "gems" || sku == "gold" || sku == "free") return p.type == sku;
    return !sku.empty() && p.android_sku == sku;
  };
  const auto it = std::find_if(products.begin(), products.end(), match);
  if (it == products.end()) {
    log::Error("The shop table has no product for the tile " + std::string(kMarketProductKeysNames[static_cast<std::size_t>(key)]));
    return nullptr;
  }
  // ClaimReward reads this key later to choose the gem picture. The returned pointer leads into
  // the table's vector, so it holds only until that vector is resized or replaced.
  it->key = key;
  return &*it;
}

// Rises by 10 with each purchase counted: 10 gems after none, 40 after three.
int Shop::EnergyGemPrice() const { return _s.preferences.GetGemBuys() * 10 + 10; }

// The sold-out callback is passed on only for the once-a-day goods; packs for money and energy for
// gems can be bought again, so it is dropped for them.
void Shop::BuyProduct(ProductInfo& product, std::function<void()> onSoldOut) {
  switch (product.GetProductType()) {
    case ProductType::iap: return BuyWithMoney(product);
    case ProductType::free: return TakeFreePiggy(std::move(onSoldOut));
    case ProductType::gold: return BuyEnergyChest(product, std::move(onSoldOut));
    case ProductType::gems: return BuyEnergyWithGems(product);
  }
  log::Error("The shop cannot sell a product of type '" + product.type + "'");
}

std::string Shop::PriceText(const ProductInfo& product) const {
  const StoreProduct* listed = _s.purchaser.getProductPrice(product.android_sku);
  return listed ? listed->LocalizedPriceString : "undefined";
}

void Shop::ListenToPurchases() {
  _s.purchaser.AddListeners([this](const StorePurchase& purchase) { ClaimReward(purchase); },
                            [this] { OnPurchaseFailed(); });
}

void Shop::ShowWaitingForStore() {
  _s.screens.ShowLoading();
  _waitingForStore = true;
}

void Shop::HideWaitingForStore() {
  // A purchase the store delivers by itself (one paid in an earlier run) was never waited for.
  if (!std::exchange(_waitingForStore, false)) return;
  _s.screens.HideLoading();
}

void Shop::BuyWithMoney(const ProductInfo& product) {
  // Shown before the checks, so that the failure path always finds the flag set and closes the
  // loading screen itself.
  ShowWaitingForStore();
  if (!_s.purchaser.IsInitialized() || !_s.purchaser.getProductPrice(product.android_sku)) {
    OnPurchaseFailed();
    return;
  }
  // The listeners go in before the purchase starts, so that its outcome cannot arrive unheard.
  ListenToPurchases();
  if (!_s.purchaser.BuyProductID(product.android_sku)) OnPurchaseFailed();
}

void Shop::OnPurchaseFailed() {
  HideWaitingForStore();
  _s.screens.ShowSimpleMessage(_(kPurchaseFailed), 3.0f);
}

void Shop::ClaimReward(const StorePurchase& purchase) {
  HideWaitingForStore();
  const auto& products = _s.products();
  const auto it = std::find_if(products.begin(), products.end(),
                               [&](const ProductInfo& p) { return p.android_sku == purchase.ProductId; });
  if (it == products.end()) {
    log::Error("A purchase of '" + purchase.ProductId + "' matches no gem pack; nothing credited");
    return;
  }
  const int key = static_cast<int>(it->key);
  // There are six pictures. A key outside 0 to 5 falls back to the first one, so an odd key never
  // stops the credit.
  const std::string& picture = _pictures.gemIcons[key >= 0 && key < 6 ? key : 0];
  _s.screens.ShowIAPSuccess(picture, _pictures.gemToMove, ElementKey::Gem, it->gem_income);
  // Credited at once, not when the picture reaches the header: the purchaser saves the credit before the
  // store forgets the purchase.
  Credit(it->gem_income);
}

void Shop::BuyEnergyWithGems(ProductInfo& product) {
  // Fixed here and captured below, so the player pays the price the confirmation showed. The
  // product is captured by reference and must stay in its place in the table until the answer.
  const int price = EnergyGemPrice();
  if (_s.state().gems.Value() < price) {
    _s.screens.ShowSimpleMessage(_(kNotEnoughGems), 1.5f);
    return;
  }
  _s.screens.ShowConfirmation(_pictures.energyIcon, std::to_string(price), ElementKey::Energy, P_("resource", "Energy"),
                              [this, &product, price] {
                                _s.preferences.SaveGemBuys();
                                _s.state().DecrementGems(price);
                                // Read after SaveGemBuys, so the table gets the price of the next
                                // purchase: 20 after a first one at 10.
                                product.price = EnergyGemPrice();
                                _s.state().IncrementEnergy(kEnergyForGems);
                              });
}

void Shop::BuyEnergyChest(const ProductInfo& product, std::function<void()> onSoldOut) {
  if (!_s.preferences.GetEnergyChest()) return;
  // Cuts off a fraction just as the tile's price text does, so the amount shown and the amount
  // charged agree.
  const int price = static_cast<int>(product.price);
  if (_s.state().gold.Value() < price) {
    _s.screens.ShowSimpleMessage(_(kNotEnoughGold), 1.5f);
    return;
  }
  _s.screens.ShowConfirmation(_pictures.energyChest, std::to_string(price), ElementKey::EnergyChest, _("Energy Chest"),
                              [this, price, onSoldOut = std::move(onSoldOut)] {
                                // The day's chest is used up here and not at the tap, so a
                                // confirmation that never runs this callback leaves the offer
                                // open.
                                _s.preferences.SaveEnergyChest();
                                _s.state().DecrementGold(price);
                                _s.state().EnqueueAvailableElement("energy_box", "energy_explevel_5");
                                if (_s.markForSaving) _s.markForSaving();
                                if (onSoldOut) onSoldOut();
                              });
}

void Shop::TakeFreePiggy(std::function<void()> onSoldOut) {
  if (!_s.preferences.GetPiggy()) return;
  _s.screens.ShowConfirmation(_pictures.piggy, P_("price", "Free"), ElementKey::PiggyBank, _("Piggy Bank"),
                              [this, onSoldOut = std::move(onSoldOut)] {
                                _s.preferences.SavePiggy();
                                _s.state().EnqueueAvailableElement("piggy_bank_1", "piggy_bank");
                                if (_s.markForSaving) _s.markForSaving();
                                if (onSoldOut) onSoldOut();
                              });
}

}  // namespace plumbelle
