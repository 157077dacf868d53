/*
 * Drives the two order dialogs tap by tap with orders from the shared fixture and checks what each
 * tap leaves on screen. In both, Tap returns true while there is something more to show, and the
 * reward panel follows the last line. The tap after that returns false, which tells the owner to
 * close.
 */
#include "tasks/story_dialogs.h"

#include <gtest/gtest.h>

#include "tasks/orders_fixture.h"

namespace plumbelle {
namespace {

struct StoryDialogsTest : ::testing::Test, test::OrdersFixture {};

TEST_F(StoryDialogsTest, StoryPlaysLinesInOrderEnlargesTheSpeakerThenShowsRewards) {
  StoryDialog dialog;
  dialog.Show(store.GetTaskDataById("Task1"));  // D2, D3 (both Emily, left), D10 (Valery, right)
  ASSERT_NE(dialog.CurrentLine(), nullptr);
  EXPECT_EQ(dialog.CurrentLine()->text, "first");
  EXPECT_EQ(dialog.LeftCharacter(), Character::Emily);
  EXPECT_EQ(dialog.RightCharacter(), Character::Valery);
  EXPECT_FLOAT_EQ(dialog.LeftScale(), 1.12f);
  EXPECT_FLOAT_EQ(dialog.RightScale(), 1.0f);
  ASSERT_TRUE(dialog.Tap());
  EXPECT_EQ(dialog.CurrentLine()->text, "second");
  EXPECT_EQ(dialog.LeftEmotion(), Emotion::Alternative);
  // The same speaker talks twice in a row, so the factor is applied again: 1.12 * 1.12 = 1.2544.
  // When Valery speaks next, the left side drops back to 1.
  EXPECT_NEAR(dialog.LeftScale(), 1.2544f, 1e-5);
  ASSERT_TRUE(dialog.Tap());
  EXPECT_EQ(dialog.CurrentLine()->text, "third");
  EXPECT_FLOAT_EQ(dialog.LeftScale(), 1.0f);
  EXPECT_FLOAT_EQ(dialog.RightScale(), 1.12f);
  ASSERT_TRUE(dialog.Tap());
  EXPECT_EQ(dialog.CurrentLine(), nullptr);
  EXPECT_TRUE(dialog.RewardPanelShown());
  EXPECT_FALSE(dialog.Tap()) << "the fourth tap closes";
  dialog.Show(store.GetTaskDataById("Task1"));
  EXPECT_EQ(dialog.CurrentLine()->text, "first") << "a new showing starts over";
}

TEST_F(StoryDialogsTest, NextOrderExchangeShowsTwoBubblesThenRewards) {
  NextTaskDialog dialog;
  dialog.Show(store.GetTaskDataById("Task2"));  // E1 Valery right, E2 Emily left
  // Taken once and read again after the tap, so Bubbles() has to expose the dialog's live bubbles;
  // a copy would still show Left2 hidden.
  const auto& b = dialog.Bubbles();
  EXPECT_TRUE(b[NextTaskDialog::Right1].visible);
  EXPECT_EQ(b[NextTaskDialog::Right1].line.text, "hello");
  EXPECT_FALSE(b[NextTaskDialog::Left2].visible);
  ASSERT_TRUE(dialog.Tap());
  EXPECT_TRUE(b[NextTaskDialog::Left2].visible);
  EXPECT_EQ(b[NextTaskDialog::Left2].line.text, "hi");
  EXPECT_FALSE(dialog.RewardPanelShown());
  ASSERT_TRUE(dialog.Tap());
  EXPECT_TRUE(dialog.RewardPanelShown());
  EXPECT_FALSE(dialog.Tap());

  dialog.Show(store.GetTaskDataById("Task2"));
  // Skipping ends the exchange after one bubble, so the very next tap closes.
  dialog.Skip();
  EXPECT_FALSE(dialog.Tap());
}

}  // namespace
}  // namespace plumbelle
