/*
 * Starts the board once the player data is ready, then carries events between views, rules and
 * merge engine. Gestures arrive through the reports set on each view and are put to _rules; the
 * engine's spawn, remove and reveal events come back and add, drop or repaint entries of
 * _boardElements. UpdateGrid closes the loop by marking the data as changed and asking for a hint.
 * Construct has to come first, because the other steps work through _services and _rules. Of the
 * subscription groups, only _whileEnabled ends when the component is disabled.
 */
#include "board/game_grid.h"

#include <algorithm>

#include "board/board_geometry.h"
#include "data/global_constant.h"
#include "engine/log/log.h"
#include "engine/ui/node_tweens.h"

namespace plumbelle {

namespace {

// Sources that arrive from the queue with a crackle.
bool PlaysThunderWhenPlaced(ElementKey key) {
  return key == ElementKey::EnergyChest || key == ElementKey::FoodCrate || key == ElementKey::ToolCrate ||
         key == ElementKey::TruckCrate || key == ElementKey::PiggyBank || key == ElementKey::Crate;
}

}  // namespace

// ---- Wiring ------------------------------------------------------------------------------------------------

void GameGrid::Construct(Services services, BoardElement& queueSlot) {
  _services = std::make_unique<Services>(services);
  _rules.emplace(_services->mergeCore, _services->tutorial, _services->clock);
  currentAvailableBoardElement = &queueSlot;
  ListenTo(queueSlot);
  // OnEnable returns at once while there are no services, so a component that was enabled before
  // this call gets its subscriptions here.
  if (IsActiveAndEnabled()) OnEnable();
  _lifetime.Add(_services->playerData.IsDataReady().Subscribe([this](const bool& ready) {
    if (ready && !_started) StartBoard();
  }));
}

void GameGrid::OnEnable() {
  // A non-zero count means the subscriptions are already in place; without this check the second
  // call from Construct could double them, and each merge would sound twice.
  if (!_services || _whileEnabled.Count() > 0) return;
  _whileEnabled.Add(_services->emptyCellsTap.Subscribe([this] {
    if (!_services->playerData.IsDataReady().Value()) return;
    // A remembered selection is cleared through its own view; with none, the deselection signal is
    // raised directly. Either way the tap breaks a run of taps on one item.
    if (BoardElement* selected = BoardElement::RememberedSelection(_services->selectionFrame)) {
      selected->Gestures().ClearSelection();
    } else {
      _signals.deselection.Raise();
    }
    ResetTapCount();
  }));
  _whileEnabled.Add(_services->mergeCore.OnMergedElement.Subscribe([this](const MergedElement& merge) {
    // A merge that also produced a bubble plays only the bubble's sound; the merged item is heard
    // when there is no bubble.
    const ElementPtr& heard = merge.bubble ? merge.bubble : merge.merged;
    if (!heard) return;
    _services->host.PlaySound(heard->isBubble ? Audio::bubble_item_appears : Audio::item_merge);
  }));
}

void GameGrid::ListenTo(BoardElement& view) {
  view.Gestures().reports.onSelected = [this](const ItemSelection& selection) {
    // Selecting an item that is not enabled ends the current run of taps, but only while the board
    // itself is enabled. The selection is passed on in every case, after the reset.
    const bool enabled = _whileEnabled.Count() > 0;
    if (enabled && selection.item && selection.item->status != ElementStatus::enabled) ResetTapCount();
    _signals.selectedItem.OnNext(selection);
  };
  view.Gestures().reports.onSelectionCleared = [this] { _signals.deselection.Raise(); };
}

void GameGrid::OnDisable() { _whileEnabled.Clear(); }

// A board taken down with its node (not through Destroy) ends its timers and subscriptions here.
GameGrid::~GameGrid() { OnDestroy(); }

void GameGrid::OnDestroy() {
  // Goes first: bubble callbacks stored in the items hold a weak pointer to this flag, and once it
  // has expired they return before touching the board. The method can run twice, from the
  // component's teardown and from the destructor.
  _alive.reset();
  _hintTimer.Dispose();
  _whileEnabled.Dispose();
  _afterStart.Dispose();
  _lifetime.Dispose();
  _delayed.Dispose();
}

GameState& GameGrid::State() const { return _services->playerData.GetCurrentState(); }
GameSettings& GameGrid::Settings() const { return _services->playerData.GetCurrentGameSettings(); }
bool GameGrid::IsTutorFinished() const { return _services->tutorial.IsTutorFinished(); }

void GameGrid::ResetTapCount() {
  // Forgets the view and its item along with the count, so the next tap on any view, even the same
  // one, counts as a first tap.
  _tapCount = 0;
  previous = nullptr;
  _previousItem.reset();
}

void GameGrid::AddSeen(ElementKey key, int level) {
  // A key and level without a catalogue entry record nothing. The player's extra data is created
  // on first need, so callers need not check for it.
  if (auto entry = Settings().FindInfoWithKeyLevel(key, level)) {
    GameState& state = State();
    if (!state.extraData) state.extraData = std::make_shared<PlayerExtraData>();
    state.extraData->AddUnlockedElement(entry->id);
  }
}

bool GameGrid::IsOnBoard(const ElementPtr& item) const {
  const GameBoardState* board = _services->mergeCore.Board();
  // Compares the item itself, not its board id, because a merge can pass an id from one item to
  // another.
  return board && std::find(board->elements.begin(), board->elements.end(), item) != board->elements.end();
}

// ---- Start and board build ------------------------------------------------------------------------------------

void GameGrid::StartBoard() {
  // The order below matters: the board record and extra data must exist before SpawnInitElements
  // writes to them, the engine must be initialised before its dimensions are read, and the items
  // must be placed before ConfigureGrid makes their views. The tutorial subscribes last and so
  // finds a finished board.
  _started = true;
  GameState& state = State();
  if (!state.gameBoard) state.gameBoard = std::make_shared<GameBoardState>();
  GameBoardState& board = *state.gameBoard;
  if (board.tableIds.Empty()) {
    // A board record without its grid: rebuild the grid from the items' cells.
    board.tableIds = BoardGrid(GameBoardState::kColumns, GameBoardState::kRows);
    for (const auto& item : board.elements)
      if (item && board.tableIds.Contains(item->xIndex, item->yIndex))
        board.tableIds(item->xIndex, item->yIndex) = item->boardId;
  }
  if (!state.extraData) state.extraData = std::make_shared<PlayerExtraData>();
  _services->mergeCore.Init(board, Settings());
  _rules->Init(state, Settings());
  // Only a record with no items at all is filled from the initial table; one that still holds a
  // single item is kept as it is.
  if (board.elements.empty()) SpawnInitElements();
  CheckAvailableElements();
  ConfigureGrid();
  _afterStart.Add(_services->itemInfoSelection.SatisfiedRequirementsChanged.Subscribe([this](const bool& changed) {
    if (changed) CheckElementsMetRequirements();
  }));
  ShowHint();
  if (_subscribeToTutorial) _subscribeToTutorial(*this);
}

void GameGrid::SpawnInitElements() {
  const InitTableInfo& table = Settings().InitTableInfo;
  const int rows = _services->mergeCore.yMatrixDim;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto& columns = table.rows[r].columns;
    // The table lists its rows from the highest y down. With 9 rows, table row 0 lands at y = 8
    // and row 8 at y = 0; a tenth row would give -1 and is reported and left out below.
    const int y = rows - 1 - static_cast<int>(r);
    for (std::size_t x = 0; x < columns.size(); ++x) {
      const InitColumnInfo& column = columns[x];
      if (!column.elementInfo) continue;
      if (y < 0 || static_cast<int>(x) >= _services->mergeCore.xMatrixDim) {
        log::Error("The initial board places \"" + column.item_id + "\" outside the board; left out");
        continue;
      }
      // The box flag wins over the disabled flag: a cell with both set starts hidden.
      const ElementStatus status = column.is_box        ? ElementStatus::hidden
                                   : column.is_disabled ? ElementStatus::disabled
                                                        : ElementStatus::enabled;
      const ElementPtr placed =
          _services->mergeCore.SpawnInitElement(*column.elementInfo, static_cast<int>(x), y, status);
      // Only items the player can see count as seen at the start, so hidden ones and those under a
      // closed cloud are not recorded here. A clouded item can still be on the board.
      if (placed && status != ElementStatus::hidden &&
          !_services->cloudSystem.CheckItemPositionBehindOnCloud(placed->xIndex, placed->yIndex)) {
        State().extraData->AddUnlockedElement(column.elementInfo->id);
      }
    }
  }
}

