// What one board item shows and how it moves: covers and veils, pictures or names, timers, prompts, the source
// bounce, level-ups, glides, the shared selection frame and the pool.
#include "board_test_support.h"

namespace plumbelle::boardtest {
namespace {

using Items = Board;

TEST_F(Items, HiddenItemShowsTheCoverOfItsCellAndTheCoverBreaksAwayWhenRevealed) {
  Put("fruit2", 2, 3, ElementStatus::hidden);
  Put("tool1", 3, 2);
  Put("tool1", 5, 0);
  Start();
  BoardElement* hidden = ViewAt(2, 3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(hidden->Parts().boxImages[i]->ActiveSelf(), i == 1) << "(2 + 3) mod 4";
  EXPECT_FALSE(hidden->Parts()._itemIcon->ActiveSelf());
  EXPECT_TRUE(hidden->Parts().disabledImage->ActiveSelf());
  // The merge happens at (3, 2), which touches (2, 3) only at a corner, so diagonal neighbours are
  // revealed too. The item becomes visible but keeps its lock shade.
  DragCell(5, 0, 3, 2);  // a merge next to it
  EXPECT_TRUE(hidden->Parts()._itemIcon->ActiveSelf());
  EXPECT_TRUE(hidden->Parts().disabledImage->ActiveSelf());
  // The cover is looked at twice: at 0.25 s it is still fading and growing, and at 0.55 s it has
  // ended fully clear at one and a half times its size.
  Wait(0.25);
  EXPECT_GT(hidden->Parts().boxImages[1]->GetColor().a, 0.2f);
  EXPECT_GT(hidden->Parts().boxImages[1]->LocalScale().x, 1.1f);
  Wait(0.3);
  EXPECT_NEAR(hidden->Parts().boxImages[1]->GetColor().a, 0.0f, 0.01f);
  EXPECT_NEAR(hidden->Parts().boxImages[1]->LocalScale().x, 1.5f, 0.01f);
}

TEST_F(Items, ItemWithoutAPictureShowsItsNameAndLevelInItsFamilyColour) {
  playerData.withoutPicture = {ElementKey::Tool};
  Put("tool3", 1, 1);
  Put("fruit3", 2, 1);
  Start();
  BoardElement* named = ViewAt(1, 1);
  EXPECT_TRUE(named->Parts().title->ActiveSelf());
  EXPECT_EQ(named->Parts().title->GetText(), "Tool");
  EXPECT_EQ(named->Parts().level->GetText(), "3");
  // The icon part stays in use without a picture and carries the family's colour, so it must not
  // be plain white.
  EXPECT_NE(named->Parts()._itemIcon->GetColor(), Color::White());
  BoardElement* pictured = ViewAt(2, 1);
  EXPECT_FALSE(pictured->Parts().title->ActiveSelf());
  EXPECT_FALSE(pictured->Parts().level->ActiveSelf());
  EXPECT_EQ(pictured->Parts()._itemIcon->Sprite(), "items/Fruits.3");
}

// Which parts each status shows, with and without a picture for the family.
TEST_F(Items, EachStatusShowsItsOwnParts) {
  // The first two fields choose the item to place; the other four say which of its parts must be
  // visible.
  struct Row {
    ElementStatus status;
    bool pictured;
    bool texts, icon, lockShade, cover;
  };
  // The two hidden rows expect the same, because a covered item shows neither picture nor name. A
  // disabled item differs from an enabled one only by the shade.
  const Row rows[] = {
      {ElementStatus::enabled, true, false, true, false, false},
      {ElementStatus::enabled, false, true, true, false, false},
      {ElementStatus::disabled, true, false, true, true, false},
      {ElementStatus::disabled, false, true, true, true, false},
      {ElementStatus::hidden, true, false, false, true, true},
      {ElementStatus::hidden, false, false, false, true, true},
  };
  playerData.withoutPicture = {ElementKey::Tool};
  // Row i of the table goes to cell (i, 4), so all six cases stand on one board and the loop below
  // finds each view by its index.
  for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) Put(rows[i].pictured ? "fruit2" : "tool2", i, 4, rows[i].status);
  Start();
  for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
    const Row& row = rows[i];
    const BoardElement* view = ViewAt(i, 4);
    const std::string what = std::string(kElementStatusNames[static_cast<int>(row.status)]) +
                             (row.pictured ? " with a picture" : " without a picture");
    EXPECT_EQ(view->Parts().title->ActiveSelf(), row.texts) << what;
    EXPECT_EQ(view->Parts().level->ActiveSelf(), row.texts) << what;
    EXPECT_EQ(view->Parts()._itemIcon->ActiveSelf(), row.icon) << what;
    EXPECT_EQ(view->Parts().disabledImage->ActiveSelf(), row.lockShade) << what;
    // Counts the visible covers, so a second cover left on fails too. Which cover it is depends on
    // the cell and is not checked here.
    EXPECT_EQ(std::count_if(view->Parts().boxImages.begin(), view->Parts().boxImages.end(), [](auto* c) { return c->ActiveSelf(); }),
              row.cover ? 1 : 0)
        << what;
    EXPECT_FALSE(view->Parts().bubbleTimerIcon->ActiveSelf()) << what;
    if (row.pictured && row.icon) {
      EXPECT_EQ(view->Parts()._itemIcon->Sprite(), "items/Fruits.2") << what;
    }
    if (!row.pictured && row.status == ElementStatus::enabled) {
      // Without a picture the icon part shows a plain circle behind the name.
      EXPECT_EQ(view->Parts()._itemIcon->Sprite(), "builtin:circle") << what;
    }
  }
}

TEST_F(Items, CoolingSourceShowsItsTimerAndBouncesAgainWhenReady) {
  auto source = Put("fruit_source", 3, 3);
  source->isCoolingDown = true;
  source->availableTaps = 0;
  // Together with the wait below, about 1051 s have passed. The timer then reads 17m 29s, which is
  // 1049 s, so the whole cooldown is 2100 s and the fill stands at half.
  source->unlockingStartTime = static_cast<std::int32_t>(Now()) - 1050;
  Start();
  Wait(1.1);
  BoardElement* view = ViewAt(3, 3);
  EXPECT_TRUE(view->Parts().timerIcon->ActiveSelf());
  EXPECT_NEAR(view->Parts().timerFill->FillAmount(), 0.5f, 0.01f);
  // The timer says its time, and counts it down.
  EXPECT_TRUE(view->Parts().timerText->ActiveInHierarchy());
  EXPECT_EQ(view->Parts().timerText->GetText(), "17m 29s");
  Wait(60);
  EXPECT_EQ(view->Parts().timerText->GetText(), "16m 29s");
  EXPECT_FALSE(view->Look().IsBouncing());
  // Ends the cooldown at once: the checks below follow without a wait, so the view must react
  // within this call.
  source->SpeedUpTimer();
  EXPECT_FALSE(view->Parts().timerIcon->ActiveSelf());
  EXPECT_FALSE(view->Parts().timerText->ActiveInHierarchy());
  EXPECT_TRUE(view->Look().IsBouncing());
  EXPECT_EQ(view->Parts().animator->CurrentState(), BoardElementLook::thunderAnimName);
  EXPECT_TRUE(view->Parts().backImage->ActiveSelf());
}

TEST_F(Items, LockedMysteryBoxPromptsToOpenAndAnOpenedOneToTapUntilTheFourthTap) {
  auto box = Put("yellow_box", 3, 3);
  Start();
  BoardElement* view = ViewAt(3, 3);
  EXPECT_TRUE(BoardElementLook::IsPromptShown(*view->Parts().openText));
  EXPECT_TRUE(view->Look().IsOpenTextPulsing());
  EXPECT_FALSE(BoardElementLook::IsPromptShown(*view->Parts().tapText));
  // This tap meets a locked box, so it is neither counted nor gives an item. Of the five taps in
  // this test only the four after the unlocking count.
  TapCell(3, 3);
  EXPECT_EQ(view->Gestures().NumberOfTaps(), 0) << "taps on a locked box are not counted";
  box->mysteryData->SpeedUpTimer();
  EXPECT_TRUE(view->Look().IsTapTextPulsing());
  EXPECT_EQ(view->Parts().animator->CurrentState(), BoardElementLook::exclamationAnimName);
  TapCell(3, 3);
  TapCell(3, 3);
  TapCell(3, 3);
  EXPECT_TRUE(BoardElementLook::IsPromptShown(*view->Parts().tapText));
  EXPECT_EQ(view->Gestures().NumberOfTaps(), 3);
  TapCell(3, 3);
  EXPECT_FALSE(BoardElementLook::IsPromptShown(*view->Parts().tapText));
  // The box itself is still on the board after its fourth tap, beside the four items it gave.
  EXPECT_EQ(ItemCount(), 1 + 4) << "one item a tap";
}

TEST_F(Items, LevelUpAtTheMaximumChangesNothingAndRaisesNothing) {
  auto top = Put("fruit5", 3, 3);
  auto below = Put("fruit4", 4, 4);
  Start();
  int raised = 0;
  auto sub = grid().Events().OnSelectedItem.Subscribe([&](const ItemSelection&) { ++raised; });
  // Already at the top level of its family, so the call must leave the level alone and stay
  // silent. The level 4 item then shows that a real step up raises the event once.
  top->IncrementLevel();
  EXPECT_EQ(top->level, 5);
  EXPECT_EQ(raised, 0);
  below->IncrementLevel();
  EXPECT_EQ(below->level, 5);
  EXPECT_EQ(raised, 1);
  // The handler holds a reference to the local counter, so it is removed before the counter goes
  // out of scope.
  sub.Dispose();
}

TEST_F(Items, ReadySourceWithoutTapsGetsTenOnItsWayToTheBoard) {
  auto source = Put("fruit_source", 3, 3);
  // No cooldown is set here, unlike for the cooling sources in the other tests, so no timer would
  // ever refill this one.
  source->availableTaps = 0;
  Start();
  EXPECT_EQ(source->availableTaps, 10);
}

TEST_F(Items, ReleaseCloseToTheCellCentreStartsNoGlide) {
  Put("fruit1", 3, 3);
  Start();
  // This release is about 1.1 from the centre, the root of 1 + 0.25, and counts as already in
  // place. The next one is 30 away but still in the same cell, so the item glides back. Both are
  // checked right after the release, before a glide could end.
  harness.Drag(Cell(3, 3), Cell(3, 3) + Vec2{1.0f, 0.5f}, 0.2);
  EXPECT_FALSE(ViewAt(3, 3)->Motion().IsGliding());
  harness.Drag(Cell(3, 3), Cell(3, 3) + Vec2{30.0f, 0.0f}, 0.2);
  EXPECT_TRUE(ViewAt(3, 3)->Motion().IsGliding());
}

TEST_F(Items, OneSelectionFrameIsSharedByAllItems) {
  Put("fruit1", 1, 1);
  Put("tool1", 2, 2);
  Start();
  TapCell(1, 1);
  EXPECT_TRUE(ViewAt(1, 1)->Gestures().IsSelected());
  TapCell(2, 2);
  EXPECT_FALSE(ViewAt(1, 1)->Gestures().IsSelected());
  EXPECT_TRUE(ViewAt(2, 2)->Gestures().IsSelected());
  // The dragged item was not the selected one. It takes the frame with it to (4, 4), and the item
  // at (2, 2) loses it.
  DragCell(1, 1, 4, 4);
  EXPECT_TRUE(ViewAt(4, 4)->Gestures().IsSelected()) << "the released item shows the frame";
  EXPECT_FALSE(ViewAt(2, 2)->Gestures().IsSelected());
}

TEST_F(Items, PoolMakesEightyViewsAheadAndReusesThem) {
  Start();
  EXPECT_EQ(view->Pool().Size(), 80u);
  FillBoard();  // through the merge engine: one view per item
  EXPECT_EQ(ItemCount(), 63);
  EXPECT_EQ(view->Pool().Size(), 80u);
  // 80 views less 63 items leaves 17 free. Removing one item gives its view back, which makes 18,
  // while the pool's size stays at 80.
  EXPECT_EQ(view->Pool().FreeCount(), 17u);
  core.ConsumeElement(At(0, 0));
  EXPECT_EQ(view->Pool().FreeCount(), 18u);
  EXPECT_EQ(static_cast<int>(grid().BoardElements().size()), 62);
}

TEST_F(Items, ReusedViewShowsNothingOfItsLastItem) {
  auto hidden = Put("fruit2", 1, 1, ElementStatus::hidden);
  auto cooling = Put("fruit_source", 2, 2);
  cooling->isCoolingDown = true;
  cooling->availableTaps = 0;
  cooling->unlockingStartTime = static_cast<std::int32_t>(Now()) - 10;
  Start();
  Wait(1.1);
  BoardElement* coverView = ViewAt(1, 1);
  BoardElement* timerView = ViewAt(2, 2);
  ASSERT_TRUE(timerView->Parts().timerIcon->ActiveSelf());
  // The order matters for the checks below: the view given back last is handed out first. The
  // cooling item goes second, so the next item gets its view and the one after that gets the view
  // of the hidden item.
  core.ConsumeElement(hidden);
  core.ConsumeElement(cooling);
  Put("tool2", 4, 4, ElementStatus::disabled);
  Put("tool3", 5, 5);
  EXPECT_EQ(ViewAt(4, 4), timerView);
  EXPECT_EQ(ViewAt(5, 5), coverView);
  // Inside this loop, view is the reused item view and hides the fixture's member of the same
  // name.
  for (auto* view : {ViewAt(4, 4), ViewAt(5, 5)}) {
    for (auto* cover : view->Parts().boxImages) EXPECT_FALSE(cover->ActiveSelf());
    EXPECT_FALSE(view->Parts().timerIcon->ActiveSelf());
    EXPECT_FALSE(view->Parts().timerText->ActiveInHierarchy());
    EXPECT_FALSE(view->Look().IsBouncing());
  }
}

// A tap on an item that cannot act now still answers with a nod; one that acts (or just gets selected) does not.
TEST_F(Items, ATapOnACoveredALockedOrACoolingItemMakesItNod) {
  Put("fruit2", 0, 0, ElementStatus::hidden);
  Put("fruit2", 1, 0, ElementStatus::disabled);
  auto cooling = Put("fruit_source", 2, 0);
  cooling->isCoolingDown = true;
  cooling->availableTaps = 0;
  cooling->unlockingStartTime = static_cast<std::int32_t>(Now()) - 10;
  Put("fruit2", 3, 0);
  Start();
  // Cells 0 to 2 hold the covered, the locked and the cooling item. Cell 3 holds an ordinary one,
  // which only gets selected.
  for (auto [x, nods] : {std::pair{0, true}, {1, true}, {2, true}, {3, false}}) {
    TapCell(x, 0);
    // Short enough to catch the nod while the scale is away from 1. The longer wait afterwards
    // lets it settle before the next cell is tapped.
    Wait(0.08);
    EXPECT_EQ(ViewAt(x, 0)->Parts().content->LocalScale().x != 1.0f, nods) << "cell " << x;
    Wait(0.5);
    EXPECT_FLOAT_EQ(ViewAt(x, 0)->Parts().content->LocalScale().x, 1.0f) << "settled again, cell " << x;
  }
}

TEST_F(Items, DisabledItemCannotBeDraggedButShowsInTheInfoBar) {
  auto locked = Put("tool2", 1, 1, ElementStatus::disabled);
  Start();
  std::vector<ItemSelection> selected;
  auto sub = grid().Events().OnSelectedItem.Subscribe([&](const ItemSelection& s) { selected.push_back(s); });
  // The press that starts the drag already reports the item, so the first event must carry it even
  // though it never leaves its cell.
  DragCell(1, 1, 4, 4);
  EXPECT_EQ((CellIndex{locked->xIndex, locked->yIndex}), (CellIndex{1, 1}));
  EXPECT_EQ(ViewAt(1, 1)->Motion().LocalPosition(), board::CellCentre(1, 1));
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.front().item, locked);
  EXPECT_TRUE(ViewAt(1, 1)->Parts()._selectable->Enabled()) << "ready for the next press";
  sub.Dispose();
}

}  // namespace
}  // namespace plumbelle::boardtest
