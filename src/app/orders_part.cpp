/*
 * Builds the order and story side of the game scene and wires it together. Board changes and
 * completed tasks feed the order bookkeeping, which in turn drives the marks on the board and the
 * ready state on the bottom bar. Selections on the board go to the item info bar, and the task
 * list controller opens its story popups through callbacks made here. The work is done by the
 * inner Parts class, which subscribes in its constructor and needs a scene with a board; the list
 * starts once the player data is ready.
 */
#include "app/orders_part.h"

#include "app/application.h"
#include "app/game_controller.h"
#include "app/player_data_adapter.h"
#include "app/scene_parts.h"
#include "app/sound_manager.h"
#include "board/board_events.h"
#include "board/board_services.h"
#include "board/game_grid.h"
#include "board/item_chain_popup.h"
#include "board/item_info_bar_view.h"
#include "board/item_info_controller.h"
#include "core/i18n.h"
#include "data/shared_values.h"
#include "economy/rewarded_ads_helper.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "screens/header_view.h"
#include "screens/main_screen_navigation_system.h"
#include "screens/ui_style.h"
#include "tasks/orders/order_requirements.h"
#include "tasks/orders/task_list_controller.h"
#include "tasks/tasks_core.h"
#include "tasks/view/order_screens.h"
#include "tasks/view/nav_bar_view.h"
#include "tasks/view/story_screens.h"
#include "tasks/view/task_list_view.h"

namespace plumbelle {

namespace {

// The board's order-match marks, answered from the order bookkeeping.
class OrderMarks final : public IItemRequirements {
 public:
  // Passes changes of the bookkeeping on to whoever watches these marks. The requirements are held
  // by reference and must outlive this object.
  explicit OrderMarks(OrderRequirements& requirements) : _requirements(requirements) {
    _changes = requirements.satisfiedRequirementsChanged.SubscribeChanges(
        [this](const bool& v) { _satisfiedRequirementsChanged.OnNext(v); });
  }
  // The change callback captures `this`, so it has to be gone before the object is.
  ~OrderMarks() override { _changes.Dispose(); }
  bool CheckRequirementMet(ElementKey key, int level) const override {
    return _requirements.CheckRequirementMet(key, level);
  }

