// Clouds and level milestones: which icons are locked, ready or open at a level, the tap that opens an area,
// icon 6's level and question mark through the sequence and the dynamic cell test.

#include "board_test_support.h"
#include "engine/ui/render_list.h"

namespace plumbelle::boardtest {
namespace {

class Clouds : public Board {
 protected:
  void StartAt(int level, std::vector<int> open = {}) {
    playerData.settings.LevelMilestones.level_milestones = {3, 6, 9, 12, 15, 18};
    playerData.state.level.SetValueSilently(level);
    playerData.state.extraData->unlockedLevelMilestones = std::move(open);
    Build(CloudLayout::Default());
    Start();
  }
  CloudSystem& clouds() { return view->Clouds(); }
  CloudMilestoneIcon& icon(int k) { return *clouds().icons[k - 1]; }
  bool Ready(int k) { return icon(k).isReadyToUnlock && !icon(k).lockIcon->ActiveSelf() && icon(k).IsPulsing(); }
  bool Locked(int k) { return !icon(k).isReadyToUnlock && icon(k).lockIcon->ActiveSelf(); }
  std::string Shown(int k) { return icon(k).levelText->GetText(); }
  bool GroupActive(int k) { return clouds().milestoneClouds[k - 1]->ActiveSelf(); }
  void TapIcon(int k) { harness.Tap(icon(k).CanvasCenter()); }
};

TEST_F(Clouds, ReachedMilestonesPulseWithoutLocksAndTheOthersShowTheirLevels) {
  StartAt(7);
  EXPECT_TRUE(Ready(1));
  EXPECT_TRUE(Ready(2));
  for (int k = 3; k <= 6; ++k) {
    EXPECT_TRUE(Locked(k)) << k;
    EXPECT_TRUE(GroupActive(k)) << k;
  }
  EXPECT_EQ(Shown(3), "9");
  EXPECT_EQ(Shown(6), "18");
  EXPECT_TRUE(GroupActive(1));
  EXPECT_TRUE(clouds().CheckItemPositionBehindOnCloud(4, 4)) << "milestone 1's own group";
  EXPECT_TRUE(clouds().CheckItemPositionBehindOnCloud(1, 4)) << "the group that leaves with it";
  EXPECT_FALSE(clouds().CheckItemPositionBehindOnCloud(1, 3));
}

TEST_F(Clouds, TappingAReadyIconOpensItsAreaAndTappingALockedOneDoesNothing) {
  int opened = 0;
  StartAt(7);
  auto sub = playerData.state.newMilestoneUnblocked.Subscribe([&](const std::int32_t&) { ++opened; });
  TapIcon(3);
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(GroupActive(3));
  TapIcon(1);
  EXPECT_EQ(playerData.state.extraData->unlockedLevelMilestones, std::vector<int>{3});
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(GroupActive(1));
  EXPECT_FALSE(clouds().milestoneLeftClouds[0]->ActiveSelf());
  for (int x = 0; x < 7; ++x) EXPECT_FALSE(clouds().CheckItemPositionBehindOnCloud(x, 4)) << x;
  EXPECT_TRUE(clouds().CheckItemPositionBehindOnCloud(4, 5));
  sub.Dispose();
}

TEST_F(Clouds, IconSixShowsAQuestionMarkFromMilestoneFourUntilMilestoneFiveIsOpen) {
  StartAt(13, {3, 6, 9, 12});
  EXPECT_EQ(Shown(6), "?");
  EXPECT_TRUE(Locked(5));
  playerData.state.level = 15;
  EXPECT_TRUE(Ready(5));
  EXPECT_EQ(Shown(6), "?");
  TapIcon(5);
  EXPECT_FALSE(GroupActive(5));
  EXPECT_EQ(Shown(6), "18");
  EXPECT_TRUE(Locked(6));
  playerData.state.level = 18;
  EXPECT_TRUE(Ready(6));
  TapIcon(6);
  for (int k = 1; k <= 6; ++k) EXPECT_FALSE(GroupActive(k)) << k;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_FALSE(clouds().CheckItemPositionBehindOnCloud(x, y));
}

TEST_F(Clouds, MilestonesOpenIndependentlyEachByItsOwnTap) {
  StartAt(12);
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(Ready(k)) << k;
  TapIcon(3);
  EXPECT_FALSE(GroupActive(3));
  EXPECT_TRUE(GroupActive(1));
  EXPECT_TRUE(GroupActive(2));
  EXPECT_TRUE(Ready(1));
  EXPECT_EQ(Shown(6), "18") << "milestone 4 is not open yet";
  TapIcon(4);
  EXPECT_EQ(Shown(6), "?");
}

TEST_F(Clouds, OpeningAnAreaDoesNotWakeTheItemsUnderIt) {
  playerData.settings.LevelMilestones.level_milestones = {3, 6, 9, 12, 15, 18};
  playerData.state.level.SetValueSilently(3);
  auto hidden = Put("fruit2", 2, 4, ElementStatus::hidden);
  Put("fruit1", 2, 3);
  Put("fruit1", 3, 3);
  Build(CloudLayout::Default());
  Start();
  DragCell(2, 3, 3, 3);  // next to the clouded item
  EXPECT_EQ(hidden->status, ElementStatus::disabled);
  EXPECT_TRUE(ViewAt(2, 4)->Parts().boxImages[2]->ActiveSelf()) << "its view was left as it was, under the cloud";
  const auto& seen = *playerData.state.extraData->unlockedElementsList;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "fruit2"), 1) << "seen by the merge, not by the reveal";
}

