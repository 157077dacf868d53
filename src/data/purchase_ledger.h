// Where a paid purchase's credit is kept: the saved state. The purchaser finishes a purchase with the store
// only once the save holding its credit is committed durably; until then the store keeps it unfinished and
// delivers it again at the next start, where a purchase the saved state already holds is not credited twice.
#pragma once

#include <functional>
#include <string>

namespace plumbelle {

class IPurchaseLedger {
 public:
  virtual ~IPurchaseLedger() = default;
  // Whether the state holds this store transaction's credit already.
  virtual bool IsCredited(const std::string& transactionId) const = 0;
  // The state now holds this transaction's credit: records it and saves durably. `onCommitted` runs (on a
  // later frame) once a save holding it is committed durably; a save that fails is tried again, so it may run
  // much later or, when the game ends first, never (the store then delivers the purchase again).
  virtual void CommitCredit(const std::string& transactionId, std::function<void()> onCommitted) = 0;
};

}  // namespace plumbelle