 private:
  OrderRequirements& _requirements;
  rx::Disposable _changes;
};

}  // namespace

// Owns the controllers, views and subscriptions behind OrdersPart. Many callbacks capture `this`
// or refer to other members, so the object must stay where it was built, and the order of the
// fields matters.
class OrdersPart::Parts {
 public:
  // The context's board is dereferenced straight away, so it must not be null. Player state and
  // settings are handed to the controllers as functions, so that they ask for the current ones at
  // each call instead of holding on to the placeholder used before the login.
  explicit Parts(GameSceneContext& c)
      : _board(*c.board),
        _playerData(c.playerData),
        _screens(c.screens),
        _sound(c.sound),
        _requirements({c.app.TaskStore(), [this]() -> GameState& { return _playerData.GetCurrentState(); },
                       &c.app.Shared().tutorialStep, [this] {
                         // The popup is created later, in the constructor's body, so the pointer
                         // can still be null when the bookkeeping calls back.
                         if (_mergeWord) _mergeWord->Pop();
                       }}),
        _marks(_requirements),
        _list(TaskListController::Services{
            c.board->tasks, c.app.TaskStore(), c.board->mergeCore,
            [this]() -> GameState& { return _playerData.GetCurrentState(); },
            [this]() -> const ISettings& { return _playerData.GetCurrentGameSettings(); },
            c.runtime.GetScheduler(), Screens(c), &c.app.Analytics(),
            [this] { _playerData.SetDirty(); }, [this] { _playerData.CheckNewLevelReached(); }}),
        _items(ItemInfoController::Services{
            c.playerData, c.board->mergeCore, c.app.Preferences(), c.app.Shared(), c.app.RewardedAds(),
            c.runtime.GetClock(), &c.app.Analytics(),
            [this](const std::string& text, float seconds) { _screens.ShowSimpleMessage(text, seconds); },
            [this](const ItemChainModel& model) { ShowChain(model); },
            [&sound = c.sound](Audio audio) { sound.PlaySound(audio, false, 1); },
            [this](const std::string& question, const std::string& picture, const std::string& gems,
                   std::function<void()> yes) {
              _screens.ShowConfirmation(picture, gems, ElementKey::Gem, question, std::move(yes));
            }}) {
    auto settings = [this]() -> const ISettings& { return _playerData.GetCurrentGameSettings(); };
    TaskListView::Actions listActions;
    // _nav does not exist yet at this point. The lambda reads the member when it is called, so the
    // list can be built before the bar.
    listActions.backToBoard = [this] { _nav->ToGameGrid(); };
    listActions.cannotComplete = [this] { _screens.ShowSimpleMessage(_("Merge the items to complete the task"), 1.5f); };
    listActions.showItem = [this](ElementKey key, int level) { ShowWanted(key, level); };
    _listView = std::make_unique<TaskListView>(c.screensRoot, _list, listActions, _screens);
    _dialog = std::make_unique<BakeryDialogScreen>(c.screensRoot, settings, _screens);
    _nextTask = std::make_unique<NextTaskPopup>(c.screensRoot, settings, _screens);
    HeaderView& header = c.header;
    runtime::Runtime& rt = c.runtime;
    // The target position is asked for when needed, not fixed at construction, and the second
    // callback lets the popup switch the player's input off and on.
    _rewards = std::make_unique<RewardsPopup>(c.screensRoot, settings, [&header] { return header.GetExpIconWorldPos(); },
                                              [&rt](bool on) { rt.Input().SetEnabled(on); }, _screens);
    _nextDay = std::make_unique<NextDayPopup>(c.screensRoot, _screens);
    auto& random = c.app.GetRandom();
    _mergeWord = std::make_unique<MergeWordPopup>(c.screensRoot, [&random](int n) { return random.Next(n); });
    SoundManager& tapSound = c.sound;
    _chainPopup = std::make_unique<ItemChainPopup>(c.screensRoot, _chain, _screens,
                                                   [&tapSound] { tapSound.PlaySound(Audio::button_tap, false, 1); });

    // Scenes without a "Game" node are allowed: the bottom bar and the item bar then hang directly
    // under the scene root.
    ui::Node* game = c.sceneRoot.FindChild("Game");
    NavBarView::Actions navActions;
    navActions.openTasks = [this] { _screens.ShowTaskListPopup(); };
    navActions.closeTasks = [this] { _screens.HideTaskListPopup(); };
    navActions.openShop = [this] { _screens.ShowShop(); };
    navActions.openSettings = [this] { _screens.ShowSettings(); };
    _nav = std::make_unique<NavBarView>(game ? *game : c.sceneRoot, navActions);

    SoundManager& sound = c.sound;
    _itemBar = std::make_unique<ItemInfoBarView>(
        game ? *game : c.sceneRoot, _items, _requirements, [this](ElementKey key, int level) { ShowWanted(key, level); },
        [&sound] { sound.PlaySound(Audio::button_tap, false, 1); });
    // A plain selection and a double tap on a box both fill the same info bar; a deselection
    // empties the controller's choice again.
    _boardSelection.push_back(_board.events.OnSelectedItem.Subscribe(
        [this](const ItemSelection& s) { _items.Show(s.item, s.entry); }));
    _boardSelection.push_back(_board.events.OnDoubleTapBox.Subscribe(
        [this](const BoxDoubleTap& s) { _items.Show(s.item, s.entry); }));
    _boardSelection.push_back(_board.events.OnDeselection.Subscribe([this] { _items.Deselect(); }));

    ui::Node* boardArea = game ? game->FindChild("Board") : nullptr;
    BuildQueueCount(boardArea ? *boardArea : c.sceneRoot);

    // From here on the board's relay points at a member of this object, which is why the
    // destructor has to reset it.
    _board.orderMarks.SetTarget(&_marks);
    // The bookkeeping follows single board changes through HandleBoardChange. The cases below that
    // call SetRequirements instead are a completed task, a request from the list, a request from
    // the board and the first start.
    _subscriptions.Add(_board.tasks.OnBoardChange.Subscribe([this](const BoardChange& change) {
      _requirements.HandleBoardChange(change);
    }));
    _subscriptions.Add(_requirements.satisfiedRequirementsChanged.SubscribeChanges([this](const bool&) { UpdateBadge(); }));
    // The badge is refreshed directly after the requirements are set, so it does not depend on
    // that call also publishing a change.
    _subscriptions.Add(_board.tasks.taskCompleted.Subscribe([this](const bool&) {
      _requirements.SetRequirements();
      UpdateBadge();
    }));
    _subscriptions.Add(_list.requirementsNeedSet.Subscribe([this] { _requirements.SetRequirements(); }));
    _boardNeedsSet = _board.events.OnRequirementsNeedSet.Subscribe([this] { _requirements.SetRequirements(); });
    // The ready flag can turn true more than once, for instance after a new login; Started keeps
    // the list from being started again. The requirements are set after Start, so they are worked
    // out with the list already running.
    _subscriptions.Add(_playerData.IsDataReady().Subscribe([this](const bool& ready) {
      if (!ready || _list.Started()) return;
      _list.Start();
      _requirements.SetRequirements();
    }));
  }