// The banks look: no gaps between them, a word on a tap, a dissolve when an area opens.
TEST_F(Clouds, TheBanksLeaveNoGapWhereTheyMeet) {
  StartAt(1);
  // Every corner where cells of clouded rows meet, and the middle of every clouded cell, lies on a cloud: a
  // finger there finds a bank, never the board between banks.
  for (int y = 4; y <= 8; ++y) {
    for (int x = 0; x <= 6; ++x) {
      for (Vec2 offset : {Vec2{0, 0}, Vec2{75, 75}, Vec2{-75, 75}, Vec2{75, -75}}) {
        if (y == 8 && offset.y < 0) continue;  // above the top row is off the board
        if (y == 4 && offset.y > 0) continue;  // below the bottom row the board is open
        if (x == 0 && offset.x < 0) continue;
        if (x == 6 && offset.x > 0) continue;
        const Vec2 at = Cell(x, y) + offset;
        const ui::HitResult hit = ui::HitTest(runtime.UiRoot(), at);
        ASSERT_TRUE(hit) << x << "," << y << " + " << offset.x << "," << offset.y;
        const std::string path = hit.node->Path();
        EXPECT_NE(path.find("Clouds"), std::string::npos) << path << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(Clouds, ATapOnABankSaysAtWhichLevelItOpensOrThatItsBadgeOpensItNow) {
  StartAt(4);
  auto& locked = *dynamic_cast<CloudBank*>(clouds().milestoneClouds[2]->FindChild("Bank"));
  harness.Tap(Cell(1, 6));  // the further half of milestone 3's row: one bank with it
  EXPECT_EQ(locked.HintText().GetText(), "Opens at level 9");
  EXPECT_TRUE(locked.HintText().ActiveInHierarchy());
  Wait(CloudBank::kHintSeconds + 0.2);
  EXPECT_FALSE(locked.HintText().ActiveInHierarchy());
  auto& ready = *dynamic_cast<CloudBank*>(clouds().milestoneClouds[0]->FindChild("Bank"));
  harness.Tap(Cell(6, 4));  // beside its pulsing badge
  EXPECT_EQ(ready.HintText().GetText(), "Tap the badge to open!");
  EXPECT_TRUE(GroupActive(1)) << "a tap on the cloud itself opens nothing";
}

TEST_F(Clouds, AnOpenedAreaIsFreeAtOnceWhileItsBankDissolves) {
  StartAt(7, {3});
  // Open when the game starts: simply clear, nothing dissolves.
  EXPECT_EQ(view->Root().FindByPath("Plane/Bank"), nullptr);
  TapIcon(2);
  EXPECT_FALSE(GroupActive(2));
  EXPECT_FALSE(clouds().CheckItemPositionBehindOnCloud(4, 5));
  auto* melting = dynamic_cast<CloudBank*>(view->Root().FindByPath("Plane/Bank"));
  ASSERT_NE(melting, nullptr);
  EXPECT_TRUE(melting->IsDissolving());
  Wait(CloudBank::kDissolveSeconds / 2);
  EXPECT_GT(melting->Group().Alpha(), 0.05f);
  EXPECT_LT(melting->Group().Alpha(), 0.95f);
  EXPECT_GT(melting->LocalScale().x, 1.0f);
  Wait(CloudBank::kDissolveSeconds);
  EXPECT_EQ(view->Root().FindByPath("Plane/Bank"), nullptr);
  // Touches pass to the board while it melts and after.
  const ui::HitResult hit = ui::HitTest(runtime.UiRoot(), Cell(4, 5));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.node->Path().find("Clouds"), std::string::npos) << hit.node->Path();
}

}  // namespace
}  // namespace plumbelle::boardtest
