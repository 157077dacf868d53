/*
 * Checks the fixed table from shop product numbers to store ids, and that the support address, the
 * links and the debug switch are the values of the build settings.
 */
#include "data/global_constant.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "core/settings_tables.h"

namespace plumbelle {
namespace {

TEST(GlobalConstant, StoreProductIdsOfEveryShopProduct) {
  const std::vector<std::pair<int, std::string_view>> cases = {
      {0, "com.android.gems.small"},      {1, "com.android.gems.medium"},      {2, "com.android.gems.large"},
      {3, "com.android.gems.verylarge"},  {4, "com.android.gems.extralarge"}, {5, "com.android.gems.ultralarge"},
      {6, "gems"},                        {7, "gold"},                         {8, "free"},
      {9, ""},                            {-1, ""}};
  // The cast also lets through numbers without a product: 9 and -1 must give an empty id. The
  // number is printed on failure to show which row it was.
  for (const auto& [key, sku] : cases) {
    EXPECT_EQ(GlobalConstant::GetSkuForProduct(static_cast<MarketProductKeys>(key)), sku) << key;
  }
}

TEST(GlobalConstant, LinksAndDebugSwitchComeFromTheBuildSettings) {
  EXPECT_EQ(GlobalConstant::writeUsEmail, std::string_view(build::kSupportMail));
  EXPECT_EQ(GlobalConstant::privacyPolicyUrl, std::string_view(build::kPrivacyUrl));
  EXPECT_EQ(GlobalConstant::termsUrl, std::string_view(build::kTermsUrl));
  EXPECT_EQ(GlobalConstant::isDebug, build::kDebug);
  // An empty address would pass the comparison above, so it is ruled out separately.
  EXPECT_FALSE(GlobalConstant::writeUsEmail.empty());
}

}  // namespace
}  // namespace plumbelle
