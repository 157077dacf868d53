// Whether the guided first play is over, kept on the device: the merge core and the board ask it (through
// ITutorialProgress), the tutorial and the main scene controller also record it.
#pragma once

#include "core/tutorial_progress.h"
#include "data/preference_store.h"

namespace plumbelle {

class TutorialPreferences final : public ITutorialProgress {
 public:
  static constexpr const char* kTutorFinished = "key_tutor_finished";

  explicit TutorialPreferences(IPreferenceStore& store) : _store(store) {}
  bool IsTutorFinished() const override;
  void SaveTutorFinished();

 private:
  IPreferenceStore& _store;
};

// The same flag read straight from a store that nobody writes through here (tools, tests).
class StoredTutorialProgress final : public ITutorialProgress {
 public:
  explicit StoredTutorialProgress(const IPreferenceStore& store) : _store(store) {}
  bool IsTutorFinished() const override { return _store.GetInt(TutorialPreferences::kTutorFinished, 0) == 1; }

 private:
  const IPreferenceStore& _store;
};

}  // namespace plumbelle
