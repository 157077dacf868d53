// Names of the store's failure reasons, for logs.
#include "economy/store_interface.h"

namespace plumbelle {

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// reason. The result is a string literal: it stays valid and must not be freed.
const char* InitializationFailureReasonName(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable:
      return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown:
      return "AppNotKnown";
  }
  return "Unknown";
}

const char* PurchaseFailureReasonName(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending:
      return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable:
      return "ProductUnavailable";
    case PurchaseFailureReason::UserCancelled:
      return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
      return "PaymentDeclined";
    case PurchaseFailureReason::Unknown:
      return "Unknown";
  }
  // Reached only by a value outside the enum, such as a bad cast; the text is the same as for the
  // real Unknown reason.
  return "Unknown";
}

}  // namespace plumbelle
