// Fuzzes the reader of the player's saved entries: the input is one entry's text, read as each of the three
// records, as a counter, and as a whole save of nine such entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/save_manager.h"
#include "engine/log/log.h"
#include "tasks/task_game_state.h"

using namespace plumbelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Damaged input is logged as errors; only crashes, hangs and leaks matter here.
  static const bool quiet = (log::SetSink([](const LogEntry&) {}), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const UserData entries = {{"level", text},        {"gems", text},
                            {"gameboardKey", text}, {"taskGameStateKey", text},
                            {"playerExtraDataKey", text}};
  std::vector<DamagedEntry> damaged;
  SaveManager::ParseIntFromEntries(entries, "gems", &damaged);
  SaveManager::ParseObjectFromEntries<GameBoardState>(entries, "gameboardKey", &damaged);
  SaveManager::ParseObjectFromEntries<PlayerExtraData>(entries, "playerExtraDataKey", &damaged);
  if (auto story = SaveManager::ParseObjectFromEntries<TaskGameState>(entries, "taskGameStateKey", &damaged)) {
    story->ValidateData();
  }
  return 0;
}
