// The testers' debug panel in the running game: there in debug builds or when asked for, sliding in on its tab.
#include <gtest/gtest.h>

#include "app/economy_test_support.h"
#include "build_settings.h"
#include "data/preference_helper.h"
#include "platform/prefs/file_preference_store.h"

namespace plumbelle {
namespace {

using economytest::EconomyRun;

class DebugPanelTest : public ::testing::Test {
 protected:
  // Runs after the test body, when the local EconomyRun is already gone and no longer uses the
  // directory.
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir = economytest::UniqueDataDir();
};

TEST_F(DebugPanelTest, UnlessAskedForThePanelIsThereInDebugBuildsOnly) {
  EconomyRun run(dir);
  EXPECT_EQ(run.Shown("DebugPanel"), build::kDebug);
}

TEST_F(DebugPanelTest, TheTabSlidesThePanelInAndItsButtonsChangeTheGame) {
  EconomyRun run(dir, {}, 540, 960, /*debugPanel=*/true);
  ASSERT_TRUE(run.Shown("DebugPanel/Slide/Tab"));
  // Press throws for a button that is out of reach, which is how the test tells that the panel is
  // still hidden.
  EXPECT_THROW(run.env.h.Press("DebugPanel/Slide/Panel/LevelUp"), std::exception) << "hidden off screen";
  run.env.h.Press("DebugPanel/Slide/Tab");
  run.env.h.Press("DebugPanel/Slide/Tab");  // within 200 ms: ignored
  // Lets the slide finish and the 200 ms pass, so that the tab reacts again later. Had the second
  // press counted, the panel would be on its way out and the presses below would throw.
  run.env.h.Wait(0.3);
  const int level = run.State().level.Value();
  const int energy = run.State().energy.Value();
  // The values before the presses are noted because the checks are on the change: one level, 100
  // energy and one crate at the back of the queue.
  const std::size_t queued = run.State().extraData->availableElementsPool->size();
  run.env.h.Press("DebugPanel/Slide/Panel/LevelUp");
  run.env.h.Press("DebugPanel/Slide/Panel/Energy");
  run.env.h.Press("DebugPanel/Slide/Panel/NewCrate");
  EXPECT_EQ(run.State().level.Value(), level + 1);
  EXPECT_EQ(run.State().energy.Value(), energy + 100);
  EXPECT_EQ(run.State().extraData->availableElementsPool->size(), queued + 1);
  EXPECT_EQ(run.State().extraData->availableElementsPool->back().itemId, "crate_tool");
  // Set first, so that the check after FreshStart proves the flag was cleared and not merely never
  // set.
  run.app.Preferences().SaveRateUsShown();
  run.env.h.Press("DebugPanel/Slide/Panel/FreshStart");
  EXPECT_FALSE(run.app.Preferences().IsRateUsShown());
  run.env.h.Press("DebugPanel/Slide/Tab");
  run.env.h.Wait(0.3);
  EXPECT_THROW(run.env.h.Press("DebugPanel/Slide/Panel/LevelUp"), std::exception) << "slid out again";
}

}  // namespace
}  // namespace plumbelle
