// The board over time: bubbles that burst while the game was closed or while it runs, the queue under the
// board, level rewards, the merge hint, the initial layout and seen items.
#include "board_test_support.h"

namespace plumbelle::boardtest {
namespace {

using BoardLife = Board;

// A burst found at start-up converts the saved item in place: the pointer, id and cell stay the
// same while key and level change. A burst on a running board instead puts a new item into the
// cell, as the next test checks.
TEST_F(BoardLife, BubbleThatBurstWhileTheGameWasClosedShowsAsGoldWithItsOwnIdAndCell) {
  auto bubble = Put("bakery3", 2, 5);
  bubble->isBubble = true;
  // A bubble lives 60 seconds, so a start 61 seconds ago means it ran out one second before the
  // board opens.
  bubble->bubbleStartTime = static_cast<std::int32_t>(Now()) - 61;
  const int id = bubble->boardId;
  Start();
  ASSERT_EQ(ItemCount(), 1);
  ElementPtr gold = At(2, 5);
  EXPECT_EQ(gold, bubble);
  EXPECT_EQ(gold->key, ElementKey::Gold);
  EXPECT_EQ(gold->level, 2);
  EXPECT_EQ(gold->boardId, id);
  EXPECT_TRUE(gold->isConsumable);
  EXPECT_FALSE(gold->isBubble);
  EXPECT_EQ(ViewAt(2, 5)->Parts()._itemIcon->Sprite(), "items/Gold.2");
}

TEST_F(BoardLife, BubbleThatBurstsWhileTheBoardIsOpenIsReplacedByGoldInItsCell) {
  auto bubble = Put("bakery3", 2, 5);
  bubble->isBubble = true;
  bubble->bubbleStartTime = static_cast<std::int32_t>(Now()) - 15;
  Start();
  Wait(0.2);
  // The fill shows the time used, not the time left: 15 / 60 = 0.25. The tolerance of 0.02 allows
  // for about 1.2 seconds, which covers the whole-second start time and the frames already run.
  EXPECT_NEAR(ViewAt(2, 5)->Parts().bubbleTimerFill->FillAmount(), 0.25f, 0.02f) << "45 of 60 seconds left";
  EXPECT_TRUE(ViewAt(2, 5)->Parts().bubbleImage->ActiveSelf());
  // Tapping the bubble before it bursts gives the zero tap count below a meaning, since an
  // untouched board would pass that check anyway.
  TapCell(2, 5);
  // 15 + 0.2 + 45.2 = 60.4 seconds, just past the bubble's life of 60.
  Wait(45.2);
  ASSERT_EQ(ItemCount(), 1);
  ElementPtr gold = At(2, 5);
  ASSERT_TRUE(gold);
  // The old bubble object is off the board now, so the item has to be fetched again through At(),
  // and the view must point to the new one.
  EXPECT_NE(gold, bubble);
  EXPECT_EQ(gold->key, ElementKey::Gold);
  EXPECT_EQ(gold->level, 2);
  EXPECT_EQ(grid().tapCount(), 0);
  EXPECT_EQ(ViewAt(2, 5)->GetData(), gold);
  EXPECT_FALSE(ViewAt(2, 5)->Parts().bubbleImage->ActiveSelf());
  EXPECT_EQ(ViewAt(2, 5)->Motion().LocalPosition(), board::CellCentre(2, 5)) << "no flight: born in its own cell";
}

TEST_F(BoardLife, BoughtBubbleStaysAndAsksForTheOrderMarks) {
  auto bubble = Put("bakery3", 2, 5);
  bubble->isBubble = true;
  bubble->bubbleStartTime = static_cast<std::int32_t>(Now()) - 30;
  int asked = 0;
  // Build comes before Start here so that the grid exists for the subscription and no request for
  // order marks can be missed.
  Build();
  auto sub = grid().Events().OnRequirementsNeedSet.Subscribe([&] { ++asked; });
  Start();
  bubble->isBubble = false;  // what the item info bar does when the player pays
  // The start time now lies a full 60 seconds back and the flag goes up once more for 0.05
  // seconds. The item must come through this as itself, not as gold, and ask for the order marks
  // exactly once.
  bubble->bubbleStartTime = static_cast<std::int32_t>(Now()) - 60;
  bubble->isBubble = true;
  Wait(0.05);
  bubble->isBubble = false;
  Wait(0.2);
  EXPECT_EQ(At(2, 5), bubble);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(ViewAt(2, 5)->Parts().bubbleImage->ActiveSelf());
  sub.Dispose();
}

TEST_F(BoardLife, QueuedItemComesUpIntoTheTopLeftFreeCellWithThunderAndIsSelectedSoonAfter) {
  playerData.state.EnqueueAvailableElement("food_crate", "");
  // Row 8 is the top one, so this item takes the top left corner and the queued crate has to go to
  // the next free cell to the right, (1, 8).
  Put("tool1", 0, 8);
  Start();
  EXPECT_TRUE(view->QueueSlot().ActiveSelf());
  std::vector<ItemSelection> selected;
  auto sub = grid().Events().OnSelectedItem.Subscribe([&](const ItemSelection& s) { selected.push_back(s); });
  harness.Tap(view->QueueSlot().CanvasCenter());
  ElementPtr crateItem = At(1, 8);
  ASSERT_TRUE(crateItem);
  EXPECT_EQ(crateItem->key, ElementKey::FoodCrate);
  EXPECT_EQ(crateItem->spawnSourceType, SpawnSourceType::FromBottom);
  EXPECT_TRUE(playerData.state.extraData->availableElementsPool->empty());
  EXPECT_FALSE(view->QueueSlot().ActiveSelf());
  EXPECT_EQ(ViewAt(1, 8)->Parts().animator->CurrentState(), BoardElementLook::thunderAnimName);
  // Forget whatever the tap itself selected; from here on only the delayed selection counts. It
  // must come between 0.6 and 0.8 seconds later, which the two waits enclose.
  selected.clear();
  Wait(0.6);
  EXPECT_TRUE(selected.empty());
  Wait(0.2);
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.back().item, crateItem);
  // No finger holds it: it stays in the board's layer, under any screen that opens over the board.
  EXPECT_FALSE(ViewAt(1, 8)->OverridesSorting());
  sub.Dispose();
}

TEST_F(BoardLife, ItemsPlacedOneAfterAnotherFromTheQueueAllStayInTheBoardsLayer) {
  for (int i = 0; i < 3; ++i) playerData.state.EnqueueAvailableElement("food_crate", "");
  Start();
  for (int i = 0; i < 3; ++i) {
    harness.Tap(view->QueueSlot().CanvasCenter());
    // One second outlasts the delayed selection that follows a placement, so each crate has been
    // selected before the next one comes up.
    Wait(1.0);
  }
  // The crates are looked for in all 63 cells, and their number is checked at the end; without
  // that count the sorting check would pass on a board with no crates.
  int placed = 0;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y)
      if (const ElementPtr item = At(x, y); item && item->key == ElementKey::FoodCrate) {
        ++placed;
        EXPECT_FALSE(ViewAt(x, y)->OverridesSorting()) << "the crate in " << x << " " << y;
      }
  EXPECT_EQ(placed, 3);
}

