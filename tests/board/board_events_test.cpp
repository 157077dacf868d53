// Who may raise the board's, the merge engine's and the items' events: their owners only. Everyone else is
// handed sinks.
#include "board/board_events.h"

#include <gtest/gtest.h>

#include "board/board_element_pool.h"
#include "board/board_test_support.h"
#include "board/game_grid.h"
#include "board/item_info_controller.h"
#include "core/merge_core.h"

namespace plumbelle {
namespace {

template <typename E, typename T>
concept RaisableWith = requires(E& event, const T& value) { event.OnNext(value); };
template <typename E>
concept RaisableBare = requires(E& event) { event.Raise(); };

// What a listener holds cannot raise...
static_assert(!RaisableWith<decltype(MergeCore::OnSpawnNewElement), ElementPtr>);
static_assert(!RaisableWith<decltype(MergeCore::OnRevealHiddenElement), ElementPtr>);
static_assert(!RaisableWith<decltype(MergeCore::OnRemoveElement), ElementPtr>);
static_assert(!RaisableWith<decltype(MergeCore::OnMergedElement), MergedElement>);
static_assert(!RaisableWith<decltype(BoardEvents::OnSelectedItem), ItemSelection>);
static_assert(!RaisableBare<decltype(BoardEvents::OnDeselection)>);
static_assert(!RaisableWith<decltype(BoardEvents::OnDoubleTapBox), BoxDoubleTap>);
static_assert(!RaisableBare<decltype(BoardEvents::OnRequirementsNeedSet)>);
static_assert(!RaisableBare<decltype(OnTapEmptyCells::OnEmptyCellsTap)>);
static_assert(!RaisableWith<decltype(ElementData::cooledDown), bool>);
static_assert(!RaisableWith<decltype(ElementData::destroyBubble), bool>);
static_assert(!RaisableBare<decltype(ElementData::OnLevelUp)>);
static_assert(!RaisableWith<decltype(MysteryData::boxOpened), bool>);
static_assert(!RaisableWith<decltype(IItemRequirements::SatisfiedRequirementsChanged), bool>);
static_assert(!RaisableBare<decltype(ItemInfoController::changed)>);
static_assert(!RaisableBare<decltype(ItemInfoController::deselected)>);
// ...while the signals behind them can, and those stay private to their owners.
static_assert(RaisableWith<rx::Signal<MergedElement>, MergedElement> && RaisableBare<rx::Signal<>>);
template <typename T>
concept ShowsMergeSignals = requires(T& core) { core._merged; };
template <typename T>
concept ShowsBoardSignals = requires(T& grid) { grid._signals; };
template <typename T>
concept ShowsTapSignal = requires(T& area) { area._tapped; };
static_assert(!ShowsMergeSignals<MergeCore> && !ShowsBoardSignals<GameGrid> && !ShowsTapSignal<OnTapEmptyCells>);
template <typename T>
concept ShowsItemSignals = requires(T& item) { item._levelUp; };
template <typename T>
concept ShowsBoxSignal = requires(T& box) { box._boxOpened; };
template <typename T>
concept ShowsRequirementsSignal = requires(T& requirements) { requirements._satisfiedRequirementsChanged; };
static_assert(!ShowsItemSignals<ElementData> && !ShowsBoxSignal<MysteryData> &&
              !ShowsRequirementsSignal<IItemRequirements> && !ShowsRequirementsSignal<ItemRequirementsRelay>);
// A board's events are handed out read-only: a listener cannot swap a sink for another.
static_assert(!std::is_assignable_v<decltype((std::declval<GameGrid&>().Events().OnSelectedItem)),
                                    rx::Sink<ItemSelection>>);
// A view reports to its controller through the callbacks the controller installs: what every view of a board
// is given holds no board events.
template <typename T>
concept CarriesBoardEvents = requires(T& services) { services.events; };
static_assert(!CarriesBoardEvents<BoardElementServices>);
static_assert(!CarriesBoardEvents<GameGrid::Services>);

using boardtest::Board;

// The one merge record: the engine raises it, the board plays its sound, the order tracker and the tutorial
// hear the same record.
TEST_F(Board, AMergeByDropIsHeardOnceFromTheMergeEngineWithTheBoardsSound) {
  auto dragged = Put("fruit2", 1, 1);
  auto target = Put("fruit2", 4, 2);
  Start();
  std::vector<MergedElement> heard;
  auto listening = core.OnMergedElement.Subscribe([&](const MergedElement& m) {
    heard.push_back(m);
    EXPECT_EQ(host.Count(Audio::item_merge), 1) << "the board, listening first, has played the merge";
  });
  int selections = 0;
  auto selected = grid().Events().OnSelectedItem.Subscribe([&](const ItemSelection& s) {
    if (s.item == dragged) ++selections;
  });
  DragCell(1, 1, 4, 2);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].merged, dragged);
  EXPECT_EQ(heard[0].consumed, target);
  EXPECT_FALSE(heard[0].bubble);
  EXPECT_EQ(host.Count(Audio::item_merge), 1);
  // Pressed, then up a level: both told by the board on its views' behalf.
  EXPECT_EQ(selections, 2);
}

}  // namespace
}  // namespace plumbelle
