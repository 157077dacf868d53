// Purchaser: the store's listener and the shop's way to the store.
#include "economy/purchaser.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/json_reader.h"
#include "engine/log/log.h"

namespace plumbelle {

namespace {

// The text under `key` of a JSON object text, or "" when the text is no object or the value no text.
std::string TextField(const nlohmann::json& object, const char* key) {
  // A discarded document is no object either, so text that failed to parse ends here too and each
  // of its fields reads as "".
  if (!object.is_object()) return "";
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// Turns a failed read into a discarded value instead of an error, which lets the Read functions
// fill their fields without checking first.
nlohmann::json ParseQuietly(const std::string& text) {
  auto read = ReadJson<nlohmann::json>(text);
  return read ? std::move(*read.value) : nlohmann::json(nlohmann::json::value_t::discarded);
}

}  // namespace

// Fields fail one by one: {"Store":"A","TransactionID":5} gives Store "A", an empty TransactionID
// because 5 is no text, and an empty Payload.
Receipt Receipt::Read(const std::string& text) {
  const auto document = ParseQuietly(text);
  return {TextField(document, "Store"), TextField(document, "TransactionID"), TextField(document, "Payload")};
}

PayloadAndroid PayloadAndroid::Read(const std::string& text) {
  const auto document = ParseQuietly(text);
  return {TextField(document, "json"), TextField(document, "signature")};
}

Purchaser::Purchaser(IStore& store, AnalyticsManager& analytics, PreferenceHelper& preferences)
    : _store(store), _analytics(analytics), _preferences(preferences) {}

void Purchaser::InitializePurchasing(const std::vector<ProductInfo>& productList, std::function<void()> onInitialized) {
  _onInitialized = std::move(onInitialized);
  if (IsInitialized()) return;
  // The whole table is kept, not just the iap rows, because TrackRevenue later looks up the bought
  // product in it.
  _productInfoList = productList;
  _productListKnown = true;
  std::vector<StoreProductDefinition> definitions;
  for (const auto& product : productList) {
    if (product.GetProductType() == ProductType::iap) definitions.push_back({product.android_sku, product.price});
  }
  _store.Initialize(definitions, *this);
}

void Purchaser::OnInitialized(const std::vector<StoreProduct>& products) {
  _storeInitialized = true;
  // Refilled from scratch, so a repeated call leaves no duplicates. Products not available are
  // left out, which makes getProductPrice return null for them and ProcessPurchase refuse them.
  consumableProducts.clear();
  for (const auto& product : products) {
    if (product.AvailableToPurchase) consumableProducts.push_back(product);
  }
  // Runs after the list is filled, so the action and the observers of Initialized can already ask
  // for prices.
  if (_onInitialized) _onInitialized();
  Initialized.SetValueAndForceNotify(true);
}

void Purchaser::OnInitializeFailed(InitializationFailureReason reason) {
  log::Error(std::string("OnInitializeFailed InitializationFailureReason:") + InitializationFailureReasonName(reason));
}

bool Purchaser::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    log::Error("BuyProductID FAIL. Not initialized.");
    return false;
  }
  // Asks the store's own list for the availability, whereas prices and ProcessPurchase go by the
  // copy taken in OnInitialized.
  const auto& products = _store.Products();
  const auto it =
      std::find_if(products.begin(), products.end(), [&](const StoreProduct& p) { return p.ProductId == productId; });
  if (it == products.end() || !it->AvailableToPurchase) {
    log::Error("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return false;
  }
  // Set before the store is called, so the outcome finds it; ProcessPurchase reports revenue just
  // when it is set.
  processBuyItem = true;
  _store.InitiatePurchase(productId);
  return true;
}

void Purchaser::AddListeners(SuccessHandler onSuccessBuyProduct, ErrorHandler onError) {
  _onSuccessBuyProduct = std::move(onSuccessBuyProduct);
  _onErrorBuyProduct = std::move(onError);
  // Runs after both listeners are in place, since a waiting purchase may reach the new success
  // listener before this call returns.
  HandWaitingPurchases();
}

void Purchaser::HandWaitingPurchases() {
  // One at a time: a listener may replace the listeners while it runs.
  while (_onSuccessBuyProduct && !_waitingForListener.empty()) {
    // Copied and removed before the listener runs: a listener that calls AddListeners enters this
    // loop again, and a purchase still in the list would be credited twice.
    const StorePurchase purchase = _waitingForListener.front();
    _waitingForListener.erase(_waitingForListener.begin());
    // A copy, because replacing the listeners from inside the call would destroy the function that
    // is running.
    const SuccessHandler listener = _onSuccessBuyProduct;
    listener(purchase);
    // These purchases were answered with Pending earlier, so without a ledger the store must be
    // told explicitly; with one, the commit callback does it.
    if (FinishOnceSaved(purchase) == PurchaseProcessingResult::Complete) {
      _store.ConfirmPendingPurchase(purchase.TransactionId);
    }
  }
}

PurchaseProcessingResult Purchaser::FinishOnceSaved(const StorePurchase& purchase) {
  if (!_ledger) return PurchaseProcessingResult::Complete;
  // The commit may come after the purchaser is gone; its destruction expires this pointer, and the
  // callback then leaves the members alone.
  std::weak_ptr<bool> alive = _alive;
  _ledger->CommitCredit(purchase.TransactionId, [this, alive, id = purchase.TransactionId] {
    if (alive.expired()) return;
    log::Info("Purchase " + id + " is credited in a durable save; finished with the store");
    _store.ConfirmPendingPurchase(id);
  });
  return PurchaseProcessingResult::Pending;
}

PurchaseProcessingResult Purchaser::ProcessPurchase(const StorePurchase& purchase) {
  // Relies on the list filled by OnInitialized; before that it is empty and any purchase would be
  // refused.
  const bool forSale = std::any_of(consumableProducts.begin(), consumableProducts.end(),
                                   [&](const StoreProduct& p) { return p.ProductId == purchase.ProductId; });
  if (!forSale) {
    log::Error("ProcessPurchase: '" + purchase.ProductId + "' is not a product for sale; purchase finished as failed");
    processBuyItem = false;
    if (_onErrorBuyProduct) _onErrorBuyProduct();
    return PurchaseProcessingResult::Complete;
  }
  if (_ledger && _ledger->IsCredited(purchase.TransactionId)) {
    // Credited and saved before the store heard of it (the game stopped in between): finish it now.
    log::Info("Purchase " + purchase.TransactionId + " is credited in the saved game already; finished with the store");
    processBuyItem = false;
    return PurchaseProcessingResult::Complete;
  }
  // A purchase that arrives without one started in this run, such as one left over from an earlier
  // run, skips the revenue report but is still credited below.
  if (processBuyItem) {
    TrackRevenue(purchase);
    processBuyItem = false;
  }
  if (!_onSuccessBuyProduct) {
    // The player paid: keep it with the store (also across restarts) until a screen can credit it.
    log::Info("Purchase " + purchase.TransactionId + " of '" + purchase.ProductId +
              "' waits for a screen to credit it");
    // Revenue was handled above, so HandWaitingPurchases only credits and finishes it later.
    _waitingForListener.push_back(purchase);
    return PurchaseProcessingResult::Pending;
  }
  const SuccessHandler listener = _onSuccessBuyProduct;
  listener(purchase);
  // The listener must have credited the purchase by now, since this asks the ledger to commit that
  // credit.
  return FinishOnceSaved(purchase);
}

void Purchaser::OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) {
  if (_onErrorBuyProduct) _onErrorBuyProduct();
  log::Error("OnPurchaseFailed: FAIL. Product: '" + product.StoreSpecificId +
             "', PurchaseFailureReason: " + PurchaseFailureReasonName(reason));
}

