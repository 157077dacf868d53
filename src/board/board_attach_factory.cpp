/*
 * Supplies a factory that reads the cloud layout, then builds the merge engine and board view for
 * a scene. The engine gets its preferences through a narrow adapter that answers from the
 * preference helper. The caller receives an untyped shared handle; releasing the last copy
 * detaches the view and clears the runtime's cell locator.
 */
#include "board/board_attach_factory.h"

#include "board/board_view.h"
#include "core/merge_core.h"
#include "engine/runtime/runtime.h"
#include "platform/prefs/preference_store.h"

namespace plumbelle {

namespace {

// What the merge rules read of the device preferences: only whether the tutorial is over, and that through
// the preference helper, so the rules and the rest of the game always agree.
class TutorialPreferenceView final : public IPreferenceStore {
 public:
  explicit TutorialPreferenceView(const PreferenceHelper& preferences) : _preferences(preferences) {}
  // The tutorial key counts as present even if nothing was stored, so the rules take the helper's
  // answer and not their own default.
  bool HasKey(const std::string& key) const override { return key == PreferenceHelper::kTutorFinished; }
  std::int64_t GetInt(const std::string& key, std::int64_t defaultValue) const override {
    if (key == PreferenceHelper::kTutorFinished) return _preferences.IsTutorFinished() ? 1 : 0;
    return defaultValue;
  }
  std::string GetString(const std::string&, const std::string& defaultValue) const override { return defaultValue; }
  // Writes and deletes are dropped, which leaves the preference helper as the one place where the
  // flag changes.
  void SetInt(const std::string&, std::int64_t) override {}
  void SetString(const std::string&, const std::string&) override {}
  void DeleteKey(const std::string&) override {}
  void DeleteAll() override {}
  bool Save() override { return true; }

 private:
  const PreferenceHelper& _preferences;
};

struct AttachedBoard {
  AttachedBoard(BoardAttachContext& context, CloudLayout clouds)
      : runtime(context.runtime),
        preferences(context.preferences),
        core(context.random, preferences, ItemTimers{&context.runtime.GetScheduler(), &context.runtime.GetClock()}) {
    view = BoardView::Create(context.boardRoot,
                             {context.playerData, core, context.host, requirements, context.preferences, context.shared,
                              context.runtime.GetScheduler(), context.runtime.GetClock(), std::move(clouds)});
    BoardView* shown = view.get();
    // Captures the bare view pointer; the destructor resets the locator before the view goes.
    runtime.SetBoardCellLocator([shown](int x, int y) { return shown->CellCanvasCenter(x, y); });
  }
  ~AttachedBoard() {
    runtime.SetBoardCellLocator(nullptr);
    if (view) view->Root().RemoveFromParent();
  }

  runtime::Runtime& runtime;
  // Declaration order matters: the engine is constructed with this adapter and the view with the
  // engine, so each must come after what it uses. Destruction then runs in reverse, with the view
  // first.
  TutorialPreferenceView preferences;
  NoItemRequirements requirements;
  MergeCore core;
  std::unique_ptr<BoardView> view;
};

}  // namespace

BoardFactory CreateBoardAttachFactory(std::filesystem::path contentDir) {
  return [contentDir](BoardAttachContext& context) -> std::shared_ptr<void> {
    // The layout file is loaded on each factory call, so a scene built later sees its current
    // content. The folder path is captured by copy and doesn't depend on the caller's variable.
    return std::make_shared<AttachedBoard>(context, CloudLayout::Load((contentDir / "clouds.json").string()));
  };
}

}  // namespace plumbelle
