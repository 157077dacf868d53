// A data directory as a player past the tutorial leaves it after the first start: the preferences say the
// tutorial is finished, and the real game has accepted the terms, written its first save and quit.
#pragma once

#include <filesystem>
#include <fstream>

#include "data/tutorial_preferences.h"
#include "engine/time/clock.h"
#include "game_process.h"
#include "platform/prefs/file_preference_store.h"

namespace plumbelle::testing {

// Returns the first start's exit code (-1 when the preferences could not be written); its script and log are
// first.txt and first.log in `work`.
inline int FirstStartPastTheTutorial(const std::filesystem::path& data, const std::filesystem::path& work) {
  {
    FakeClock clock(kGameStart);
    FilePreferenceStore prefs(data / FilePreferenceStore::kFileName, clock);
    prefs.SetInt(TutorialPreferences::kTutorFinished, 1);
    if (!prefs.Save()) return -1;
  }
  std::ofstream(work / "first.txt") << kFirstStartScript;
  return GameProcess(data, work / "first.txt", kGameStart, work / "first.log").ExitCode(60);
}

}  // namespace plumbelle::testing