const StoreProduct* Purchaser::getProductPrice(const std::string& sku) const {
  for (const auto& product : consumableProducts) {
    // Points into consumableProducts, so it is valid only until OnInitialized fills the list
    // again; don't keep it.
    if (product.ProductId == sku) return &product;
  }
  return nullptr;
}

std::string Purchaser::GetCurrencyCode() const {
  return consumableProducts.empty() ? "" : consumableProducts.front().IsoCurrencyCode;
}

void Purchaser::TrackRevenue(const StorePurchase& purchase) {
  // Leaves before the first-purchase flag is touched, so a debug purchase does not use it up.
  if (_analytics.IsDebug() || !_productListKnown) return;
  const bool inShopTable = std::any_of(_productInfoList.begin(), _productInfoList.end(),
                                       [&](const ProductInfo& p) { return p.android_sku == purchase.ProductId; });
  const StoreProduct* product = getProductPrice(purchase.ProductId);
  if (!inShopTable || !product) return;

  // Read before the flag is stored below, otherwise the first purchase would count as a repeated
  // one.
  const bool firstOnDevice = !_preferences.isUniquePU();
  if (firstOnDevice) _preferences.SaveUniquePU(true);
  // JSON text nested in JSON text: the receipt's Payload is a string that has to be parsed a
  // second time to reach json and signature. An unreadable receipt leaves both empty, and the
  // purchase is still reported.
  const PayloadAndroid payload = PayloadAndroid::Read(Receipt::Read(purchase.Receipt).Payload);
  _analytics.TrackPurchase({purchase.ProductId, purchase.TransactionId, product->LocalizedPrice,
                            product->IsoCurrencyCode, payload.json, payload.signature},
                           firstOnDevice);
}

}  // namespace plumbelle
