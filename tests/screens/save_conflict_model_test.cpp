// What the question which game to keep says of each side: its level and when it was saved, in the player's
// time zone, whatever the other device's clock said.
#include "screens/save_conflict_model.h"

#include <gtest/gtest.h>

#include "engine/time/clock.h"

namespace plumbelle {
namespace {

// Checks the wording against a fake clock, so the results depend neither on the real time nor on
// the machine's time zone. The first test runs SavedWhen over a table of moments; the second
// passes two saves through DescribeSaveConflict, which puts that wording beside the level and
// hands the answer back. Times are seconds since 1970, counted from this noon, so midnight lies 12
// * 3600 before it.
constexpr std::int64_t kNoon = 1'767'268'800;  // 2026-01-01 12:00 UTC

TEST(SaveConflictModel, SaysWhenEachSaveWasMadeInThePlayersOwnDays) {
  struct Case {
    const char* what;
    std::int64_t now;
    // Seconds east of UTC.
    int utcOffset;
    std::int64_t savedAt;
    const char* says;
  };
  // Whole units are rounded down: 150 s is "2 min ago". Minutes win over the date, so 23:50 seen
  // at 00:10 is "20 min ago", but from an hour on a change of day gives "yesterday". The day is
  // the player's: 21:00 and 23:00 UTC share one, while two hours east they are 23:00 and 01:00.
  const Case cases[] = {
      {"a few seconds ago", kNoon, 0, kNoon - 20, "just now"},
      {"a clock a little ahead", kNoon, 0, kNoon + 30, "just now"},
      {"two minutes ago", kNoon, 0, kNoon - 150, "2 min ago"},
      {"one minute ago", kNoon, 0, kNoon - 61, "1 min ago"},
      {"three hours ago, the same day", kNoon, 0, kNoon - 3 * 3600 - 5, "3 h ago"},
      {"twenty minutes ago, before midnight", kNoon - 12 * 3600 + 600, 0, kNoon - 12 * 3600 - 600, "20 min ago"},
      {"the evening before", kNoon, 0, kNoon - 15 * 3600, "yesterday"},
      {"23:00 to 21:00 in UTC: the same day", kNoon - 13 * 3600, 0, kNoon - 15 * 3600, "2 h ago"},
      {"the same two moments two hours east: past midnight", kNoon - 13 * 3600, 2 * 3600, kNoon - 15 * 3600,
       "yesterday"},
      {"four days ago", kNoon, 0, kNoon - 4 * 86400, "4 days ago"},
      {"a clock set to 2100", kNoon, 0, 4'102'444'800, "on 1/1/2100 by its clock"},
      {"no time", kNoon, 0, 0, "at an unknown time"},
  };
  for (const Case& c : cases) {
    FakeClock clock(c.now, c.utcOffset);
    EXPECT_EQ(SavedWhen(c.savedAt, clock), c.says) << c.what;
  }
}

TEST(SaveConflictModel, EachSideSaysItsLevelAndTimeAndTheAnswerReachesTheChooser) {
  FakeClock clock(kNoon);
  SaveConflictSides sides;
  sides.ThisDevice = {{"level", "7"}, {"file_update_time", std::to_string(kNoon - 120)}};
  sides.OtherDevice = {{{"level", "9"}, {"file_update_time", std::to_string(kNoon - 20 * 3600)}}, 12};
  // Neither answer: a call with false stores 0 and one with true stores 1, so 0 below proves that
  // the callback ran.
  int chosen = -1;
  const SaveConflictModel model = DescribeSaveConflict(sides, clock, [&](bool keepThis) { chosen = keepThis; });
  EXPECT_EQ(model.thisDevice.Line(), "This device: level 7, 2 min ago");
  EXPECT_EQ(model.otherDevice.Line(), "Other device: level 9, yesterday");
  model.choose(false);
  EXPECT_EQ(chosen, 0);

  // The assignment replaces the whole map, so the save time is gone too and both fallbacks show in
  // one line.
  sides.ThisDevice = {{"level", "oops"}};  // damaged: read as a loaded save reads it
  EXPECT_EQ(DescribeSaveConflict(sides, clock, {}).thisDevice.details, "level 1, at an unknown time");
}

}  // namespace
}  // namespace plumbelle