TEST_F(BoardLife, TappingTheQueueSlotOnAFullBoardChangesNothing) {
  playerData.state.EnqueueAvailableElement("fruit1", "");
  FillBoard();
  Start();
  // The count is taken before the tap, so the checks show both halves: no item is added to the
  // board, and the queued one is not lost from the pool.
  const int items = ItemCount();
  harness.Tap(view->QueueSlot().CanvasCenter());
  EXPECT_EQ(ItemCount(), items);
  EXPECT_EQ(playerData.state.extraData->availableElementsPool->size(), 1u);
  EXPECT_TRUE(view->QueueSlot().ActiveSelf());
}

TEST_F(BoardLife, LevelRewardsAreQueuedInOrderAndTheSlotShowsTheFirst) {
  auto rewards = test::MakeInfo("level_reward", ElementKey::Helper, 1, 1);
  // The table for a reward is picked by the level reached: going from level 1 to 2 uses
  // explevel_2, and its entries enter the queue in the order of the table.
  rewards->AddDropTable("explevel_2", {{"food_crate", 1}, {"gold2", 1}, {"energy1", 1}});
  playerData.settings.elementInfos.push_back(rewards);
  Start();
  EXPECT_FALSE(view->QueueSlot().ActiveSelf());
  playerData.state.IncrementLevel();
  // This is a reference to the live pool, so the size check after the second level-up sees the
  // current queue and not a copy.
  const auto& queue = *playerData.state.extraData->availableElementsPool;
  ASSERT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue[0].itemId, "food_crate");
  EXPECT_EQ(queue[1].itemId, "gold2");
  EXPECT_EQ(queue[2].itemId, "energy1");
  EXPECT_EQ(queue[0].onPlayerLevelReceived, 2);
  EXPECT_TRUE(view->QueueSlot().ActiveSelf());
  EXPECT_EQ(view->QueueSlot().GetData()->key, ElementKey::FoodCrate);
  playerData.state.IncrementLevel();  // no rewards for level 3
  EXPECT_EQ(queue.size(), 3u);
}

