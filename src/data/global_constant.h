// The game's fixed tuning values and store product identifiers. The support address and the debug switch are
// build settings; the terms and privacy pages come with the content.
#pragma once

#include <cstdint>
#include <string_view>

#include "build_settings.h"

namespace plumbelle {

enum class MarketProductKeys : std::int32_t;  // core/settings_tables.h

struct GlobalConstant {
  static constexpr double GridUpdateAnimDuration = 0.075;  // seconds of a board item's move
  static constexpr int CellSize = 150;                     // board cell pitch in board units
  static constexpr std::string_view writeUsEmail = build::kSupportMail;
  static constexpr std::string_view writeUsSubject = "Plumbelle feedback";
  static constexpr std::string_view writeUsBody = "platform: {0}, version{1}";  // platform name, app version
  static constexpr double moveElementToTopDuration = 1;  // seconds of a reward's flight to the header
  static constexpr int maxEnergy = 100;
  static constexpr int timeToRechargeEnergy = 120;  // seconds per energy point
  static constexpr int removeBubbleCost = 15;       // gems
  static constexpr double bubbleCooldown = 60;      // seconds
  // While on, attribution events and purchase tracking stay home and the debug panel shows.
  static constexpr bool isDebug = build::kDebug;

  // The store's product id of a shop product; "" for a value that names no product.
  static std::string_view GetSkuForProduct(MarketProductKeys key);
};

}  // namespace plumbelle
