#include "board/board_attach.h"

#include "board/board_view.h"
#include "data/preference_helper.h"
#include "engine/runtime/runtime.h"

namespace plumbelle {

AttachedBoard::AttachedBoard(BoardAttachContext& context)
    : _runtime(context.runtime),
      // The rules and the rest of the game read the tutorial flag through the one preference helper.
      _core(context.random, context.preferences.Tutorial(), ItemTimers{&context.runtime.GetScheduler(), &context.runtime.GetClock()}) {
  _view = BoardView::Create(context.boardRoot,
                            {context.playerData, _core, context.host, _requirements, context.preferences,
                             context.shared, context.runtime.GetScheduler(), context.runtime.GetClock(),
                             context.playerData.GetCurrentGameSettings().Clouds});
  BoardView* shown = _view.get();
  _runtime.SetBoardCellLocator([shown](int x, int y) { return shown->CellCanvasCenter(x, y); });
}

AttachedBoard::~AttachedBoard() {
  _runtime.SetBoardCellLocator(nullptr);
  if (_view) _view->Root().RemoveFromParent();
}

GameGrid& AttachedBoard::Grid() { return _view->Grid(); }
const BoardEvents& AttachedBoard::Events() { return _view->Grid().Events(); }

BoardFactory CreateBoardAttachFactory() {
  return [](BoardAttachContext& context) { return std::make_unique<AttachedBoard>(context); };
}

}  // namespace plumbelle