  // Puts items on the first free cells through the rules; an error text when that cannot be done.
  std::string Give(ElementKey key, int level, int count) {
    // The checks run from the catalogue to the count to the board, and each failure returns its
    // own text; an empty string means success. A count of 0 is turned down before the board is
    // touched, and the data is marked dirty only after the items were spawned.
    const ElementInfoPtr entry = _playerData.GetCurrentGameSettings().FindInfoWithKeyLevel(key, level);
    if (!entry) return "the catalogue has no " + std::string(ToString(key)) + " of level " + std::to_string(level);
    if (count < 1) return "give wants a count of at least 1";
    if (!_board.mergeCore.SpawnElementSet(*entry, count, ElementStatus::enabled, SpawnSourceType::FromAnotherElement))
      return "the board has no free cell left";
    _playerData.SetDirty();
    return {};
  }

  // The shared subscriptions go first: one of them is the data-ready callback that can create a
  // new _queueChanges, so that one is disposed after it. Then the relay lets go of _marks, which
  // is about to be destroyed.
  ~Parts() {
    _subscriptions.Dispose();
    _queueChanges.Dispose();
    _board.orderMarks.SetTarget(nullptr);
  }

  // The third entry is a function because which hand-in button is shown can change over time. It
  // captures `this`, so the result must not be used after this object is gone.
  TaskListButtons Buttons() const {
    return {_nav->TasksButton(), _listView->BackButton(), [this] { return _listView->ShownCompleteButton(); }};
  }
  ui::Node& ItemInfoPanel() const { return _itemBar->Root(); }

 private:
  // Called from the initializer list while _list is being built, when the members declared after
  // it do not exist yet. The callbacks therefore capture only references taken from the context,
  // never `this`; keep it that way when adding one.
  TaskListScreens Screens(GameSceneContext& c) {
    TaskListScreens screens;
    MainScreenNavigationSystem& opener = c.screens;
    SoundManager& sound = c.sound;
    // A popup the scene does not have counts as closed at once, so the story never waits for it.
    auto open = [&opener](auto key, auto payload, std::function<void()> done) {
      using Key = decltype(key);
      // `done` is copied into the options, not moved, so it can still be called here when Open
      // returns false. An empty `done` is skipped.
      if (!opener.Open<Key>(std::move(payload), {.onDone = done}) && done) done();
    };
    screens.showBakeryDialog = [open](const TaskData& task, std::function<void()> done) {
      // The popup is given the address of the task, not a copy, so the task must stay alive as
      // long as the popup reads it. The rewards and next-task popups work the same way.
      open(screen::BakeryDialog{}, &task, std::move(done));
    };
    screens.showRewards = [open](const TaskData& task, std::function<void()> done) {
      open(screen::Rewards{}, &task, std::move(done));
    };
    screens.showNextTask = [open](const TaskData& task, std::function<void()> done) {
      open(screen::NextTask{}, &task, std::move(done));
    };
    screens.showNextDay = [open](const std::string& day, std::function<void()> done) {
      open(screen::NextDay{}, day, std::move(done));
    };
    // The rate-us popup is the settings' own; without one nothing opens.
    screens.showRateUs = [&opener](std::function<void()> done) {
      // The search comes first, so nothing is shown when the popup is absent. In that case, or
      // when showing it is refused, `done` runs at once; unlike in `open` it is not tested, so
      // callers must pass a real function.
      if (!opener.Find<screen::RateUs>() || !opener.ShowRateUsPopUp(done)) done();
    };
    // True when a screen is waiting or when the top one is not the task list. With the list on
    // top, or nothing open at all, and nobody waiting, it is false; with the shop on top it is
    // true.
    screens.popupAbove = [&opener, &navigation = c.app.Navigation()] {
      const ScreenPresenter* top = navigation.GetNavigationPeek();
      return navigation.WaitingCount() > 0 || (top && top != opener.Find<screen::TaskList>());
    };
    screens.playHandInSound = [&sound] { sound.PlaySound(Audio::task_completion, false, 1); };
    return screens;
  }

