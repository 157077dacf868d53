// What the experience-level popup shows, straight from its controller: the progress towards the next level,
// the top of the level table, and the next level's rewards (at most four pictures at their own level, missing
// entries skipped, each with what it is worth).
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
  EXPECT_EQ(model.rewards.sprites, c.sprites);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpLevelControllerTest,
    ::testing::Values(
        ExpLevelCase{"MidLevel", 3, 12, {"gem1", "gold2"}, "12/30", 0.4f, {"items/Gem.1", "items/Gold.2"}},
        ExpLevelCase{"NoRewardTable", 2, 0, {}, "0/20", 0.0f, {}},
        ExpLevelCase{"UnknownRewardsSkipped", 1, 5, {"missing", "crate1"}, "5/10", 0.5f, {"items/Crate.1"}},
        ExpLevelCase{"AtMostFourPictures",
                     4,
                     39,
                     {"gem1", "gem1", "gold2", "crate1", "gold2"},
                     "39/40",
                     0.975f,
                     {"items/Gem.1", "items/Gem.1", "items/Gold.2", "items/Crate.1"}},
        ExpLevelCase{"PastTheTableIsTheTop", 9, 7, {}, "Top level", 1.0f, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExpLevelControllerAmounts, ACollectableShowsWhatItPaysAndAnyOtherItemOnePiece) {
  shelltest::FakePlayerData data;
  auto reward = test::MakeInfo("level_reward", ElementKey::Helper, 1);
  auto energy = test::MakeInfo("energy2", ElementKey::Energy, 2);
  energy->isConsumable = true;
  energy->elementExtraData->reward = "12";
  auto brokenEnergy = test::MakeInfo("energy3", ElementKey::Energy, 3);
  brokenEnergy->isConsumable = true;  // no amount in its data: shown as one piece rather than "+0"
  data.settings.elementInfos = {reward, energy, brokenEnergy, test::MakeInfo("crate1", ElementKey::Crate, 1)};
  reward->AddDropTable("explevel_2", {{"energy2", 1}, {"crate1", 1}, {"energy3", 1}});
  data.state.level = 1;

  const ExpLevelViewModel model = ExpLevelController(data).Present();

  EXPECT_EQ(model.rewards.sprites, (std::vector<std::string>{"items/Energy.2", "items/Crate.1", "items/Energy.3"}));
  EXPECT_EQ(model.rewards.amounts, (std::vector<std::string>{"+12", "×1", "×1"}));
}

}  // namespace
}  // namespace plumbelle
