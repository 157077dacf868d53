// The real game buying a gem pack, killed with SIGKILL right after each file replace and each sync it makes
// (a preloaded library counts them: tests/game/kill_after_sync.cpp), then started again: a purchase the
// player paid for (the store's file holds it, or the save holds its credit) ends up credited exactly once,
// the store's file ends with nothing unfinished, and the restored purchase closes no screen twice.
// PLUMBELLE_PURCHASE_KILL_ROUNDS repeats the walk over every kill point (1 by default; scripts/kill_loops runs
// many, since the sync worker's timing moves the points a little from run to run).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "first_start.h"
#include "game_process.h"
#include "platform/backend/player_database.h"
#include "platform/platform_test_support.h"
#include "platform/store/sandbox_store.h"
#include "support/saved_entries.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;
using namespace plumbelle::testing;

constexpr int kSmallPackGems = 30;
constexpr const char* kPurchaseScript =
    "wait 2\npress Header/Gems\nwait 1\npress Screens/ShopPopup/Panel/Gems/gems_small/InStock/Buy\nwait 0.5\n"
    "press StoreSheet/Panel/Buy\nwait 2\nquit\n";

fs::path KillLibrary() { return fs::path(PLUMBELLE_BINARY_DIR) / "tests" / "libplumbelle_kill_after_sync.so"; }

int Rounds() {
  const char* rounds = std::getenv("PLUMBELLE_PURCHASE_KILL_ROUNDS");
  return rounds ? std::max(1, std::atoi(rounds)) : 1;
}

// An entry of the one player ("" when there is none).
std::string SavedEntry(const fs::path& database, const std::string& key) {
  std::string integrity;
  const auto entries = test::ReadSavedEntries(database, integrity);
  const auto it = entries.find(key);
  return it == entries.end() ? "" : it->second;
}

std::size_t UnfinishedPurchases(const fs::path& data) {
  const auto document = nlohmann::json::parse(ReadWholeFile(data / SandboxStore::kFileName), nullptr, false);
  return document.is_object() && document.contains("unfinished") ? document["unfinished"].size() : 0;
}

bool SaveHoldsACredit(const fs::path& data) {
  const auto extra =
      nlohmann::json::parse(SavedEntry(data / PlayerDatabase::kFileName, "playerExtraDataKey"), nullptr, false);
  return extra.is_object() && extra.contains("creditedPurchases") && !extra["creditedPurchases"].empty();
}

// The purchase session with the counting library preloaded; dies after event `killAfter` (0: never).
std::optional<int> PlayPurchase(const fs::path& data, const fs::path& dir, long killAfter, const fs::path& countFile) {
  std::ofstream(dir / "buy.txt") << kPurchaseScript;
  fs::remove(dir / "buy.log");
  ::setenv("LD_PRELOAD", KillLibrary().c_str(), 1);
  ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
  ::setenv("PLUMBELLE_KILL_AFTER", std::to_string(killAfter).c_str(), 1);
  ::setenv("PLUMBELLE_SYNC_COUNT_FILE", countFile.c_str(), 1);
  GameProcess game(data, dir / "buy.txt", kGameStart + 600, dir / "buy.log");
  ::unsetenv("LD_PRELOAD");
  ::unsetenv("PLUMBELLE_KILL_AFTER");
  ::unsetenv("PLUMBELLE_SYNC_COUNT_FILE");
  return game.WaitForExit(60);
}

TEST(PurchaseKillTest, APaidPurchaseIsCreditedExactlyOnceWhereverTheGameDies) {
  if (!fs::exists(GameProcess::Executable())) GTEST_SKIP() << "the game executable is not built";
  ASSERT_TRUE(fs::exists(KillLibrary())) << KillLibrary();
  TempDir dir;
  const fs::path pristine = dir / "pristine";
  fs::create_directories(pristine);
  ASSERT_EQ(FirstStartPastTheTutorial(pristine, dir.Path()), 0) << ReadWholeFile(dir / "first.log");
  const int gemsBefore = std::stoi(SavedEntry(pristine / PlayerDatabase::kFileName, "gems"));

  // Once to the end, counting: the purchase goes through and every event is known.
  const fs::path data = dir / "data";
  const fs::path countFile = dir / "count.txt";
  fs::copy(pristine, data, fs::copy_options::recursive);
  const auto whole = PlayPurchase(data, dir.Path(), 0, countFile);
  ASSERT_TRUE(whole && WIFEXITED(*whole) && WEXITSTATUS(*whole) == 0) << ReadWholeFile(dir / "buy.log");
  ASSERT_EQ(std::stoi(SavedEntry(data / PlayerDatabase::kFileName, "gems")), gemsBefore + kSmallPackGems)
      << ReadWholeFile(dir / "buy.log");
  ASSERT_EQ(UnfinishedPurchases(data), 0u);
  const long events = std::stol(ReadWholeFile(countFile));
  ASSERT_GT(events, 5);

  int kills = 0, paid = 0, lost = 0, doubled = 0;
  for (int round = 0; round < Rounds(); ++round) {
    for (long killAfter = 1; killAfter <= events; ++killAfter) {
      fs::remove_all(data);
      fs::copy(pristine, data, fs::copy_options::recursive);
      const auto status = PlayPurchase(data, dir.Path(), killAfter, countFile);
      ASSERT_TRUE(status) << "the session hung";
      if (!WIFSIGNALED(*status)) continue;  // the session made fewer events this time
      ++kills;
      const bool payment = UnfinishedPurchases(data) > 0 || SaveHoldsACredit(data);
      paid += payment;

      std::ofstream(dir / "back.txt") << "wait 3\ndump " << (dir / "back.json").string() << "\nquit\n";
      fs::remove(dir / "back.log");
      GameProcess back(data, dir / "back.txt", kGameStart + 900, dir / "back.log");
      ASSERT_EQ(back.ExitCode(60), 0) << ReadWholeFile(dir / "back.log");
      const auto dump = nlohmann::json::parse(ReadWholeFile(dir / "back.json"));
      const int gems = dump["counters"]["gems"].get<int>();
      const int expected = gemsBefore + (payment ? kSmallPackGems : 0);
      lost += gems < expected;
      doubled += gems > expected;
      EXPECT_EQ(gems, expected) << "killed after event " << killAfter << " of " << events << "; paid: " << payment
                                << "\n" << ReadWholeFile(dir / "back.log");
      EXPECT_EQ(UnfinishedPurchases(data), 0u) << "killed after event " << killAfter;
      EXPECT_EQ(ReadWholeFile(dir / "back.log").find("already closed"), std::string::npos)
          << "killed after event " << killAfter << "\n" << ReadWholeFile(dir / "back.log");
      if (::testing::Test::HasFailure()) return;
    }
  }
  RecordProperty("kills", kills);
  std::printf("purchase kill test: %ld events a session, %d kills, %d paid, %d purchases lost, %d credited twice\n",
              events, kills, paid, lost, doubled);
  EXPECT_GT(paid, 0);
  EXPECT_LT(paid, kills);
}

}  // namespace
}  // namespace plumbelle
