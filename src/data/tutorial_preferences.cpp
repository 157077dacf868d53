/*
 * Both directions go through the stored-flag helpers, so an absent key reads as not finished.
 */
#include "data/tutorial_preferences.h"

#include "data/stored_flags.h"

namespace plumbelle {

bool TutorialPreferences::IsTutorFinished() const { return IsStoredOne(_store, kTutorFinished, 0); }
void TutorialPreferences::SaveTutorFinished() { StoreAndSave(_store, kTutorFinished, 1); }

}  // namespace plumbelle
