// Sells the gem packs for real money: registers the shop table's store products, tells the shop when the
// store is ready and what each pack costs, starts a purchase and reports its outcome to the screen that
// listens. A purchase this run started is reported as revenue. It credits nothing itself; a paid purchase
// that arrives while no screen listens is kept with the store until a success listener takes it. With a
// ledger, a credited purchase is finished with the store only once the save holding its credit is durable.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_manager.h"
#include "core/settings_tables.h"
#include "data/preference_helper.h"
#include "data/purchase_ledger.h"
#include "economy/store_interface.h"
#include "engine/rx/reactive_property.h"

namespace plumbelle {

// The store's receipt text and the payload inside it; missing or unreadable parts stay empty.
struct Receipt {
  std::string Store;
  std::string TransactionID;
  std::string Payload;
  static Receipt Read(const std::string& text);
};
struct PayloadAndroid {
  std::string json;
  std::string signature;
  static PayloadAndroid Read(const std::string& text);
};

class Purchaser final : public IStoreListener {
 public:
  using SuccessHandler = std::function<void(const StorePurchase&)>;
  using ErrorHandler = std::function<void()>;

  // The store and the others must outlive the purchaser; the store calls back on later frames.
  Purchaser(IStore& store, AnalyticsManager& analytics, PreferenceHelper& preferences);
  ~Purchaser() override { *_alive = false; }
  Purchaser(const Purchaser&) = delete;
  Purchaser& operator=(const Purchaser&) = delete;

  // The saved state that holds credits (none: a purchase is finished with the store as soon as it is
  // credited). Must outlive the purchaser or be reset to null first.
  void SetLedger(IPurchaseLedger* ledger) { _ledger = ledger; }

  // Connects once with the shop table's store products (type iap). `onInitialized` runs when the store is
  // ready; a call after that is ignored, its action not run.
  void InitializePurchasing(const std::vector<ProductInfo>& productList, std::function<void()> onInitialized);
  bool IsInitialized() const { return _storeInitialized; }
  // Becomes true (with notification) when the store is ready; screens opened earlier wait for it.
  rx::ReactiveProperty<bool> Initialized{false};

  // Starts buying a store product. False, with the reason logged and no listener run, when the store is not
  // ready or the product is unknown or not for sale.
  bool BuyProductID(const std::string& productId);
  bool BuyConsumableProduct(const std::string& sku) { return BuyProductID(sku); }

  // Replaces the success and failure listeners (the last screen to call wins; empty functions mean none).
  // Purchases paid while nobody listened go to the new success listener at once and are then finished with
  // the store.
  void AddListeners(SuccessHandler onSuccessBuyProduct, ErrorHandler onError);

  // The store product for sale under this id, or null.
  const StoreProduct* getProductPrice(const std::string& sku) const;
  // The currency of the first product for sale, or "".
  std::string GetCurrencyCode() const;

  const std::vector<StoreProduct>& ConsumableProducts() const { return consumableProducts; }
  // True from a started purchase until its outcome.
  bool IsProcessingPurchase() const { return processBuyItem; }
  // Paid purchases waiting for a success listener.
  std::size_t WaitingPurchases() const { return _waitingForListener.size(); }

  // --- Store callbacks ------------------------------------------------------------------------------------
  void OnInitialized(const std::vector<StoreProduct>& products) override;
  void OnInitializeFailed(InitializationFailureReason reason) override;
  PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) override;
  void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) override;

 private:
  void TrackRevenue(const StorePurchase& purchase);
  void HandWaitingPurchases();
  // After the success listener credited it: Complete without a ledger, else Pending until the save is durable.
  PurchaseProcessingResult FinishOnceSaved(const StorePurchase& purchase);

  IStore& _store;
  AnalyticsManager& _analytics;
  PreferenceHelper& _preferences;
  bool _storeInitialized = false;
  std::vector<StoreProduct> consumableProducts;
  bool processBuyItem = false;
  SuccessHandler _onSuccessBuyProduct;
  ErrorHandler _onErrorBuyProduct;
  std::function<void()> _onInitialized;
  std::vector<ProductInfo> _productInfoList;
  bool _productListKnown = false;
  std::vector<StorePurchase> _waitingForListener;
  IPurchaseLedger* _ledger = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace plumbelle
