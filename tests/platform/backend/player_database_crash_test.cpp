// A save killed half way must leave the previous save or the new one, never a mix: a child process saves the
// nine entries over and over and is killed with SIGKILL while doing so.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../platform_test_support.h"
#include "platform/backend/player_database.h"

namespace plumbelle {
namespace {

using namespace plumbelle::testing;

const char* const kSaveKeys[] = {"level", "gems", "gold", "energy", "exp", "file_update_time",
                                 "gameboardKey", "taskGameStateKey", "playerExtraDataKey"};

// The nine entries of save number n, each carrying n so a mix of two saves shows.
UserData SaveNumber(long n) {
  UserData entries;
  const std::string number = std::to_string(n);
  for (const char* key : kSaveKeys) entries[key] = number;
  std::string board = "{\"save\":" + number + ",\"elements\":[";
  for (int i = 0; i < 63; ++i) board += (i ? "," : "") + std::string(R"({"key":3,"level":2,"boardId":)") + std::to_string(i) + "}";
  entries["gameboardKey"] = board + "]}";
  entries["taskGameStateKey"] = "{\"save\":" + number + "}";
  entries["playerExtraDataKey"] = "{\"save\":" + number + "}";
  return entries;
}

long SaveNumberOf(const std::string& value) {
  const auto at = value.find("\"save\":");
  return std::stol(at == std::string::npos ? value : value.substr(at + 7));
}

[[noreturn]] void SaveForever(const std::filesystem::path& file, const std::string& playerId, long first, int pipeOut) {
  PlayerDatabase database(file);
  for (long n = first;; ++n) {
    if (!database.UpdateEntries(playerId, SaveNumber(n), n).Ok()) _exit(3);
    if (write(pipeOut, &n, sizeof n) != sizeof n) _exit(4);
  }
}

TEST(PlayerDatabaseCrash, KilledMidSaveLeavesOneWholeSave) {
  TempDir dir;
  const auto file = dir / PlayerDatabase::kFileName;
  std::string playerId;
  {
    PlayerDatabase database(file);
    auto login = database.LoginWithCustomId("crashLinux");
    ASSERT_TRUE(login.Ok()) << login.Error.Report();
    playerId = login.Value->PlayerId;
    ASSERT_TRUE(database.UpdateEntries(playerId, SaveNumber(0), 0).Ok());
  }

  long next = 1;
  for (int round = 0; round < 4; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      SaveForever(file, playerId, next, fds[1]);
    }
    close(fds[1]);
    // Let a few saves land, then kill at a moment that varies from round to round.
    long acknowledged = -1;
    for (int seen = 0; seen < 5 + round * 7; ++seen) {
      ASSERT_EQ(read(fds[0], &acknowledged, sizeof acknowledged), static_cast<ssize_t>(sizeof acknowledged));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(300 * round));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped on its own with " << WEXITSTATUS(status);
    long n = 0;
    while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) acknowledged = n;
    close(fds[0]);

    PlayerDatabase reopened(file);
    auto entries = reopened.ReadEntries(playerId);
    ASSERT_TRUE(entries.Ok()) << entries.Error.Report();
    ASSERT_EQ(entries.Value->size(), 9u);
    const long saved = SaveNumberOf(entries.Value->at("level"));
    for (const char* key : kSaveKeys) EXPECT_EQ(SaveNumberOf(entries.Value->at(key)), saved) << key;
    EXPECT_EQ(*entries.Value, SaveNumber(saved));
    EXPECT_GE(saved, acknowledged) << "a save reported as committed was lost";
    EXPECT_LE(saved, acknowledged + 1);
    next = saved + 1;
  }
}

}  // namespace
}  // namespace plumbelle
