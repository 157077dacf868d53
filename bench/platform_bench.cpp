// Cost of one save on the real player database: the nine entries with a full 63-item board, one transaction
// with a full sync, as the game writes every few seconds while playing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/backend/player_database.h"

namespace plumbelle {
namespace {

// Builds a synthetic save and times writing it and reading it back through PlayerDatabase. Each
// benchmark makes its own temporary directory, opens a database there and logs in first, because
// the later calls need the player id. NineEntries supplies the data for both, and its argument
// changes only the numeric entries.
UserData NineEntries(long n) {
  std::string board = "{\"elements\":[";
  for (int i = 0; i < 63; ++i) {
    // The comma goes before each item except the first, so the array stays valid JSON. Only
    // boardId differs between items, running from 0 to 62.
    board += std::string(i ? "," : "") +
             R"({"key":3,"status":0,"xIndex":2,"yIndex":4,"level":3,"maxLevel":8,"isSource":false,)"
             R"("isConsumable":false,"boardId":)" +
             std::to_string(i) +
             R"(,"parentX":-1,"parentY":-1,"elementSpawnedCount":0,"spawns_to_cooldown":40,"availableTaps":0,)"
             R"("spawnSourceType":0,"mystery_data":{"linkedTable":"","level":0,"cooldown":0,"gems_to_speedupt":0,)"
             R"("unlockingStartTime":0,"isLocked":false,"isUnlocking":false},"crateLinkedTable":"","cooldown":2100,)"
             R"("gems_to_speedupt":4,"unlockingStartTime":0,"bubbleStartTime":0,"isCoolingDown":false,"isBubble":false})";
  }
  board += "]}";
  const std::string number = std::to_string(n);
  return {{"level", number},
          {"gems", number},
          {"gold", number},
          {"energy", number},
          {"exp", number},
          {"file_update_time", number},
          {"gameboardKey", board},
          {"taskGameStateKey", R"({"currentDay":{"id":"1","initialDayTasks":["Task1"],"requiredToComplete":3}})"},
          {"playerExtraDataKey", R"({"availableElementsPool":[],"unlockedElementsList":[],"unlockedLevelMilestones":[]})"}};
}

void BM_SaveNineEntries(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "plumbelle-bench-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX in place, so the pattern has to be a writable string.
  const std::filesystem::path dir = mkdtemp(pattern.data());
  {
    PlayerDatabase database(dir / PlayerDatabase::kFileName);
    const std::string playerId = database.LoginWithCustomId("benchLinux").Value->PlayerId;
    long n = 0;
    // Used only to count bytes, with one-digit numbers. At n = 1000 the six numeric entries are
    // three digits longer each, so that save is 18 bytes larger than reported.
    const UserData sample = NineEntries(0);
    std::size_t bytes = 0;
    for (const auto& [key, value] : sample) bytes += key.size() + value.size();
    for (auto _ : state) {
      // Raised before the save, so the numeric entries differ from those of the save before.
      ++n;
      auto result = database.UpdateEntries(playerId, NineEntries(n), n);
      if (!result.Ok()) state.SkipWithError(result.Error.Report().c_str());
    }
    state.counters["save_bytes"] = static_cast<double>(bytes);
  }
  // Runs after the inner block has destroyed the database, so its file is no longer in use.
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveNineEntries)->Unit(benchmark::kMicrosecond);

void BM_ReadNineEntries(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "plumbelle-bench-XXXXXX").string();
  const std::filesystem::path dir = mkdtemp(pattern.data());
  {
    PlayerDatabase database(dir / PlayerDatabase::kFileName);
    const std::string playerId = database.LoginWithCustomId("benchLinux").Value->PlayerId;
    // One save before timing starts, so the loop reads back filled entries.
    database.UpdateEntries(playerId, NineEntries(1), 1);
    for (auto _ : state) benchmark::DoNotOptimize(database.ReadEntries(playerId));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadNineEntries)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace plumbelle
