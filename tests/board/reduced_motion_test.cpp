// The board with reduced motion: the merge hint lifts its pair once and holds them there instead of bobbing,
// and a collected reward reaches its counter without a flight across the screen.
#include "board_test_support.h"

namespace plumbelle::boardtest {
namespace {

class ReducedMotionBoard : public Board {
 protected:
  ReducedMotionBoard() { runtime.Tweens().SetReducedMotion(true); }
};

TEST_F(ReducedMotionBoard, TheHintLiftsThePairOnceAndHoldsIt) {
  Put("fruit2", 3, 3);
  Put("fruit2", 5, 5);
  Start();
  Wait(2.9);
  auto hinted = grid().HintedElements();
  ASSERT_EQ(hinted.size(), 2u) << "the hint still shows";
  const float lifted = hinted[0]->Motion().LocalPosition().y;
  EXPECT_GT(lifted, board::CellCentre(3, 3).y + 5) << "the pair stands out, lifted";
  for (int i = 0; i < 40; ++i) {
    Wait(0.05);
    EXPECT_FLOAT_EQ(hinted[0]->Motion().LocalPosition().y, lifted) << "still after " << 2.9 + 0.05 * (i + 1) << " s";
  }
  TapCell(3, 3);
  EXPECT_EQ(ViewAt(3, 3)->Motion().LocalPosition(), board::CellCentre(3, 3)) << "back on its cell once the hint ends";
}

TEST_F(ReducedMotionBoard, ACollectedRewardArrivesWithoutAFlight) {
  Put("gem1", 3, 3);
  Start();
  TapCell(3, 3);
  TapCell(3, 3);
  Wait(0.3);
  EXPECT_EQ(playerData.state.gems.Value(), 7) << "in a quarter second, not after a one-second flight";
  EXPECT_EQ(ItemCount(), 0);
}

}  // namespace
}  // namespace plumbelle::boardtest
