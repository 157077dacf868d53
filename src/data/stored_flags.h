// A flag or number of the preference store as the preference pieces keep them: read with a default, written
// and saved at once (a failed save is logged and the value stays for the store's next save).
#pragma once

#include <cstdint>

#include "data/preference_store.h"
#include "engine/log/log.h"

namespace plumbelle {

inline bool IsStoredOne(const IPreferenceStore& store, const char* key, std::int64_t defaultValue) {
  return store.GetInt(key, defaultValue) == 1;
}

inline void SavePreferences(IPreferenceStore& store) {
  if (!store.Save()) log::Warning("The preferences could not be saved");
}

inline void StoreAndSave(IPreferenceStore& store, const char* key, std::int64_t value) {
  store.SetInt(key, value);
  SavePreferences(store);
}

}  // namespace plumbelle