TEST_F(BoardLife, HintBobsTheFirstMergeablePairTwoSecondsAfterTheLastChange) {
  // This item has no equal on the board, so the search must pass over it although it comes first
  // in the corner.
  Put("tool1", 0, 0);
  Put("fruit2", 3, 3);
  Put("fruit2", 5, 6, ElementStatus::disabled);
  Start();
  // The checks at 1.9 and 2.1 seconds enclose the two-second delay of the hint.
  Wait(1.9);
  EXPECT_TRUE(grid().HintedElements().empty());
  Wait(0.2);
  auto hinted = grid().HintedElements();
  ASSERT_EQ(hinted.size(), 2u);
  EXPECT_EQ(hinted[0]->GetData(), At(3, 3));
  EXPECT_EQ(hinted[1]->GetData(), At(5, 6)) << "a locked target may be hinted";
  Wait(0.62);
  EXPECT_GT(hinted[0]->Motion().LocalPosition().y, board::CellCentre(3, 3).y + 5) << "bobs upwards";
}

TEST_F(BoardLife, HintStopsOnABoardChangeAndComesBackTwoSecondsLater) {
  Put("fruit2", 3, 3);
  Put("fruit2", 5, 5);
  Put("tool1", 0, 0);
  Start();
  Wait(2.1);
  ASSERT_EQ(grid().HintedElements().size(), 2u);
  // Selecting an item counts as a change: it ends the running hint, puts the bobbing items back on
  // their cells and starts a new wait of two seconds.
  TapCell(0, 0);
  EXPECT_TRUE(grid().HintedElements().empty());
  EXPECT_EQ(ViewAt(3, 3)->Motion().LocalPosition(), board::CellCentre(3, 3)) << "back on its cell";
  Wait(1.0);
  // The second tap comes 1.0 second into the wait. The check after 1.0 + 1.1 = 2.1 seconds passes
  // only if that tap did not restart the wait; otherwise just 1.1 seconds would have gone by.
  TapCell(0, 0);  // a pending hint stands
  Wait(1.1);
  EXPECT_EQ(grid().HintedElements().size(), 2u);
  DragCell(3, 3, 5, 5);
  EXPECT_TRUE(grid().HintedElements().empty());
  Wait(2.5);
  EXPECT_TRUE(grid().HintedElements().empty()) << "nothing left to merge";
}

// A slow finger (or a slow phone) still holds an item when the hint comes due, two seconds after the start.
TEST_F(BoardLife, AHintComingDueDuringADragLeavesTheDraggedItemToTheFinger) {
  Put("fruit2", 1, 1);
  Put("fruit2", 4, 2);
  Start();
  Wait(1.0);
  // The drag runs from second 1 to second 3, so the hint comes due at second 2, in the middle of
  // it. Two items of level 2 then have to merge into one of level 3.
  harness.Drag(Cell(1, 1), Cell(4, 2), 2.0);
  Wait(0.2);
  ASSERT_TRUE(At(4, 2));
  EXPECT_EQ(At(4, 2)->level, 3) << "the drop landed where the finger lifted";
  EXPECT_FALSE(At(1, 1));
}