  // How many earned items wait under the board, on the queue slot's corner.
  // On the corner of the queue's slot under the board's last column: a child of the board's area, so it
  // stays there on a screen of any shape.
  void BuildQueueCount(ui::Node& boardArea) {
    // A 64 by 64 image with corner radius 32 is drawn as a circle. It stays hidden until the data
    // is ready and the pool holds something.
    _queueCount = boardArea.AddChild<ui::Image>("QueueCount");
    _queueCount->Place(ui::Anchor::TopLeft, {1016, 1376}, {64, 64});
    _queueCount->SetColor(style::palette::Accent).SetCornerRadius(32).SetOutline(5, style::palette::Plate);
    _queueCountText = &style::MakeLabel(*_queueCount, "Number", "", 36, style::palette::OnAccent);
    _queueCountText->Stretch();
    _queueCountText->SetAutoShrink(20);
    _queueCount->SetActive(false);
    _subscriptions.Add(_playerData.IsDataReady().Subscribe([this](const bool& ready) {
      // The change signal belongs to the current state object, and a login can put another one in
      // its place. So the old subscription is dropped at each change of the flag and a new one
      // made on the state that is current then, followed by one update for what it already holds.
      _queueChanges.Dispose();
      if (!ready) return;
      _queueChanges = _playerData.GetCurrentState().availableElementsChanged.Subscribe([this](const bool&) {
        UpdateQueueCount();
      });
      UpdateQueueCount();
    }));
  }

  void UpdateQueueCount() {
    const auto& extra = _playerData.GetCurrentState().extraData;
    // A state without extra data or without a pool counts as 0, which hides the circle; three
    // waiting items show "3".
    const std::size_t waiting =
        extra && extra->availableElementsPool ? extra->availableElementsPool->size() : std::size_t{0};
    _queueCount->SetActive(waiting > 0);
    _queueCountText->SetText(std::to_string(waiting));
  }

  // The shared end of both ways to a chain: the info controller passes its own model, ShowWanted
  // builds one for an order's item.
  void ShowChain(const ItemChainModel& model) {
    _sound.PlaySound(Audio::button_tap, false, 1);
    _screens.Open<screen::ItemChain>(model);
  }

  // The chain of an item an order wants (no board item behind it).
  void ShowWanted(ElementKey key, int level) {
    ItemChainModel model;
    model.type = ItemInfoType::Item;
    model.key = key;
    model.level = level;
    const ElementInfoPtr entry = _playerData.GetCurrentGameSettings().FindInfoWithKeyLevel(key, level);
    // Without a catalogue entry the wanted level doubles as the highest one, so an unknown item of
    // level 4 is shown as 4 of 4.
    model.maxLevel = entry ? entry->maxLevel : level;
    model.title = ItemTitle(key);
    ShowChain(model);
  }

  void UpdateBadge() {
    if (_nav) _nav->SetReadyOrders(_requirements.CheckAllRequirementsMet());
  }

  // Fields are built from top to bottom and destroyed in reverse, so what others refer to stands
  // first: _requirements before _marks and _itemBar, _list before _listView, _items before
  // _itemBar. The initializer list does not change this order.
  SceneBoard& _board;
  PlayerDataAdapter& _playerData;
  MainScreenNavigationSystem& _screens;
  SoundManager& _sound;
  OrderRequirements _requirements;
  OrderMarks _marks;
  TaskListController _list;
  ItemInfoController _items;
  std::unique_ptr<ItemInfoBarView> _itemBar;
  std::vector<rx::Subscription> _boardSelection;
  ui::Image* _queueCount = nullptr;
  ui::Text* _queueCountText = nullptr;
  // Kept apart from _subscriptions because it is replaced while the scene runs.
  rx::Subscription _queueChanges;
  std::unique_ptr<TaskListView> _listView;
  std::unique_ptr<BakeryDialogScreen> _dialog;
  std::unique_ptr<NextTaskPopup> _nextTask;
  std::unique_ptr<RewardsPopup> _rewards;
  std::unique_ptr<NextDayPopup> _nextDay;
  // Initialised from _playerData, which is declared further up and therefore already bound; the
  // popup below holds a reference to it.
  ItemChainController _chain{_playerData};
  std::unique_ptr<ItemChainPopup> _chainPopup;
  std::unique_ptr<MergeWordPopup> _mergeWord;
  std::unique_ptr<NavBarView> _nav;
  rx::CompositeDisposable _subscriptions;
  rx::Subscription _boardNeedsSet;
};

OrdersPart::OrdersPart(GameSceneContext& context) : _parts(std::make_unique<Parts>(context)) {}
// Defined here, where Parts is a complete type, because unique_ptr needs that to delete it; in the
// header it is only declared.
OrdersPart::~OrdersPart() = default;

std::string OrdersPart::Give(ElementKey key, int level, int count) { return _parts->Give(key, level, count); }
OrdersPart::TaskListButtons OrdersPart::Buttons() const { return _parts->Buttons(); }
ui::Node& OrdersPart::ItemInfoPanel() const { return _parts->ItemInfoPanel(); }

}  // namespace plumbelle
