/*
 * Maps a shop product key to its product identifier with one switch, and a value outside the
 * enumeration drops out of it to the empty string.
 */
#include "data/global_constant.h"

#include "core/settings_tables.h"

namespace plumbelle {

std::string_view GlobalConstant::GetSkuForProduct(MarketProductKeys key) {
  switch (key) {
    case MarketProductKeys::gems_small: return "com.android.gems.small";
    case MarketProductKeys::gems_medium: return "com.android.gems.medium";
    case MarketProductKeys::gems_large: return "com.android.gems.large";
    case MarketProductKeys::gems_very_large: return "com.android.gems.verylarge";
    case MarketProductKeys::gems_extra_large: return "com.android.gems.extralarge";
    case MarketProductKeys::gems_ultra_large: return "com.android.gems.ultralarge";
    // These last three return a plain word, not a dotted identifier like the gem packs above.
    case MarketProductKeys::energy_with_gems: return "gems";
    case MarketProductKeys::energy_with_gold: return "gold";
    case MarketProductKeys::free_piggy: return "free";
  }
  return "";
}

}  // namespace plumbelle
