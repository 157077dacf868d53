// Who may raise the board's, the merge engine's, the items', the orders', the player's, the ads' and the
// runtime's events: their owners only. Everyone else is handed sinks.
#include "board/board_events.h"

#include <gtest/gtest.h>

#include "board/board_element_pool.h"
#include "board/board_test_support.h"
#include "board/game_grid.h"
#include "board/item_info_controller.h"
#include "core/merge_core.h"
#include "data/daily_offers.h"
#include "data/game_state.h"
#include "data/player_data.h"
#include "economy/rewarded_ads.h"
#include "engine/input/touch_input.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_manager.h"
#include "tasks/orders/order_requirements.h"
#include "tasks/orders/task_card_model.h"
#include "tasks/orders/task_list_controller.h"
#include "tasks/tasks_core.h"

namespace plumbelle {
namespace {

// True when calling OnNext on the event with a value of type T compiles from here. A call that
// doesn't exist or isn't accessible makes the requires-expression false instead of stopping the
// build, so the lack of a right to raise can be asserted.
template <typename E, typename T>
concept RaisableWith = requires(E& event, const T& value) { event.OnNext(value); };
// Events without a payload are raised through Raise() and not OnNext, so they need a check of
// their own. Using the wrong one of the two concepts gives false for a reason unrelated to access.
template <typename E>
concept RaisableBare = requires(E& event) { event.Raise(); };

// What a listener holds cannot raise...
static_assert(!RaisableWith<decltype(MergeCore::OnSpawnNewElement), ElementPtr>);
// T has to be the payload the event really carries. A value that OnNext couldn't accept also makes
// the concept false, and the assert would then pass without showing who may raise.
static_assert(!RaisableWith<decltype(MergeCore::OnRevealHiddenElement), ElementPtr>);
static_assert(!RaisableWith<decltype(MergeCore::OnRemoveElement), ElementPtr>);
static_assert(!RaisableWith<decltype(MergeCore::OnMergedElement), MergedElement>);
// decltype on a member needs no object, as its operand isn't evaluated, but the member must be
// accessible: making one of these sinks private stops the build here.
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
static_assert(!RaisableWith<decltype(TasksCore::taskCompleted), bool>);
static_assert(!RaisableWith<decltype(TasksCore::OnBoardChange), BoardChange>);
static_assert(!RaisableBare<decltype(TaskListController::cardsRebuilt)>);
static_assert(!RaisableWith<decltype(TaskListController::cardChanged), Character>);
static_assert(!RaisableWith<decltype(TaskListController::cardScale), TaskListController::CardScale>);
static_assert(!RaisableBare<decltype(TaskListController::progressChanged)>);
static_assert(!RaisableBare<decltype(TaskListController::backButtonChanged)>);
static_assert(!RaisableBare<decltype(TaskListController::scrollFromTop)>);
static_assert(!RaisableBare<decltype(TaskListController::requirementsNeedSet)>);
static_assert(!RaisableBare<decltype(TaskCardModel::changed)>);
static_assert(!RaisableBare<decltype(OrderRequirements::panelChanged)>);
static_assert(!RaisableBare<decltype(DailyOffers::Reseting)>);
static_assert(!RaisableWith<decltype(GameState::newLevelReceived), std::int32_t>);
static_assert(!RaisableWith<decltype(GameState::newMilestoneUnblocked), std::int32_t>);
static_assert(!RaisableWith<decltype(GameState::availableElementsChanged), bool>);
static_assert(!RaisableWith<decltype(PlayerData::remoteConfigReady), bool>);
// The ads hand out their sink from a virtual function, so the type checked is that of the call's
// result. declval names an IRewardedAds without constructing one.
static_assert(!RaisableWith<decltype(std::declval<IRewardedAds&>().OnAdsChangedState()), RewardedVideoAdsState>);
static_assert(!RaisableWith<decltype(runtime::Runtime::OnApplicationPause), bool>);
static_assert(!RaisableWith<decltype(runtime::Runtime::OnApplicationFocus), bool>);
static_assert(!RaisableWith<decltype(runtime::Runtime::OnApplicationQuit), bool>);
static_assert(!RaisableWith<decltype(runtime::Runtime::OnBack), bool>);
static_assert(!RaisableWith<decltype(runtime::SceneManager::OnSceneLoaded), std::string>);
static_assert(!RaisableWith<decltype(runtime::SceneManager::OnSceneUnloaded), std::string>);
static_assert(!RaisableWith<decltype(input::TouchInput::OnFingerDown), Vec2>);
static_assert(!RaisableWith<decltype(input::TouchInput::OnFingerUp), Vec2>);
static_assert(!RaisableWith<decltype(input::TouchInput::OnTap), Vec2>);
static_assert(!RaisableWith<decltype(input::TouchInput::OnDoubleTap), Vec2>);
// ...while the signals behind them can, and those stay private to their owners.
static_assert(RaisableWith<rx::Signal<MergedElement>, MergedElement> && RaisableBare<rx::Signal<>>);
// Access is judged from the concept, which is outside the owner, so a private or protected _merged
// gives false. A name that doesn't exist gives false too: renaming the signal means renaming it
// here, and the same goes for the other Shows concepts below.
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
// The requirements signal is open to derived classes: TestRequirements in board_fakes.h raises it
// from Changed(). Outside code such as this concept still can't reach it.
static_assert(!ShowsItemSignals<ElementData> && !ShowsBoxSignal<MysteryData> &&
              !ShowsRequirementsSignal<IItemRequirements> && !ShowsRequirementsSignal<ItemRequirementsRelay>);
template <typename T>
concept ShowsTaskSignals = requires(T& tasks) { tasks._taskCompleted; };
template <typename T>
concept ShowsListSignals = requires(T& list) { list._cardChanged; };
template <typename T>
concept ShowsStateSignals = requires(T& state) { state._newLevelReceived; };
template <typename T>
concept ShowsPlayerSignal = requires(T& player) { player._remoteConfigReady; };
template <typename T>
concept ShowsAdsSignal = requires(T& ads) { ads._states; };
template <typename T>
concept ShowsRuntimeSignal = requires(T& runtime) { runtime._back; };
template <typename T>
concept ShowsSceneSignal = requires(T& scenes) { scenes._sceneLoaded; };
template <typename T>
concept ShowsTouchSignal = requires(T& input) { input._tap; };
static_assert(!ShowsTaskSignals<TasksCore> && !ShowsListSignals<TaskListController> &&
              !ShowsStateSignals<GameState> && !ShowsPlayerSignal<PlayerData> && !ShowsAdsSignal<NoRewardedAds>);
static_assert(!ShowsRuntimeSignal<runtime::Runtime> && !ShowsSceneSignal<runtime::SceneManager> && !ShowsTouchSignal<input::TouchInput>);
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
  // Both are level 2 of a fruit chain that runs to level 5 in the test catalogue, so they can
  // merge into level 3. With no view yet, Put writes them straight into the record.
  auto dragged = Put("fruit2", 1, 1);
  auto target = Put("fruit2", 4, 2);
  Start();
  std::vector<MergedElement> heard;
  // The order matters: Start has already let the board subscribe, so the board hears the record
  // first and its sound is counted by the time this listener runs.
  auto listening = core.OnMergedElement.Subscribe([&](const MergedElement& m) {
    heard.push_back(m);
    EXPECT_EQ(host.Count(Audio::item_merge), 1) << "the board, listening first, has played the merge";
  });
  int selections = 0;
  auto selected = grid().Events().OnSelectedItem.Subscribe([&](const ItemSelection& s) {
    // Compares item pointers, so selections of other items don't count. The dragged item stays the
    // same object through the merge, which is why its press and its new level both add one.
    if (s.item == dragged) ++selections;
  });
  DragCell(1, 1, 4, 2);
  // Has to be fatal, since the lines below read heard[0], which is out of bounds when no record
  // came.
  ASSERT_EQ(heard.size(), 1u);
  // The dropped item lives on as merged, and the one lying in the target cell is consumed.
  EXPECT_EQ(heard[0].merged, dragged);
  EXPECT_EQ(heard[0].consumed, target);
  EXPECT_FALSE(heard[0].bubble);
  // Counted again after the whole drag: the check inside the listener sees only sounds played up
  // to that moment, so a later second one shows here.
  EXPECT_EQ(host.Count(Audio::item_merge), 1);
  // Pressed, then up a level: both told by the board on its views' behalf.
  EXPECT_EQ(selections, 2);
}

}  // namespace
}  // namespace plumbelle
