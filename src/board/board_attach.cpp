#include "board/board_attach.h"

#include "board/board_view.h"
#include "data/preference_helper.h"
#include "engine/runtime/runtime.h"
#include "platform/prefs/preference_store.h"

namespace plumbelle {

// What the merge rules read of the device preferences: only whether the tutorial is over, and that through
// the preference helper, so the rules and the rest of the game always agree.
class AttachedBoard::TutorialPreferenceView final : public IPreferenceStore {
 public:
  explicit TutorialPreferenceView(const PreferenceHelper& preferences) : _preferences(preferences) {}
  bool HasKey(const std::string& key) const override { return key == PreferenceHelper::kTutorFinished; }
  std::int64_t GetInt(const std::string& key, std::int64_t defaultValue) const override {
    if (key == PreferenceHelper::kTutorFinished) return _preferences.IsTutorFinished() ? 1 : 0;
    return defaultValue;
  }
  std::string GetString(const std::string&, const std::string& defaultValue) const override { return defaultValue; }
  void SetInt(const std::string&, std::int64_t) override {}
  void SetString(const std::string&, const std::string&) override {}
  void DeleteKey(const std::string&) override {}
  void DeleteAll() override {}
  bool Save() override { return true; }

 private:
  const PreferenceHelper& _preferences;
};

AttachedBoard::AttachedBoard(BoardAttachContext& context, CloudLayout clouds)
    : _runtime(context.runtime),
      _preferences(std::make_unique<TutorialPreferenceView>(context.preferences)),
      _core(context.random, *_preferences, ItemTimers{&context.runtime.GetScheduler(), &context.runtime.GetClock()}) {
  _view = BoardView::Create(context.boardRoot,
                            {context.playerData, _core, context.host, _requirements, _events, context.preferences,
                             context.shared, context.runtime.GetScheduler(), context.runtime.GetClock(),
                             std::move(clouds)});
  BoardView* shown = _view.get();
  _runtime.SetBoardCellLocator([shown](int x, int y) { return shown->CellCanvasCenter(x, y); });
}

AttachedBoard::~AttachedBoard() {
  _runtime.SetBoardCellLocator(nullptr);
  if (_view) _view->Root().RemoveFromParent();
}

GameGrid& AttachedBoard::Grid() { return _view->Grid(); }

BoardFactory CreateBoardAttachFactory(std::filesystem::path contentDir) {
  return [contentDir](BoardAttachContext& context) {
    return std::make_unique<AttachedBoard>(context, CloudLayout::Load((contentDir / "clouds.json").string()));
  };
}

}  // namespace plumbelle
