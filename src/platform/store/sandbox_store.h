// Our own local store: sells the game's products at the prices it is given, asks for the player's answer
// through a decision hook (the purchase dialog) or ApprovePurchase/DeclinePurchase, and keeps paid but
// unfinished purchases in a file in the data directory, so a purchase survives a crash before it is credited.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/store/store.h"

namespace plumbelle {

class Clock;
namespace rx {
class Scheduler;
}

class SandboxStore final : public IStore, public IPurchaseDecisions {
 public:
  static constexpr const char* kFileName = "store_purchases.json";

  SandboxStore(rx::Scheduler& scheduler, const Clock& clock, std::filesystem::path file,
               std::string isoCurrencyCode = "USD");
  ~SandboxStore() override;

  void Initialize(const std::vector<StoreProductDefinition>& products, IStoreListener& listener) override;
  bool IsInitialized() const override { return _initialized; }
  const std::vector<StoreProduct>& Products() const override { return _products; }
  void InitiatePurchase(const std::string& productId) override;
  void ConfirmPendingPurchase(const std::string& transactionId) override;
  std::vector<StorePurchase> UnfinishedPurchases() const override { return _unfinished; }

  // Called when a purchase needs the player's answer; the hook (a dialog) answers with Approve/Decline, at
  // once or later. Without a hook the purchase waits for those calls.
  void SetDecisionHook(std::function<void(const StoreProduct&)> hook) override { _decisionHook = std::move(hook); }
  std::optional<StoreProduct> AwaitingDecision() const { return _awaiting; }
  bool ApprovePurchase() override;
  bool DeclinePurchase(PurchaseFailureReason reason = PurchaseFailureReason::UserCancelled) override;

  // Makes the next Initialize fail, as a store without a connection would.
  void SetUnavailable(InitializationFailureReason reason) { _unavailable = reason; }

 private:
  void Load();
  // Moves the file as it was aside (logged with `why`); with `rewriteSoundPart` what was read is written back.
  void KeepDamagedFileAside(const std::string& why, bool rewriteSoundPart);
  bool Persist();
  void Deliver(const StorePurchase& purchase);
  void Finish(const std::string& transactionId);
  StoreProduct ProductOrPlaceholder(const std::string& productId) const;
  void Later(std::function<void()> action);

  rx::Scheduler& _scheduler;
  const Clock& _clock;
  std::filesystem::path _path;
  std::string _currency;
  IStoreListener* _listener = nullptr;
  bool _initializing = false;
  bool _initialized = false;
  std::optional<InitializationFailureReason> _unavailable;
  std::vector<StoreProduct> _products;
  std::vector<StorePurchase> _unfinished;
  std::optional<StoreProduct> _awaiting;
  std::function<void(const StoreProduct&)> _decisionHook;
  bool _fileProtected = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace plumbelle
