// The in-app store as the game sees it: products with prices in the player's currency and the purchase flow.
// The game's purchaser is the store's listener; every listener call comes on a later frame, on the main
// thread. Store back ends (the sandbox store, a real payment provider) implement IStore.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plumbelle {

// What the game offers: a product id (the shop table's android_sku) and its price in the store's currency.
struct StoreProductDefinition {
  std::string ProductId;
  double Price = 0;
};

struct StoreProduct {
  std::string ProductId;
  std::string StoreSpecificId;
  bool AvailableToPurchase = false;
  std::string LocalizedPriceString;  // "$1.99"
  double LocalizedPrice = 0;
  std::string IsoCurrencyCode;  // "USD"
};

struct StorePurchase {
  std::string ProductId;
  std::string TransactionId;
  // JSON text {"Store": …, "TransactionID": …, "Payload": "<JSON text with \"json\" and \"signature\">"}.
  std::string Receipt;
  std::int64_t PurchaseTimeUtc = 0;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
  PurchasingUnavailable,    // the store is not initialised
  ExistingPurchasePending,  // another purchase is still waiting for the player's answer
  ProductUnavailable,       // unknown product, or not for sale
  UserCancelled,
  PaymentDeclined,
  Unknown,
};
// Complete: the store may forget the purchase. Pending: keep it (and deliver it again at the next start)
// until ConfirmPendingPurchase.
enum class PurchaseProcessingResult { Complete, Pending };

const char* InitializationFailureReasonName(InitializationFailureReason reason);
const char* PurchaseFailureReasonName(PurchaseFailureReason reason);

class IStoreListener {
 public:
  virtual ~IStoreListener() = default;
  virtual void OnInitialized(const std::vector<StoreProduct>& products) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  // A paid purchase: one this run started, or one left unfinished earlier (delivered after OnInitialized).
  virtual PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) = 0;
  virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
};

class IStore {
 public:
  virtual ~IStore() = default;
  // Connects with these products; the listener must outlive the store. A second call is ignored.
  virtual void Initialize(const std::vector<StoreProductDefinition>& products, IStoreListener& listener) = 0;
  virtual bool IsInitialized() const = 0;
  virtual const std::vector<StoreProduct>& Products() const = 0;
  // Starts buying a product; the outcome comes through the listener.
  virtual void InitiatePurchase(const std::string& productId) = 0;
  // Finishes a purchase the listener answered Pending for.
  virtual void ConfirmPendingPurchase(const std::string& transactionId) = 0;
  // Paid purchases not yet finished, oldest first.
  virtual std::vector<StorePurchase> UnfinishedPurchases() const = 0;
};

// A store that asks the player inside the game whether to pay (the sandbox store): the purchase sheet hears
// each purchase awaiting an answer and gives it.
class IPurchaseDecisions {
 public:
  virtual ~IPurchaseDecisions() = default;
  virtual void SetDecisionHook(std::function<void(const StoreProduct&)> hook) = 0;
  virtual bool ApprovePurchase() = 0;
  virtual bool DeclinePurchase(PurchaseFailureReason reason) = 0;
};

}  // namespace plumbelle
