// Small builders shared by the core tests and the core benchmarks: catalogue entries, a scripted random source,
// and a 7 x 9 board with a merge engine whose events are written down in order (or not, for the benchmarks).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/game_settings.h"
#include "core/merge_core.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "engine/random/random.h"
#include "engine/rx/scheduler.h"
#include "engine/time/clock.h"

namespace plumbelle::test {

// Hands out the queued draws (reduced below n), then 0; remembers every range asked for.
class ScriptedRandom final : public Random {
 public:
  ScriptedRandom() = default;
  ScriptedRandom(std::initializer_list<int> draws) : draws(draws) {}
  // The range is noted before any early return, so `asked` also lists calls answered with the
  // fallback 0. A range of 0 or less returns 0 without using up a queued draw, which also keeps
  // the modulo from dividing by zero. A queued 7 asked with n = 5 gives 2; queue no negative
  // draws, since the remainder would be negative too.
  int Next(int n) override {
    asked.push_back(n);
    if (draws.empty() || n <= 0) return 0;
    const int value = draws.front();
    draws.pop_front();
    return value % n;
  }
  std::deque<int> draws;
  std::vector<int> asked;
};

// The level is kept as text in the tier of the extra data, and the charge figures are strings as
// well.
inline ElementInfoPtr MakeInfo(std::string id, ElementKey key, int level, int maxLevel = 5) {
  auto info = std::make_shared<ElementInfo>();
  info->id = std::move(id);
  info->key = key;
  info->maxLevel = maxLevel;
  info->elementExtraData = ElementExtraData{};
  info->elementExtraData->tier = std::to_string(level);
  info->gems_speedup = "4";
  info->cooldown_timer = "2100";
  info->spawns_to_cooldown = "40";
  return info;
}

inline ElementInfoPtr MakeSource(std::string id, ElementKey key, int level, DropTable table,
                                 std::string tableName = "table") {
  auto info = MakeInfo(std::move(id), key, level);
  info->isSource = true;
  info->elementExtraData->linked_tables = std::vector<std::string>{tableName};
  // The name is copied into linked_tables first and moved only here; moved earlier, the link would
  // no longer match the table.
  info->AddDropTable(std::move(tableName), std::move(table));
  return info;
}

// A board of 7 columns and 9 rows, the tutorial finished, a fake clock and a stepped scheduler.
struct BoardFixture {
  // Without recording, the constructor returns before subscribing, so `events` and `noted` stay
  // empty and the benchmarks don't pay for them.
  explicit BoardFixture(bool recordEvents = true) : recordEvents(recordEvents) {
    preferences.SetInt("key_tutor_finished", 1);
    board.tableIds = BoardGrid(GameBoardState::kColumns, GameBoardState::kRows);
    core.Init(board, settings);
    if (!recordEvents) return;
    subscriptions.Add(core.OnSpawnNewElement.Subscribe([this](const ElementPtr& e) { Note("spawn", e); }));
    subscriptions.Add(core.OnRevealHiddenElement.Subscribe([this](const ElementPtr& e) { Note("reveal", e); }));
    subscriptions.Add(core.OnRemoveElement.Subscribe([this](const ElementPtr& e) { Note("remove", e); }));
    subscriptions.Add(core.OnMergedElement.Subscribe([this](const MergedElement& m) {
      Note("merged", m.merged);
      if (m.bubble) Note("bubble", m.bubble);
    }));
  }

  // Settings and caller share the same entry, so a test can still change it after adding it.
  ElementInfoPtr Add(ElementInfoPtr info) {
    settings.elementInfos.push_back(info);
    return info;
  }

  // Puts an item straight on the board (no event) and writes its level-ups down.
  ElementPtr Place(ElementKey key, int level, int x, int y, ElementStatus status = ElementStatus::enabled,
                   int maxLevel = 5) {
    // The cell must be empty: nothing here checks it, and a second item would take over the grid
    // id while the first stayed in `elements`.
    auto element = std::make_shared<ElementData>(timers);
    element->key = key;
    element->level = level;
    element->maxLevel = maxLevel;
    element->xIndex = x;
    element->yIndex = y;
    element->parentX = x;
    element->parentY = y;
    element->status = status;
    element->boardId = core.FindFreeBoardId();
    board.elements.push_back(element);
    board.tableIds(x, y) = element->boardId;
    FollowLevelUp(element);
    return element;
  }

  // The callback is stored in the element's own OnLevelUp, so a strong pointer there would make
  // the element keep itself alive.
  void FollowLevelUp(const ElementPtr& element) {
    if (!recordEvents) return;
    std::weak_ptr<ElementData> weak = element;
    subscriptions.Add(element->OnLevelUp.Subscribe([this, weak] {
      if (auto e = weak.lock()) events.push_back("levelup:" + std::to_string(e->boardId));
    }));
  }

  void FillBoard(ElementKey key = ElementKey::Tool, int level = 1) {
    for (int x = 0; x < GameBoardState::kColumns; ++x)
      for (int y = 0; y < GameBoardState::kRows; ++y)
        if (board.tableIds(x, y) == kEmptyCell) Place(key, level, x, y);
  }

  int EmptyCells() const {
    int n = 0;
    for (auto id : board.tableIds.Cells()) n += id == kEmptyCell;
    return n;
  }

  // `noted` holds strong pointers, so removed items can still be examined. Level-ups add only to
  // `events`, so the two lists don't share indices once one has occurred.
  void Note(const char* what, const ElementPtr& e) {
    events.push_back(std::string(what) + ":" + std::to_string(e->boardId));
    noted.push_back(e);
  }

  bool recordEvents = true;
  // Declaration order matters from here on: timers, settings, tutorial and core are handed members
  // declared above them, which must be built earlier and destroyed later.
  FakeClock clock;
  rx::Scheduler scheduler;
  ItemTimers timers{&scheduler, &clock};
  ScriptedRandom random;
  GameSettings settings{&random};
  MemoryPreferenceStore preferences;
  StoredTutorialProgress tutorial{preferences};
  GameBoardState board;
  MergeCore core{random, tutorial, timers};
  std::vector<std::string> events;
  std::vector<ElementPtr> noted;
  // Declared last to be destroyed first, while the members its callbacks write to still exist.
  rx::CompositeDisposable subscriptions;
};

}  // namespace plumbelle::test