void GameGrid::ConfigureGrid() {
  if (isConfiguring) return;
  isConfiguring = true;
  // Both loops run over copies, so a call that changes the view list or the record's items while
  // it is being worked through cannot invalidate the iteration.
  const auto views = _boardElements;
  for (BoardElement* view : views) view->Dispose();
  _boardElements.clear();

  GameBoardState& board = *State().gameBoard;
  const auto items = board.elements;
  for (const ElementPtr& item : items) {
    if (item) CreateNewBoardElement(item);
  }

  MergeCore& core = _services->mergeCore;
  // Subscribed after the views for the existing items are made, so each of those gets its view
  // from the loop above and not from a spawn event as well. The handlers are added, not replaced,
  // so this method should run once per board.
  _lifetime.Add(core.OnSpawnNewElement.Subscribe([this](const ElementPtr& item) { OnSpawn(item); }));
  _lifetime.Add(core.OnRemoveElement.Subscribe([this](const ElementPtr& item) { OnRemove(item); }));
  _lifetime.Add(core.OnRevealHiddenElement.Subscribe([this](const ElementPtr& item) { OnReveal(item); }));
  // The queue slot is never in _boardElements; a click on it places the queued item instead of
  // going through OnClickElement.
  currentAvailableBoardElement->Gestures().reports.onClickAction = [this] { SpawnAvailableElementToBoard(); };
  GameState& state = State();
  _afterStart.Add(state.availableElementsChanged.Subscribe([this](const bool& changed) {
    if (changed) CheckAvailableElements();
  }));
  _afterStart.Add(state.newLevelReceived.Subscribe([this](const std::int32_t& level) {
    ClaimLevelRewardToRewardQueue(level);
  }));
  isConfiguring = false;
}

