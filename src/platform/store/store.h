// Shared pieces of the store back ends; the store interface itself lives with the game's purchaser.
#pragma once

#include <string>

#include "economy/store_interface.h"

namespace plumbelle {

// The price as shown in the shop: "$1.99", "€0.99", "£4.99", or "CHF 2.50" for other currency codes.
std::string FormatLocalizedPrice(double price, const std::string& isoCurrencyCode);

}  // namespace plumbelle
