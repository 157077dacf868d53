// Where the merge board joins the game scene. The game scene makes the node "Game/Board" (the space between
// the header and the bottom of the screen) and, when a board factory was set on the application, calls it
// once with everything the board needs; the AttachedBoard it returns lives as long as the scene. Without a
// factory the scene shows an empty board of tiles.
#pragma once

#include <functional>
#include <memory>

#include "board/board_events.h"
#include "board/board_services.h"
#include "core/merge_core.h"
#include "core/tutorial_progress.h"

namespace plumbelle {

namespace runtime {
class Runtime;
}
namespace ui {
class Node;
}
class BoardView;
class GameGrid;
class MainScreenNavigationSystem;
class HeaderView;
class Random;
struct SharedValues;

struct BoardAttachContext {
  ui::Node& boardRoot;  // "Game/Board"
  runtime::Runtime& runtime;
  IBoardPlayerData& playerData;
  IBoardHost& host;  // out-of-energy popup, header flight targets, sounds
  MainScreenNavigationSystem& screens;
  HeaderView& header;
  SharedValues& shared;
  const ITutorialProgress& tutorial;  // the merge rules and the board follow the tutorial until it is over
  Random& random;
};

// The board of one game scene: its merge engine, its events, its view and controller. Scripts find its cells
// while it is attached.
class AttachedBoard {
 public:
  // The clouds lie where the player data's settings say (they are read before the game scene loads).
  explicit AttachedBoard(BoardAttachContext& context);
  ~AttachedBoard();
  AttachedBoard(const AttachedBoard&) = delete;
  AttachedBoard& operator=(const AttachedBoard&) = delete;

  MergeCore& Core() { return _core; }
  const BoardEvents& Events();
  BoardView& View() { return *_view; }
  GameGrid& Grid();
  // Where the order tracking plugs in: the board's green order-match marks ask it.
  ItemRequirementsRelay& Requirements() { return _requirements; }

 private:
  runtime::Runtime& _runtime;
  ItemRequirementsRelay _requirements;
  MergeCore _core;
  std::unique_ptr<BoardView> _view;
};

using BoardFactory = std::function<std::unique_ptr<AttachedBoard>(BoardAttachContext& context)>;

// The game's board factory.
BoardFactory CreateBoardAttachFactory();

}  // namespace plumbelle