TEST_F(BoardLife, AnItemHeldWhenTheHintComesDueIsLeftOutOfIt) {
  Put("fruit2", 1, 1);
  Put("fruit2", 4, 2);
  // A third equal item leaves a complete pair for the hint while the first one is held.
  Put("fruit2", 6, 6);
  Start();
  Wait(1.0);
  auto& input = runtime.Input();
  input.PointerDown(Cell(1, 1), runtime.RealTime());
  // 1.0 + 1.5 = 2.5 seconds after the start, so the hint has come due with the finger still down.
  Wait(1.5);
  auto hinted = grid().HintedElements();
  ASSERT_EQ(hinted.size(), 2u) << "the other pair bobs";
  EXPECT_EQ(hinted[0]->GetData(), At(4, 2));
  EXPECT_EQ(hinted[1]->GetData(), At(6, 6));
  EXPECT_EQ(ViewAt(1, 1)->Motion().LocalPosition(), board::CellCentre(1, 1)) << "the held item stays put";
  input.PointerUp(Cell(1, 1), runtime.RealTime());
  Wait(0.1);
}

// The status, bubble flag and cloud apply to the first item of the pair, in cell (1, 4). The
// second lies in (1, 1), outside the cloud.
struct NoHintCase {
  const char* name;
  const char* id;
  ElementStatus firstStatus;
  bool bubble;
  bool underCloud;
};

class NoHint : public Board, public ::testing::WithParamInterface<NoHintCase> {};

TEST_P(NoHint, PairIsNeverHinted) {
  const NoHintCase& c = GetParam();
  auto a = Put(c.id, 1, 4, c.firstStatus);
  a->isBubble = c.bubble;
  if (c.bubble) a->bubbleStartTime = static_cast<std::int32_t>(Now());
  // A free item with a locked equal is a pair the hint accepts, so the second item is locked by
  // default and the case's own property must be what prevents the hint. In the hidden case both
  // are hidden.
  auto b = Put(c.id, 1, 1, c.firstStatus == ElementStatus::hidden ? ElementStatus::hidden : ElementStatus::disabled);
  CloudLayout clouds;
  // The area's numbers are first and last column, then first and last row: columns 0 to 6 of row
  // 4.
  if (c.underCloud) clouds.areas.push_back({1, {0, 6, 4, 4}, std::nullopt});
  Build(clouds);
  Start();
  Wait(2.2);
  EXPECT_TRUE(grid().HintedElements().empty());
}

