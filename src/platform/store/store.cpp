// Price texts shared by every store.
#include "platform/store/store.h"

#include <cmath>
#include <cstdio>

namespace plumbelle {

std::string FormatLocalizedPrice(double price, const std::string& isoCurrencyCode) {
  // Whole cents, rounded once, so 1.985 does not print as 1.98 on one machine and 1.99 on another.
  const long long cents = std::llround(std::fabs(price) * 100.0);
  char amount[32];
  std::snprintf(amount, sizeof amount, "%s%lld.%02lld", price < 0 && cents > 0 ? "-" : "", cents / 100, cents % 100);
  if (isoCurrencyCode == "USD") return std::string("$") + amount;
  if (isoCurrencyCode == "EUR") return std::string("\u20AC") + amount;
  if (isoCurrencyCode == "GBP") return std::string("\u00A3") + amount;
  return isoCurrencyCode + " " + amount;
}

}  // namespace plumbelle
