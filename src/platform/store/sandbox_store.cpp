// SandboxStore: the purchase flow without a payment provider.
#include "platform/store/sandbox_store.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/json_reader.h"
#include "engine/log/log.h"
#include "engine/rx/scheduler.h"
#include "engine/time/clock.h"
#include "platform/system/file_io.h"
#include "platform/system/random_id.h"

namespace plumbelle {
using nlohmann::json;

namespace {

// The receipt is JSON nested as text: the purchase data is dumped into a string inside the
// payload, and the payload is dumped into a string inside the receipt. A reader has to parse three
// times to reach orderId. The purchase needs its transaction id and time set before this is
// called.
std::string ReceiptFor(const StorePurchase& purchase) {
  const json data = {{"orderId", purchase.TransactionId},
                     {"productId", purchase.ProductId},
                     {"purchaseTime", purchase.PurchaseTimeUtc}};
  const json payload = {{"json", data.dump()}, {"signature", ""}};
  const json receipt = {
      {"Store", "SandboxStore"}, {"TransactionID", purchase.TransactionId}, {"Payload", payload.dump()}};
  return receipt.dump();
}

}  // namespace

SandboxStore::SandboxStore(rx::Scheduler& scheduler, const Clock& clock, std::filesystem::path file,
                           std::string isoCurrencyCode)
    : _scheduler(scheduler), _clock(clock), _path(std::move(file)), _currency(std::move(isoCurrencyCode)) {
  Load();
}

// Actions still queued in the scheduler capture this store, so the token is switched off first and
// they do nothing when their frame comes.
SandboxStore::~SandboxStore() { *_alive = false; }

// Runs the action on the next frame, so listeners are not called back from inside the call that
// caused the event. The weak pointer lets the queued action notice that the store is gone without
// keeping the token alive.
void SandboxStore::Later(std::function<void()> action) {
  std::weak_ptr<bool> alive = _alive;
  _scheduler.NextFrame([alive, action = std::move(action)] {
    if (const auto token = alive.lock(); token && *token) action();
  });
}

void SandboxStore::Load() {
  auto read = ReadTextFile(_path);
  if (!read) {
    if (!read.Missing) {
      log::Error("Cannot read the unfinished purchases: " + read.Error);
      _fileProtected = true;
    }
    return;
  }
  auto parsed = ReadJson<json>(read.Text);
  json document = parsed ? std::move(*parsed.value) : json(json::value_t::discarded);
  // The "unfinished" list is required here: a bare {} is treated as damaged, not as an empty list.
  const bool shaped = !document.is_discarded() && document.is_object() && document.contains("unfinished") &&
                      document["unfinished"].is_array();
  if (shaped) {
    std::size_t malformed = 0;
    for (const auto& entry : document["unfinished"]) {
      // Both ids are needed, the product to credit and the transaction to finish the purchase by.
      // The null default makes a missing field fail the same test as one of the wrong type.
      if (!entry.is_object() || !entry.value("transaction_id", json()).is_string() ||
          !entry.value("product_id", json()).is_string()) {
        ++malformed;
        continue;
      }
      StorePurchase purchase;
      purchase.ProductId = entry["product_id"].get<std::string>();
      purchase.TransactionId = entry["transaction_id"].get<std::string>();
      // Receipt and time are optional: a bad value becomes empty text or 0, and the purchase is
      // still delivered.
      purchase.Receipt = entry.value("receipt", json("")).is_string() ? entry.value("receipt", "") : "";
      purchase.PurchaseTimeUtc = entry.value("time", json(0)).is_number_integer() ? entry.value("time", 0LL) : 0;
      _unfinished.push_back(std::move(purchase));
    }
    // With three entries of which one lacks its product_id, two are in _unfinished by now; the
    // whole file goes aside and those two are written to a new one.
    if (malformed > 0) KeepDamagedFileAside(std::to_string(malformed) + " malformed unfinished purchase(s)", true);
    return;
  }
  KeepDamagedFileAside("the file is damaged", false);
}

void SandboxStore::KeepDamagedFileAside(const std::string& why, bool rewriteSoundPart) {
  // The next write would drop what could not be read, so the file as it was goes aside first.
  std::filesystem::path movedTo;
  if (auto moved = MoveDamagedFileAside(_path, _clock.NowUtcSeconds(), &movedTo); moved) {
    log::Error("The unfinished purchases file '" + _path.string() + "': " + why + "; kept it as '" +
               movedTo.string() + "'");
    // After the move no file at the usual path holds the sound purchases, so they are written back
    // at once; waiting for the next change would lose them if the game stopped first.
    if (rewriteSoundPart) Persist();
  } else {
    log::Error("The unfinished purchases file '" + _path.string() + "': " + why +
               "; it cannot be moved aside: " + moved.Error);
    _fileProtected = true;
  }
}

bool SandboxStore::Persist() {
  if (_fileProtected) {
    log::Error("Unfinished purchases not saved: '" + _path.string() + "' is kept as it was for inspection");
    return false;
  }
  json list = json::array();
  for (const auto& purchase : _unfinished) {
    list.push_back({{"product_id", purchase.ProductId},
                    {"transaction_id", purchase.TransactionId},
                    {"receipt", purchase.Receipt},
                    {"time", purchase.PurchaseTimeUtc}});
  }
  const json document = {{"unfinished", list}};
  if (auto written = AtomicWriteFile(_path, document.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
      !written) {
    log::Error("Cannot save the unfinished purchases: " + written.Error);
    return false;
  }
  return true;
}

void SandboxStore::Initialize(const std::vector<StoreProductDefinition>& products, IStoreListener& listener) {
  if (_initializing || _initialized) {
    log::Warning("The store is already initialised; ignored a second Initialize");
    return;
  }
  // Covers the time until the next frame, when _initialized takes over. A failed start leaves both
  // flags false, so Initialize may be called again.
  _initializing = true;
  // Only the address is kept, so the listener must outlive the callbacks of this store.
  _listener = &listener;
  _products.clear();
  for (const auto& definition : products) {
    if (definition.ProductId.empty()) continue;
    // The first definition of a product id wins; later duplicates and empty ids are dropped.
    const bool known = std::any_of(_products.begin(), _products.end(),
                                   [&](const StoreProduct& p) { return p.ProductId == definition.ProductId; });
    if (known) continue;
    StoreProduct product;
    product.ProductId = definition.ProductId;
    product.StoreSpecificId = definition.ProductId;
    // A negative, infinite or NaN price keeps the product in the list, but unavailable and shown
    // at price 0. A price of exactly 0 is valid and can be purchased.
    product.AvailableToPurchase = std::isfinite(definition.Price) && definition.Price >= 0;
    product.LocalizedPrice = product.AvailableToPurchase ? definition.Price : 0;
    product.LocalizedPriceString = FormatLocalizedPrice(product.LocalizedPrice, _currency);
    product.IsoCurrencyCode = _currency;
    _products.push_back(std::move(product));
  }

  Later([this] {
    _initializing = false;
    // Read when the frame runs, so a change made after Initialize was called still counts.
    if (_unavailable) {
      _listener->OnInitializeFailed(*_unavailable);
      return;
    }
    // InitiatePurchase refuses while this is false, so it is set before the listener is told. The
    // redelivery further down walks a copy of _unfinished, because Deliver can erase from the list
    // while the loop runs.
    _initialized = true;
    _listener->OnInitialized(_products);
    // Purchases paid in an earlier run but never finished come again, as a real store redelivers them.
    for (const auto& purchase : std::vector<StorePurchase>(_unfinished)) Deliver(purchase);
  });
}

// An unknown id still yields a product carrying that id, so a refusal can tell the listener which
// one was asked for.
StoreProduct SandboxStore::ProductOrPlaceholder(const std::string& productId) const {
  for (const auto& product : _products) {
    if (product.ProductId == productId) return product;
  }
  StoreProduct unknown;
  unknown.ProductId = productId;
  unknown.StoreSpecificId = productId;
  return unknown;
}

void SandboxStore::InitiatePurchase(const std::string& productId) {
  const StoreProduct product = ProductOrPlaceholder(productId);
  // The product is captured by value, since the refusal reaches the listener a frame after this
  // call has returned.
  auto refuse = [this, product](PurchaseFailureReason reason) {
    Later([this, product, reason] {
      if (_listener) _listener->OnPurchaseFailed(product, reason);
    });
  };
  // The order of the tests picks the reason: before initialisation every id gets
  // PurchasingUnavailable, even one that is not in the list.
  if (!_initialized) return refuse(PurchaseFailureReason::PurchasingUnavailable);
  if (!product.AvailableToPurchase) return refuse(PurchaseFailureReason::ProductUnavailable);
  if (_awaiting) return refuse(PurchaseFailureReason::ExistingPurchasePending);
  // One purchase at a time can wait for a decision. The slot is filled before the hook runs, so
  // the hook may call ApprovePurchase or DeclinePurchase directly.
  _awaiting = product;
  if (_decisionHook) _decisionHook(product);
}

bool SandboxStore::ApprovePurchase() {
  if (!_awaiting) return false;
  StorePurchase purchase;
  purchase.ProductId = _awaiting->ProductId;
  purchase.TransactionId = "sandbox-" + RandomHexId(8);
  purchase.PurchaseTimeUtc = _clock.NowUtcSeconds();
  purchase.Receipt = ReceiptFor(purchase);
  // Emptied at approval, not at delivery, so another purchase can start while this one is still
  // unfinished.
  _awaiting.reset();
  // Recorded before anyone hears of it: if the game stops before crediting, the next start delivers it again.
  _unfinished.push_back(purchase);
  Persist();
  Later([this, purchase] { Deliver(purchase); });
  return true;
}

bool SandboxStore::DeclinePurchase(PurchaseFailureReason reason) {
  if (!_awaiting) return false;
  // Copied before the reset, which destroys the waiting product. Nothing was added to _unfinished,
  // so a declined purchase is not redelivered.
  const StoreProduct product = *_awaiting;
  _awaiting.reset();
  Later([this, product, reason] {
    if (_listener) _listener->OnPurchaseFailed(product, reason);
  });
  return true;
}

void SandboxStore::Deliver(const StorePurchase& purchase) {
  if (!_listener) return;
  // A result other than Complete leaves the purchase in _unfinished until ConfirmPendingPurchase
  // names it, or a later start delivers it again. The callers pass their own copies, so the erase
  // in Finish does not invalidate this reference.
  if (_listener->ProcessPurchase(purchase) == PurchaseProcessingResult::Complete) Finish(purchase.TransactionId);
}

void SandboxStore::ConfirmPendingPurchase(const std::string& transactionId) { Finish(transactionId); }

void SandboxStore::Finish(const std::string& transactionId) {
  auto it = std::find_if(_unfinished.begin(), _unfinished.end(),
                         [&](const StorePurchase& p) { return p.TransactionId == transactionId; });
  // Reached when a transaction is finished twice, for example confirmed inside ProcessPurchase,
  // which then also returns Complete; the list and file stay as they are.
  if (it == _unfinished.end()) {
    log::Warning("No unfinished purchase with transaction " + transactionId);
    return;
  }
  _unfinished.erase(it);
  // Written at once, since a finished purchase still in the file would be delivered again at the
  // next start.
  Persist();
}

}  // namespace plumbelle
