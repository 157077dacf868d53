/*
 * Builds the merge core and the board view for one game scene and links them to the runtime, so
 * that scripts can turn a cell into a canvas point. The constructor sets that link up and the
 * destructor takes it down before the view goes.
 */
#include "board/board_attach.h"

#include "board/board_view.h"
#include "engine/runtime/runtime.h"

namespace plumbelle {

AttachedBoard::AttachedBoard(BoardAttachContext& context)
    : _runtime(context.runtime),
      _core(context.random, context.tutorial, ItemTimers{&context.runtime.GetScheduler(), &context.runtime.GetClock()}) {
  _view = BoardView::Create(context.boardRoot,
                            {context.playerData, _core, context.host, _requirements, context.tutorial,
                             context.shared, context.runtime.GetScheduler(), context.runtime.GetClock(),
                             context.playerData.GetCurrentGameSettings().Clouds});
  // The locator keeps a bare pointer to the view, so it must not outlive this object.
  BoardView* shown = _view.get();
  _runtime.SetBoardCellLocator([shown](int x, int y) { return shown->CellCanvasCenter(x, y); });
}

AttachedBoard::~AttachedBoard() {
  // Cleared first, while the view that the locator points to still exists.
  _runtime.SetBoardCellLocator(nullptr);
  if (_view) _view->Root().RemoveFromParent();
}

GameGrid& AttachedBoard::Grid() { return _view->Grid(); }
const BoardEvents& AttachedBoard::Events() { return _view->Grid().Events(); }

BoardFactory CreateBoardAttachFactory() {
  return [](BoardAttachContext& context) { return std::make_unique<AttachedBoard>(context); };
}

}  // namespace plumbelle