BoardElement* GameGrid::CreateNewBoardElement(const ElementPtr& item) {
  // The item is resumed before its view is created. A positive result on an enabled source makes
  // its start time a candidate below, where max keeps the latest: starts of 100 and 250, in either
  // order, leave 250.
  const int cooldownLeft = _rules->ResumeItem(*item);
  if (item->status == ElementStatus::enabled && item->isSource && cooldownLeft > 0) {
    // The return notification reads the moment the last source went on cool-down.
    _services->shared.timeSetOnCooldown = std::max(_services->shared.timeSetOnCooldown, item->unlockingStartTime);
  }
  ElementInfoPtr entry = Settings().FindInfoWithKeyLevel(item->key, item->level);
  BoardElement* view = _services->elementFactory.Create(item, entry);
  BoardElementGestures::Reports& reports = view->Gestures().reports;
  // The drop report holds the item the view was made for, whereas the click report reads the item
  // from the view at the time of the tap.
  reports.onDeselectAction = [this, view, item](Vec2 position) { DeselectElement(*view, item, position); };
  reports.onClickAction = [this, view] { OnClickElement(*view); };
  ListenTo(*view);
  _boardElements.push_back(view);
  if (item->status == ElementStatus::enabled && item->isSource && !item->isCoolingDown) view->Look().BounceSource();
  if (item->isBubble && item->CheckBubbleTime() > 0) {
    item->StartBubbleTimer();
    // The subscription is stored in the item's own disposable, so a strong pointer here would make
    // the item keep itself alive. The second weak pointer covers an item that outlives this board.
    std::weak_ptr<ElementData> weakItem = item;
    std::weak_ptr<bool> alive = _alive;
    item->GetBubbleDisposable()->Add(item->destroyBubble.Subscribe([this, weakItem, alive](const bool& done) {
      const ElementPtr bubble = weakItem.lock();
      if (!done || !bubble || !alive.lock()) return;
      // The signal has two meanings, told apart by the item's state: still a bubble, it is burst;
      // no longer one, it has become an ordinary item, so its view is set up again and the order
      // requirements are raised anew.
      if (bubble->isBubble) {
        _rules->BurstBubble(bubble);
        _tapCount = 0;
      } else {
        if (BoardElement* bought = FindBoardElementWithBoardId(bubble->boardId)) bought->ConfigureElement();
        _signals.requirementsNeedSet.Raise();
      }
    }));
  }
  return view;
}

// ---- Merge engine events ------------------------------------------------------------------------------------

void GameGrid::OnSpawn(const ElementPtr& item) {
  if (!item) return;
  BoardElement* view = CreateNewBoardElement(item);
  // The view starts from the parent's cell and pops out towards its own. Parent (3,4) and item
  // (4,4) give a pop; an item whose parent cell is its own simply appears.
  view->Motion().SetInitialIndices(item->parentX, item->parentY);
  if (item->parentX != item->xIndex || item->parentY != item->yIndex) view->Motion().PopIn();
  AddSeen(item->key, item->level);
  UpdateGrid();
}

