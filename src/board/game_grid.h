// GameGrid: the controller of the merge board, where the player's input enters the rules. It keeps one view
// per item of the board record in step with the merge engine, turns taps into spawns, box openings and
// collections and drops into merges, swaps and moves, and owns the queue slot under the board, the merge hint,
// the order-match marks and the board's sounds. It lives as a component on the board's node.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "board/board_element.h"
#include "board/board_element_pool.h"
#include "board/board_events.h"
#include "board/board_services.h"
#include "board/cloud_system.h"
#include "core/merge_core.h"
#include "data/board_rules.h"
#include "core/tutorial_progress.h"
#include "data/shared_values.h"
#include "engine/rx/disposable.h"
#include "engine/rx/scheduler.h"
#include "engine/rx/signal.h"
#include "engine/time/clock.h"
#include "engine/ui/node.h"

namespace plumbelle {

class GameGrid final : public ui::Component {
 public:
  using DoubleTapBox = BoxDoubleTap;

  static constexpr double kHintDelay = 2.0;
  static constexpr double kSelectQueuedItemDelay = 0.7;

  struct Services {
    IBoardPlayerData& playerData;
    MergeCore& mergeCore;
    BoardElementPool& elementFactory;
    IBoardHost& host;  // sounds, the out-of-energy popup, the header's icons
    CloudSystem& cloudSystem;
    IItemRequirements& itemInfoSelection;
    SharedSelectionFrame& selectionFrame;
    rx::Sink<> emptyCellsTap;  // a press on the board that hit no item
    const ITutorialProgress& tutorial;  // the board plays by the tutorial's script until it is over
    SharedValues& shared;
    rx::Scheduler& scheduler;
    const Clock& clock;
  };

  GameGrid() = default;
  ~GameGrid() override;
  GameGrid(const GameGrid&) = delete;
  GameGrid& operator=(const GameGrid&) = delete;

  // Once, before the board starts; also installs the queue slot.
  void Construct(Services services, BoardElement& queueSlot);
  // What the board tells the rest of the game; raised here only.
  const BoardEvents& Events() const { return _events; }
  // The board's share of the scripted tutorial subscribes here; it runs at the end of the start.
  void SetTutorialSubscriber(std::function<void(GameGrid&)> subscriber) { _subscribeToTutorial = std::move(subscriber); }

  void UpdateGrid();
  void CheckElementsMetRequirements();
  BoardElement* FindBoardElementWithBoardId(int boardId) const;
  BoardElement* FindBoardElementWithIndex(int x, int y) const;
  int tapCount() const { return _tapCount; }

  bool IsStarted() const { return _started; }
  bool IsWaitingForHint() const { return isWaitingForHint; }
  const std::vector<BoardElement*>& BoardElements() const { return _boardElements; }
  BoardElement& QueueSlot() const { return *currentAvailableBoardElement; }
  // The views currently bobbing as the merge hint (none or two).
  std::vector<BoardElement*> HintedElements() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StartBoard();
  void SpawnInitElements();
  void ConfigureGrid();
  BoardElement* CreateNewBoardElement(const ElementPtr& item);
  void OnSpawn(const ElementPtr& item);
  void OnRemove(const ElementPtr& item);
  void OnReveal(const ElementPtr& item);
  void OnClickElement(BoardElement& view);
  void TapSource(BoardElement& view, const ElementPtr& item);
  void CollectConsumable(BoardElement& view, const ElementPtr& item);
  void DeselectElement(BoardElement& view, const ElementPtr& item, Vec2 position);
  void MergedElementRoutine(const MergedElement& merge);
  // The callbacks every view of this board reports through.
  void ListenTo(BoardElement& view);
  void CheckAvailableElements();
  void SpawnAvailableElementToBoard();
  void ClaimLevelRewardToRewardQueue(int level);
  void ShowHint();
  void FindHintPair();
  void ResetTapCount();
  void AddSeen(ElementKey key, int level);
  bool IsOnBoard(const ElementPtr& item) const;
  bool IsTutorFinished() const;
  GameState& State() const;
  GameSettings& Settings() const;

  std::unique_ptr<Services> _services;
  BoardSignals _signals;
  BoardEvents _events{_signals};
  std::optional<BoardRules> _rules;
  // Items outlive the board (they are part of the saved state): what they call back checks this first.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  BoardElement* currentAvailableBoardElement = nullptr;
  std::vector<BoardElement*> _boardElements;
  std::function<void(GameGrid&)> _subscribeToTutorial;
  bool isWaitingForHint = false;
  bool isConfiguring = false;
  bool _started = false;
  int _tapCount = 0;
  BoardElement* previous = nullptr;
  // Views are pooled: the item the last tapped view showed, so a view handed on to a new item starts afresh.
  std::weak_ptr<ElementData> _previousItem;
  rx::Disposable _hintTimer;
  rx::CompositeDisposable _whileEnabled;
  rx::CompositeDisposable _afterStart;
  rx::CompositeDisposable _lifetime;
  rx::CompositeDisposable _delayed;
};

}  // namespace plumbelle