// Each row departs in one respect from a free fruit2 with a locked equal, the pair hinted in
// HintBobsTheFirstMergeablePairTwoSecondsAfterTheLastChange.
INSTANTIATE_TEST_SUITE_P(
    Pairs, NoHint,
    ::testing::Values(NoHintCase{"BothLocked", "fruit2", ElementStatus::disabled, false, false},
                      NoHintCase{"Hidden", "fruit2", ElementStatus::hidden, false, false},
                      NoHintCase{"Bubble", "fruit2", ElementStatus::enabled, true, false},
                      NoHintCase{"MaximumLevel", "fruit5", ElementStatus::enabled, false, false},
                      NoHintCase{"Crates", "crate1", ElementStatus::enabled, false, false},
                      NoHintCase{"UnderACloud", "fruit2", ElementStatus::enabled, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardLife, EmptyBoardIsLaidOutFromTheInitialTableAndVisibleItemsAreSeen) {
  auto& table = playerData.settings.InitTableInfo;
  auto entry = [&](const char* id, bool box, bool disabled) {
    return InitColumnInfo{0, box, disabled, id, playerData.settings.FindElementWithId(id)};
  };
  // The table runs from the top of the board down, so row r fills y = 8 - r: rows[0] is y = 8 and
  // rows[8] is y = 0.
  table.rows.resize(9);
  table.rows[0].columns = {entry("fruit1", false, false), entry("tool1", true, false)};  // row y = 8
  // A default column leaves its cell empty, here (1, 0), so five columns give four items.
  table.rows[8].columns = {entry("bakery1", false, true), InitColumnInfo{}, entry("fruit_source", false, false)};
  CloudLayout clouds;
  // The cloud covers the whole top row: fruit1 is laid out there but must not count as seen, while
  // the locked bakery1 in the open bottom row does.
  clouds.areas.push_back({1, {0, 6, 8, 8}, std::nullopt});
  Build(clouds);
  Start();
  ASSERT_EQ(ItemCount(), 4);
  EXPECT_EQ(At(0, 8)->key, ElementKey::Fruits);
  EXPECT_EQ(At(1, 8)->status, ElementStatus::hidden);
  EXPECT_EQ(At(0, 0)->status, ElementStatus::disabled);
  EXPECT_FALSE(At(1, 0));
  EXPECT_TRUE(At(2, 0)->isSource);
  const auto& seen = *playerData.state.extraData->unlockedElementsList;
  EXPECT_EQ(seen, (std::vector<std::string>{"bakery1", "fruit_source"})) << "hidden and clouded items are not seen";
  EXPECT_EQ(static_cast<int>(grid().BoardElements().size()), 4);
  EXPECT_TRUE(ViewAt(2, 0)->Look().IsBouncing()) << "a ready source bounces";
}

TEST_F(BoardLife, TapOnTheEmptyBoardClearsTheSelectionAndTheTapCount) {
  Put("gold2", 2, 2);
  Start();
  int cleared = 0;
  auto sub = grid().Events().OnDeselection.Subscribe([&] { ++cleared; });
  TapCell(2, 2);
  EXPECT_TRUE(ViewAt(2, 2)->Gestures().IsSelected());
  TapCell(5, 5);
  EXPECT_FALSE(ViewAt(2, 2)->Gestures().IsSelected());
  EXPECT_EQ(cleared, 1);
  // Without the tap on the empty cell this would be the second tap in a row on the gold item, and
  // the gold would be collected.
  TapCell(2, 2);
  Wait(1.2);
  EXPECT_EQ(playerData.state.gold.Value(), 0) << "the empty tap made this a first tap again";
  sub.Dispose();
}

TEST_F(BoardLife, OrderMarksFollowTheItemInfoBar) {
  Put("fruit3", 2, 2);
  Put("tool3", 3, 3);
  Put("fruit_source", 4, 4);
  Start();
  EXPECT_FALSE(ViewAt(2, 2)->Parts().checkImage->ActiveSelf());
  requirements.wanted = {{ElementKey::Fruits, 3}, {ElementKey::ToolBox, 1}};
  // The marks are refreshed through this announcement; the test makes no direct call to the grid.
  requirements.Changed();
  EXPECT_TRUE(ViewAt(2, 2)->Parts().checkImage->ActiveSelf());
  EXPECT_EQ(ViewAt(2, 2)->Parts().backImage->Sprite(), "ui/tile_match");
  EXPECT_FALSE(ViewAt(3, 3)->Parts().checkImage->ActiveSelf());
  EXPECT_FALSE(ViewAt(4, 4)->Parts().checkImage->ActiveSelf()) << "sources never carry the mark";
}

TEST_F(BoardLife, BoardBuiltAgainOnTheSameStateKeepsPlaying) {
  auto bubble = Put("bakery3", 2, 5);
  bubble->isBubble = true;
  bubble->bubbleStartTime = static_cast<std::int32_t>(Now()) - 50;
  Put("fruit2", 0, 0);
  Put("fruit2", 1, 0);
  Start();
  // The game scene goes away (the state stays with the player data) and comes back.
  view->Root().RemoveFromParent();
  view.reset();
  // The player data is made unready while the new board is built and ready again afterwards, so
  // the second board goes through the same start as the first.
  playerData.ready = false;
  Build();
  playerData.ready = true;
  harness.Frame();
  EXPECT_EQ(static_cast<int>(grid().BoardElements().size()), 3);
  // The bubble was 50 seconds old at the start, so 10.5 more take it past 60 on the second board.
  Wait(10.5);
  EXPECT_EQ(At(2, 5)->key, ElementKey::Gold) << "the bubble burst on the new board";
  DragCell(0, 0, 1, 0);
  EXPECT_EQ(At(1, 0)->level, 3);
  // One view for each item: none left over from the merge or from the first board.
  EXPECT_EQ(static_cast<int>(grid().BoardElements().size()), ItemCount());
}

}  // namespace
}  // namespace plumbelle::boardtest