void GameGrid::OnRemove(const ElementPtr& item) {
  if (!item) return;
  // The id lookup is only a fallback. If item 7 is dropped on item 12, both carry id 12 when the
  // removal is heard, and the id alone could pick the dragged item's view; the loop then prefers
  // the view that shows the removed item itself.
  BoardElement* view = FindBoardElementWithBoardId(item->boardId);
  // A merge has already handed the target's board id to the dragged item: find the target's own view.
  for (BoardElement* candidate : _boardElements) {
    if (candidate->GetData() == item) {
      view = candidate;
      break;
    }
  }
  if (view) {
    view->Dispose();
    std::erase(_boardElements, view);
  }
  _services->playerData.SetDirty();
}

void GameGrid::OnReveal(const ElementPtr& item) {
  if (!item) return;
  if (BoardElement* view = FindBoardElementWithBoardId(item->boardId)) {
    // An item revealed under a closed cloud is neither repainted nor recorded as seen, and the
    // early return also skips UpdateGrid.
    if (_services->cloudSystem.CheckItemPositionBehindOnCloud(item->xIndex, item->yIndex)) return;
    view->ConfigureElement();
    AddSeen(item->key, item->level);
  }
  UpdateGrid();
}

// ---- Taps ---------------------------------------------------------------------------------------------------

void GameGrid::OnClickElement(BoardElement& view) {
  const ElementPtr item = view.GetData();
  // The count is of repeats: the first tap gives 0, the second on the same view and item 1, the
  // third 2. Sources therefore react from the first tap, while a consumable needs the second.
  // Bubbles and locked items are counted too, but do nothing below.
  if (previous == &view && _previousItem.lock() == item) {
    ++_tapCount;
  } else {
    _tapCount = 0;
    previous = &view;
    _previousItem = item;
  }
  if (!item || item->status != ElementStatus::enabled || item->isBubble) return;
  if (item->isSource) {
    TapSource(view, item);
  } else if (item->isConsumable && _tapCount > 0) {
    CollectConsumable(view, item);
  }
}

void GameGrid::TapSource(BoardElement& view, const ElementPtr& item) {
  const ElementInfoPtr entry = view.TryGetElementInfo();
  if (!entry) return;
  // The last argument tells the rules whether this is a repeated tap. The flags of the outcome are
  // handled one by one, not as alternatives, so several can take effect from one tap.
  const TapOutcome outcome = _rules->TapSource(item, *entry, _tapCount > 0);
  if (outcome.outOfEnergy) _services->host.ShowOutOfEnergyPopUp();
  if (outcome.lastTapOfCharge)
    _services->shared.timeSetOnCooldown = static_cast<std::int32_t>(_services->clock.NowUtcSeconds());
  if (outcome.boxStartedOpening) {
    // Without the reset, the next tap on the box would still count as a repeat.
    ResetTapCount();
    _services->playerData.SetDirty();
    _signals.doubleTapBox.OnNext(
        {item, Settings().FindInfoWithKeyLevel(item->key, item->level), item->boardId});
  }
  // A machine hums its item out; a box, crate, chest or piggy bank pops its contents out.
  const bool container = entry->isBox || entry->isCrate || entry->isPiggyBank || item->key == ElementKey::EnergyChest;
  if (outcome.spawned) _services->host.PlaySound(container ? Audio::source_tap_spawn_bubble : Audio::source_tap_spawn);
}

void GameGrid::CollectConsumable(BoardElement& view, const ElementPtr& item) {
  ResetTapCount();
  const std::optional<CollectReward> reward = _rules->RewardOf(*item);
  if (!reward) {
    // An item that yields no reward is consumed at once, with no sound or flight from here.
    _services->mergeCore.ConsumeElement(item);
    return;
  }
  view.Gestures().ClearSelection();
  _services->host.PlaySound(Audio::collectables_tap);
  // The raised sorting order is for the flight across the board; the hint's bob has to stop first,
  // as it would pull the view back to its cell.
  view.Gestures().SetSortingOrder();
  view.Motion().KillHintAnim();
  // Shared by both ways out: run at once when the header has no target for this resource,
  // otherwise when the flight completes. The reward is therefore booked on landing, and only a
  // successful Collect leads to the level check.
  auto collect = [this, &view, item, reward = *reward] {
    if (_rules->Collect(item, reward)) _services->playerData.CheckNewLevelReached();
    view.Gestures().ResetSortingOrderAndDeselect();
  };
  const std::optional<Vec2> target = _services->host.HeaderTarget(reward->resource);
  if (!target) {
    collect();
    return;
  }
  auto flight = ui::DoMoveToCanvasPoint(view, *target, GlobalConstant::moveElementToTopDuration);
  flight->OnComplete(collect);
}

