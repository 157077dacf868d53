// A player who has the guided first play behind them: the preference that says so, written into a data folder
// before the game starts there.
#pragma once

#include <filesystem>

#include "data/preference_helper.h"
#include "engine/time/clock.h"
#include "platform/prefs/file_preference_store.h"

namespace plumbelle::test {

inline const std::filesystem::path& WithTutorialBehind(const std::filesystem::path& dataDir) {
  std::filesystem::create_directories(dataDir);
  FakeClock clock;
  FilePreferenceStore prefs(dataDir / FilePreferenceStore::kFileName, clock);
  prefs.SetInt(TutorialPreferences::kTutorFinished, 1);
  prefs.Save();
  return dataDir;
}

}  // namespace plumbelle::test
