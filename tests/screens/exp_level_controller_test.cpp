// What the experience-level popup shows, straight from its controller: the progress towards the next level,
// the top of the level table, and the next level's rewards (at most four pictures, missing entries skipped).
#include "screens/exp_level_controller.h"

#include <gtest/gtest.h>

#include "app/shell_fakes.h"
#include "core/core_test_support.h"

namespace plumbelle {
namespace {

struct ExpLevelCase {
  const char* name;
  int level;
  int exp;
  std::vector<std::string> nextRewardIds;  // the table of level + 1; empty: no table
  const char* progressText;
  float progress;
  std::vector<std::string> sprites;
};

void PrintTo(const ExpLevelCase& c, std::ostream* os) { *os << c.name; }

class ExpLevelControllerTest : public ::testing::TestWithParam<ExpLevelCase> {};

TEST_P(ExpLevelControllerTest, PresentsTheLevelProgressAndNextRewards) {
  const auto& c = GetParam();
  shelltest::FakePlayerData data;  // levels 1 to 5 ask for level × 10 experience
  auto reward = test::MakeInfo("level_reward", ElementKey::Helper, 1);
  data.settings.elementInfos = {reward, test::MakeInfo("gold2", ElementKey::Gold, 2),
                                test::MakeInfo("gem1", ElementKey::Gem, 1),
                                test::MakeInfo("crate1", ElementKey::Crate, 1)};
  if (!c.nextRewardIds.empty()) {
    DropTable table;
    for (const auto& id : c.nextRewardIds) table.push_back({id, 1});
    reward->AddDropTable("explevel_" + std::to_string(c.level + 1), table);
  }
  data.state.level = c.level;
  data.state.exp = c.exp;

  const ExpLevelViewModel model = ExpLevelController(data).Present();

  EXPECT_EQ(model.level, std::to_string(c.level));
  EXPECT_EQ(model.progressText, c.progressText);
  EXPECT_FLOAT_EQ(model.progress, c.progress);
  EXPECT_EQ(model.rewardSprites, c.sprites);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpLevelControllerTest,
    ::testing::Values(
        ExpLevelCase{"MidLevel", 3, 12, {"gem1", "gold2"}, "12/30", 0.4f, {"items/Gem.1", "items/Gold.1"}},
        ExpLevelCase{"NoRewardTable", 2, 0, {}, "0/20", 0.0f, {}},
        ExpLevelCase{"UnknownRewardsSkipped", 1, 5, {"missing", "crate1"}, "5/10", 0.5f, {"items/Crate.1"}},
        ExpLevelCase{"AtMostFourPictures",
                     4,
                     39,
                     {"gem1", "gem1", "gold2", "crate1", "gold2"},
                     "39/40",
                     0.975f,
                     {"items/Gem.1", "items/Gem.1", "items/Gold.1", "items/Crate.1"}},
        ExpLevelCase{"PastTheTableIsTheTop", 9, 7, {}, "Top level", 1.0f, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plumbelle