// ---- Drops --------------------------------------------------------------------------------------------------

void GameGrid::DeselectElement(BoardElement& view, const ElementPtr& item, Vec2 position) {
  if (!view.ActiveSelf()) return;
  MergeCore& core = _services->mergeCore;
  const CellIndex cell = core.FindNearestPos(position.x, position.y);
  // A drop on a clouded cell sends the item back before any rule is asked, and neither marks the
  // data as changed nor restarts the hint.
  if (!cell.IsNone() && _services->cloudSystem.CheckItemPositionBehindOnCloud(cell.x, cell.y)) {
    view.Motion().CheckNeedMove();
    return;
  }
  // No view at the cell can mean an empty cell or, when the cell is none, a release away from the
  // board. Both reach MoveToEmptyCell, whose answer decides whether the item gets a new place.
  BoardElement* other = cell.IsNone() ? nullptr : FindBoardElementWithIndex(cell.x, cell.y);
  if (other == &view) {
    // Released over its own cell: it settles back.
  } else if (other && other->Gestures().IsFlying()) {
    // The item there is already on its way to the header: nothing to merge or swap with.
  } else if (other) {
    // A merge removes the target, and OnRemove disposes of its view, so other is used again only
    // after a swap, when it has to travel to its new cell.
    const MergeOutcome outcome = _rules->Merge(item, other->GetData(), _services->shared.tutorialStep.Value());
    if (outcome.Merged()) {
      MergedElementRoutine(outcome.merge);
      // The view is set up for the merged item from the animation's callback, not here.
      view.Motion().ShowAfterMergeAnimation([&view] { view.ConfigureElement(); });
      if (const ElementInfoPtr& entry = view.TryGetElementInfo()) State().extraData->AddUnlockedElement(entry->id);
      if (!IsTutorFinished() && item->isSource) view.Look().ShowTapAnim();
    } else if (outcome.result == MergeResult::swapped) {
      other->Motion().CheckNeedMove();
    }
    view.Motion().SetInitialIndicesToTarget();
  } else if (_rules->MoveToEmptyCell(item, cell)) {
    view.Motion().SetInitialIndicesToTarget();
  }
  view.Motion().CheckNeedMove();
  UpdateGrid();
}

void GameGrid::MergedElementRoutine(const MergedElement& merge) {
  // The marks are refreshed first, since a merge can change which items meet an order. The merged
  // item must not be null, which the caller ensures by checking Merged().
  CheckElementsMetRequirements();
  const ElementData& merged = *merge.merged;
  AddSeen(merged.key, merged.level);
  if (merged.isSource) {
    if (BoardElement* view = FindBoardElementWithBoardId(merged.boardId)) view->Look().BounceSource();
  }
  ResetTapCount();
}

// ---- Queue under the board ------------------------------------------------------------------------------------

void GameGrid::CheckAvailableElements() {
  // Only the front of the queue is shown. An empty queue hides the slot, and so does an id the
  // catalogue does not know, which is also logged.
  const auto first = State().PeekAvailableElement();
  if (!first) {
    currentAvailableBoardElement->SetActive(false);
    return;
  }
  const ElementInfoPtr entry = Settings().FindElementWithId(first->itemId);
  if (!entry) {
    log::Error("The queued item \"" + first->itemId + "\" is not in the catalogue");
    currentAvailableBoardElement->SetActive(false);
    return;
  }
  currentAvailableBoardElement->SetActive(true);
  currentAvailableBoardElement->SetToUnderboardAvailableElement(entry);
}

