// Whether what the database holds is one save: the nine entries together must equal one state the game held
// (never some entries of one state and some of another), and no state older than one the game is known to have
// committed. Saves write only the entries that changed, so an entry left over from an older save is right only
// when its text is also that of the newest state.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/backend.h"

namespace plumbelle::testing {

// One state the game held, as the nine entries a save would write. `committed`: a save of it (or of a later
// state) certainly finished, because the game went on past a save tick with it.
struct HeldState {
  std::string name;  // for messages, e.g. "dump 12"
  UserData entries;
  bool committed = false;
};

// The time of the save differs from the time the state was taken; it takes no part in the comparison.
inline constexpr const char* kSaveTimeKey = "file_update_time";

inline bool SameSave(const UserData& a, const UserData& b) {
  auto withoutTime = [](UserData entries) {
    entries.erase(kSaveTimeKey);
    return entries;
  };
  return withoutTime(a) == withoutTime(b);
}

// Empty when `stored` is one of `held` (oldest first) and none of the committed ones came after it; otherwise
// what is wrong, naming for each entry the newest held state whose text it has.
inline std::string CheckOneSave(const UserData& stored, const std::vector<HeldState>& held) {
  if (held.empty()) return "no held state to compare with";
  std::size_t lastCommitted = 0;
  for (std::size_t i = 0; i < held.size(); ++i)
    if (held[i].committed) lastCommitted = i;
  for (std::size_t i = held.size(); i-- > 0;) {
    if (!SameSave(stored, held[i].entries)) continue;
    if (i < lastCommitted)
      return "the stored entries are " + held[i].name + ", but " + held[lastCommitted].name +
             " was committed after it: a save was lost";
    return {};
  }
  // Each entry's text traced to the newest held state that has it.
  std::vector<std::string> keysFrom(held.size() + 1);  // the last: found in none
  for (const auto& [key, value] : stored) {
    if (key == kSaveTimeKey) continue;
    std::size_t from = held.size();
    for (std::size_t i = held.size(); i-- > 0;) {
      const auto entry = held[i].entries.find(key);
      if (entry != held[i].entries.end() && entry->second == value) {
        from = i;
        break;
      }
    }
    keysFrom[from] += (keysFrom[from].empty() ? "" : ", ") + key;
  }
  std::string problem = "the stored entries are no state the game held (" + held.front().name + " to " +
                        held.back().name + "), they mix";
  for (std::size_t i = held.size() + 1; i-- > 0;) {
    if (keysFrom[i].empty()) continue;
    problem += (i == held.size() ? std::string("; in none: ") : "; as in " + held[i].name + ": ") + keysFrom[i];
  }
  return problem;
}

}  // namespace plumbelle::testing