void GameGrid::SpawnAvailableElementToBoard() {
  const QueueOutcome outcome = _rules->PlaceQueuedItem();
  if (outcome.kind != QueueOutcome::Kind::Placed) return;  // a full board: it stays queued
  const ElementPtr& placed = outcome.placed;
  BoardElement* view = FindBoardElementWithBoardId(placed->boardId);
  if (view && placed->isSource && PlaysThunderWhenPlaced(placed->key)) view->Look().PlayThunderAnim();
  // The item may be merged away or removed during the delay. The timer therefore holds it weakly,
  // checks that it is still on the board and looks its view up afresh instead of keeping the view
  // pointer.
  std::weak_ptr<ElementData> weakPlaced = placed;
  _delayed.Add(_services->scheduler.Timer(kSelectQueuedItemDelay, [this, weakPlaced] {
    const ElementPtr item = weakPlaced.lock();
    if (!item || !IsOnBoard(item)) return;
    if (BoardElement* shown = FindBoardElementWithBoardId(item->boardId)) shown->Gestures().SelectItem();
  }));
}

void GameGrid::ClaimLevelRewardToRewardQueue(int level) {
  // A level without rewards adds nothing; otherwise each reward joins the queue under the board,
  // not the board itself.
  const auto rewards = Settings().FindRewardForLevel(level);
  if (!rewards) return;
  for (const ElementInfoPtr& entry : *rewards)
    if (entry) State().EnqueueAvailableElement(entry->id, "");
}

// ---- Hint -----------------------------------------------------------------------------------------------------

void GameGrid::ShowHint() {
  // Calls during a wait neither restart nor extend it: calls at 0 and 1.5 lead to one search at
  // 2.0. The first call after a search stops the bobbing pair and begins a new wait.
  if (isWaitingForHint) return;
  for (BoardElement* view : _boardElements) view->Motion().KillHintAnim();
  isWaitingForHint = true;
  _hintTimer.Dispose();
  _hintTimer = _services->scheduler.Timer(kHintDelay, [this] { FindHintPair(); });
}

void GameGrid::FindHintPair() {
  // Cleared before the search, so a later ShowHint can start a new wait even if no pair is found
  // now.
  isWaitingForHint = false;
  const MergeCore& core = _services->mergeCore;
  const CloudSystem& clouds = _services->cloudSystem;
  // Items in flight or under a cloud take no part in a hint, nor does an item under the finger: its bob would
  // pull it back to its cell from wherever the finger is dragging it, and the drop would land there.
  std::vector<BoardElement*> views;
  // Kept parallel to views: both are filled together, so the indices FindMergeablePair returns for
  // items also pick the matching views.
  std::vector<const ElementData*> items;
  views.reserve(_boardElements.size());
  items.reserve(_boardElements.size());
  for (BoardElement* view : _boardElements) {
    const ElementPtr& item = view->GetData();
    const BoardElementGestures& gestures = view->Gestures();
    if (!item || gestures.IsFlying() || gestures.IsHeld() || clouds.CheckItemPositionBehindOnCloud(item->xIndex, item->yIndex))
      continue;
    views.push_back(view);
    items.push_back(item.get());
  }
  if (const auto pair = core.FindMergeablePair(items)) {
    views[pair->first]->Motion().ShowHintAnimation();
    views[pair->second]->Motion().ShowHintAnimation();
  }
}

std::vector<BoardElement*> GameGrid::HintedElements() const {
  std::vector<BoardElement*> hinted;
  for (BoardElement* view : _boardElements)
    if (view->Motion().IsHintAnim()) hinted.push_back(view);
  return hinted;
}

// ---- Order marks, lookups, saving -----------------------------------------------------------------------------

void GameGrid::CheckElementsMetRequirements() {
  for (BoardElement* view : _boardElements) {
    const ElementPtr& item = view->GetData();
    // Locked items and bubbles are passed over, so their marks are not updated here.
    if (item && item->status == ElementStatus::enabled && !item->isBubble) view->Look().CheckRequirements();
  }
}

BoardElement* GameGrid::FindBoardElementWithBoardId(int boardId) const {
  // Returns the first match; during a merge two items can briefly share an id, which is why
  // OnRemove searches further.
  for (BoardElement* view : _boardElements)
    if (view->GetData() && view->GetData()->boardId == boardId) return view;
  return nullptr;
}

BoardElement* GameGrid::FindBoardElementWithIndex(int x, int y) const {
  // Goes by the cell in the item's data, not by where the view is drawn, so a dragged item is
  // still found at its own cell until the rules move it.
  for (BoardElement* view : _boardElements)
    if (view->GetData() && view->GetData()->xIndex == x && view->GetData()->yIndex == y) return view;
  return nullptr;
}

void GameGrid::UpdateGrid() {
  _services->playerData.SetDirty();
  ShowHint();
}

}  // namespace plumbelle
