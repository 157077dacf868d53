/*
 * Checks how PreferenceHelper maps stored keys to settings and daily limits, and when the dailies
 * reset. The fixture gives every test its own memory store, fake clock and hand-driven scheduler,
 * so time and saving move only when the test moves them. Tests either write through the helper and
 * inspect the raw keys, or seed raw keys and call Init() on the dailies to see how a launch
 * reacts. The midnight tests call Init() before advancing time, because the repeating check they
 * observe starts there. The stored date is a UTC date while the running check follows local
 * midnight, so launch and running resets are tested separately.
 */
#include "data/preference_helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/shared_values.h"
#include "engine/log/log.h"

namespace plumbelle {
namespace {

// A memory store that remembers which keys were written and which of those a Save() made lasting.
class PersistenceTrackingStore final : public IPreferenceStore {
 public:
  bool HasKey(const std::string& key) const override { return _values.HasKey(key); }
  std::int64_t GetInt(const std::string& key, std::int64_t d) const override { return _values.GetInt(key, d); }
  std::string GetString(const std::string& key, const std::string& d) const override {
    return _values.GetString(key, d);
  }
  void SetInt(const std::string& key, std::int64_t value) override {
    _values.SetInt(key, value);
    unsaved.insert(key);
  }
  void SetString(const std::string& key, const std::string& value) override {
    _values.SetString(key, value);
    unsaved.insert(key);
  }
  // Deletions leave both sets alone: a key that was written and then deleted still counts as
  // unsaved or persisted.
  void DeleteKey(const std::string& key) override { _values.DeleteKey(key); }
  void DeleteAll() override { _values.DeleteAll(); }
  bool Save() override {
    // Persisted keys accumulate over the store's lifetime, while unsaved holds only what was
    // written since the last Save(). A key can be in both sets if it is written again after being
    // saved.
    persisted.insert(unsaved.begin(), unsaved.end());
    unsaved.clear();
    return true;
  }
  std::set<std::string> unsaved;
  std::set<std::string> persisted;

 private:
  MemoryPreferenceStore _values;
};

constexpr std::int64_t kMarch10Noon = 1'773'144'000;  // 2026-03-10 12:00:00 UTC

class PreferenceHelperTest : public ::testing::Test {
 protected:
  // Moves wall clock and game time together, one second per frame.
  void RunSeconds(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      // The clock must move before the scheduler, because the tick reads the clock while the
      // scheduler advances. In the other order each tick would see the previous second.
      clock.Advance(1);
      scheduler.Advance(1.0);
    }
  }
  // Puts the clock at the given local time of the local day that contains the current UTC instant's date.
  void SetLocal(int year, int month, int day, int hour, int minute, int second) {
    // The local fields are converted as if they were UTC, then the offset is taken away. With +3
    // h, 23:59:57 local on 10/3 becomes 20:59:57 UTC; with -5 h it becomes 04:59:57 UTC on 11/3.
    // Set the offset first, since a later change would move the local time.
    clock.Set(SecondsFromUtc({year, month, day, hour, minute, second}) - clock.UtcOffset());
  }

  PersistenceTrackingStore store;
  FakeClock clock{kMarch10Noon};
  rx::Scheduler scheduler;
  SharedValues shared;
  PreferenceHelper prefs{store, clock, scheduler, shared};
  int resets = 0;
  // Subscribed during fixture construction, so resets fired inside Init() are counted too. It is
  // declared after prefs and resets, so both exist before it and outlive it.
  rx::Subscription resetSubscription = prefs.Dailies().Reseting.Subscribe([this] { ++resets; });
};

TEST(CalendarDate, WritesAndReadsDayMonthYear) {
  EXPECT_EQ((CalendarDate{2026, 3, 5}.ToText()), "5/3/2026");
  EXPECT_EQ((CalendarDate{2026, 12, 31}.ToText()), "31/12/2026");
  EXPECT_EQ(CalendarDate::Parse("5/3/2026"), (CalendarDate{2026, 3, 5}));
  EXPECT_EQ(CalendarDate::Parse("05/03/2026"), (CalendarDate{2026, 3, 5}));
  // Leading zeros are accepted, but a two-digit year, trailing text, other separators and days the
  // month doesn't have, such as 31/4, all give nullopt.
  for (const char* bad : {"", "5/3", "5-3-2026", "5/3/26", "32/1/2026", "31/4/2026", "0/1/2026", "1/13/2026",
                          "1/1/2026x", "a/1/2026"}) {
    EXPECT_EQ(CalendarDate::Parse(bad), std::nullopt) << bad;
  }
}

TEST_F(PreferenceHelperTest, AbsentKeysReadAsTheirDefaults) {
  EXPECT_FALSE(prefs.Tutorial().IsTutorFinished());
  EXPECT_TRUE(prefs.IsFirstEntryApp());
  EXPECT_TRUE(prefs.IsFirstBox());
  EXPECT_FALSE(prefs.IsRateUsShown());
  EXPECT_TRUE(prefs.Audio().IsSoundEnabled());
  EXPECT_TRUE(prefs.Audio().IsMusicEnabled());
  EXPECT_TRUE(prefs.Dailies().GetPiggy());
  EXPECT_TRUE(prefs.Dailies().GetEnergyChest());
  EXPECT_EQ(prefs.Dailies().GetGemBuys(), 0);
  EXPECT_TRUE(prefs.Dailies().CanShowEnergyAd());
  EXPECT_EQ(prefs.GetEnergyTime(), 0);
  EXPECT_FALSE(prefs.isUniquePU());
  // Starts from the opposite value, so the true below can only come from CheckShowAd() applying
  // the default of the absent key.
  shared.showAd = false;
  prefs.Dailies().CheckShowAd();
  EXPECT_TRUE(shared.showAd);
}

TEST_F(PreferenceHelperTest, EveryWriteStoresItsKeyAndPersistsIt) {
  // Each case pairs a write with the raw number expected under its key and a getter that must
  // agree. The stored sense varies: free_piggy holds 1 once the piggy is taken, so GetPiggy() then
  // turns false. Keys are matched literally, so their spelling is part of the save data.
  struct Case {
    const char* key;
    std::function<void()> write;
    std::int64_t stored;
    std::function<bool()> readBack;
  };
  const std::vector<Case> cases = {
      {"key_tutor_finished", [&] { prefs.Tutorial().SaveTutorFinished(); }, 1, [&] { return prefs.Tutorial().IsTutorFinished(); }},
      {"firtst_entry_app", [&] { prefs.SaveFirstEntryApp(); }, 0, [&] { return !prefs.IsFirstEntryApp(); }},
      {"is_first_box", [&] { prefs.SaveFirstBoxOpened(); }, 1, [&] { return !prefs.IsFirstBox(); }},
      {"rate_us_shown", [&] { prefs.SaveRateUsShown(); }, 1, [&] { return prefs.IsRateUsShown(); }},
      {"sound_enabled_key", [&] { prefs.Audio().SaveSoundEnabled(false); }, 0, [&] { return !prefs.Audio().IsSoundEnabled(); }},
      {"music_enabled_key", [&] { prefs.Audio().SaveMusicEnabled(false); }, 0, [&] { return !prefs.Audio().IsMusicEnabled(); }},
      {"free_piggy", [&] { prefs.Dailies().SavePiggy(); }, 1, [&] { return !prefs.Dailies().GetPiggy(); }},
      {"daily_energy_chest", [&] { prefs.Dailies().SaveEnergyChest(); }, 1, [&] { return !prefs.Dailies().GetEnergyChest(); }},
      {"energy_popup_ad", [&] { prefs.Dailies().SaveCantShowEnergyAd(); }, 1, [&] { return !prefs.Dailies().CanShowEnergyAd(); }},
      {"show_ad", [&] { prefs.Dailies().SaveShowAd(false); }, 0, [&] { prefs.Dailies().CheckShowAd(); return !shared.showAd; }},
      {"last_energy_time_key", [&] { prefs.SaveEnergyTime(kMarch10Noon); }, kMarch10Noon,
       [&] { return prefs.GetEnergyTime() == kMarch10Noon; }},
      {"is_unique_paid_user", [&] { prefs.SaveUniquePU(true); }, 1, [&] { return prefs.isUniquePU(); }},
      {"reduced_motion_key", [&] { prefs.Motion().SaveReducedMotion(true); }, 1,
       [&] { return prefs.Motion().IsReducedMotion(false); }},
  };
  for (const auto& c : cases) {
    c.write();
    // The default of -1 tells a missing key from a stored 0. All cases share one store, so the
    // empty unsaved set shows that every write saved itself before the next case ran.
    EXPECT_EQ(store.GetInt(c.key, -1), c.stored) << c.key;
    EXPECT_TRUE(store.persisted.count(c.key)) << c.key;
    EXPECT_TRUE(store.unsaved.empty()) << c.key;
    EXPECT_TRUE(c.readBack()) << c.key;
  }
}

TEST_F(PreferenceHelperTest, SwitchesCanBeTurnedBackOn) {
  // Both switches read as on when nothing is stored, so each is turned off first; the final true
  // then has to come from overwriting a stored 0.
  prefs.Audio().SaveSoundEnabled(false);
  prefs.Audio().SaveSoundEnabled(true);
  prefs.Audio().SaveMusicEnabled(false);
  prefs.Audio().SaveMusicEnabled(true);
  EXPECT_TRUE(prefs.Audio().IsSoundEnabled());
  EXPECT_TRUE(prefs.Audio().IsMusicEnabled());
}

TEST_F(PreferenceHelperTest, ReducedMotionFollowsTheSystemUntilThePlayerChoosesEitherWay) {
  // The argument is the system's wish and is returned only while no choice is stored. A saved
  // false therefore differs from an absent key.
  EXPECT_FALSE(prefs.Motion().IsReducedMotion(false));
  EXPECT_TRUE(prefs.Motion().IsReducedMotion(true));
  prefs.Motion().SaveReducedMotion(false);
  EXPECT_FALSE(prefs.Motion().IsReducedMotion(true)) << "the player's no wins over the system's wish";
  prefs.Motion().SaveReducedMotion(true);
  EXPECT_TRUE(prefs.Motion().IsReducedMotion(false));
}

TEST_F(PreferenceHelperTest, FirstEntryIsTrueWhenNeverWrittenOrOne) {
  EXPECT_TRUE(prefs.IsFirstEntryApp());
  store.SetInt("firtst_entry_app", 1);
  EXPECT_TRUE(prefs.IsFirstEntryApp());
  prefs.SaveFirstEntryApp();
  EXPECT_FALSE(prefs.IsFirstEntryApp());
}

TEST_F(PreferenceHelperTest, GemPurchasesRaiseTheCostWithoutAnExplicitSave) {
  prefs.Dailies().Init();
  std::vector<int> costs;
  // Subscribe delivers the current value at once, which is the leading 10; the two purchases then
  // add 20 and 30.
  auto subscription = prefs.Dailies().GemCost.Subscribe([&](int cost) { costs.push_back(cost); });
  prefs.Dailies().SaveGemBuys();
  prefs.Dailies().SaveGemBuys();
  EXPECT_EQ(costs, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(prefs.Dailies().GetGemBuys(), 2);
  // The count is written but left for a later Save() to persist, unlike the writes in the table
  // test above.
  EXPECT_TRUE(store.unsaved.count("daily_gem_buys"));
  EXPECT_FALSE(store.persisted.count("daily_gem_buys"));
}

TEST_F(PreferenceHelperTest, FirstLaunchStoresTodaysUtcDateWithoutAReset) {
  int notified = 0;
  auto subscription = prefs.Dailies().GemCost.SubscribeChanges([&](int) { ++notified; });
  prefs.Dailies().Init();
  EXPECT_EQ(store.GetString("date", ""), "10/3/2026");
  EXPECT_TRUE(store.persisted.count("date"));
  EXPECT_EQ(resets, 0);
  // A reset would have written 0 here, so the missing key confirms that a first launch skips it.
  EXPECT_FALSE(store.HasKey("daily_gem_buys"));
  EXPECT_EQ(prefs.Dailies().GemCost.Value(), 10);
  EXPECT_EQ(notified, 1);
}

TEST_F(PreferenceHelperTest, LaunchOnALaterUtcDayResetsTheDailies) {
  store.SetString("date", "9/3/2026");
  store.SetInt("daily_gem_buys", 2);
  store.SetInt("free_piggy", 1);
  store.SetInt("daily_energy_chest", 1);
  store.SetInt("energy_popup_ad", 1);
  store.SetInt("show_ad", 0);
  // Empties the unsaved set, so anything left in it after Init() would have been written by Init()
  // itself.
  store.Save();

  prefs.Dailies().Init();
  EXPECT_EQ(resets, 1);
  for (const char* key : {"daily_gem_buys", "free_piggy", "daily_energy_chest", "energy_popup_ad"}) {
    EXPECT_EQ(store.GetInt(key, -1), 0) << key;
  }
  EXPECT_EQ(store.GetInt("show_ad", -1), 1);
  EXPECT_EQ(store.GetString("date", ""), "10/3/2026");
  EXPECT_TRUE(store.unsaved.empty());
  EXPECT_EQ(prefs.Dailies().GemCost.Value(), 10);
  EXPECT_FALSE(shared.showAd);  // read before the reset; the next launch sees the reset value
}

TEST_F(PreferenceHelperTest, UnreadableStoredDateCountsAsToday) {
  LogCapture log;
  // Text that can't be parsed is replaced by today's date and logged with the offending value, and
  // the dailies are kept.
  store.SetString("date", "yesterday");
  prefs.Dailies().Init();
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(store.GetString("date", ""), "10/3/2026");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "yesterday"));
}

struct MidnightCase {
  const char* name;
  int utcOffsetSeconds;
};

class PreferenceHelperMidnight : public PreferenceHelperTest, public ::testing::WithParamInterface<MidnightCase> {};

TEST_P(PreferenceHelperMidnight, RunningAcrossLocalMidnightResetsOnceInTheFirstSecond) {
  clock.SetUtcOffset(GetParam().utcOffsetSeconds);
  SetLocal(2026, 3, 10, 23, 59, 57);
  prefs.Dailies().Init();
  const int resetsAtStart = resets;  // a west-of-UTC launch can be on a later UTC date than the stored one
  // Gives the reset something to undo: a taken piggy and one gem purchase.
  prefs.Dailies().SavePiggy();
  prefs.Dailies().SaveGemBuys();

  std::vector<int> secondsSinceMidnight;
  std::vector<int> resetsSeen;
  // Starting at 86397 seconds into the local day, the ticks read 86398 and 86399, then wrap to 0.
  // The reset count rises on that same tick and stays at 1 afterwards.
  for (int i = 0; i < 5; ++i) {
    RunSeconds(1);
    secondsSinceMidnight.push_back(prefs.Dailies().dayTimeLeft.Value());
    resetsSeen.push_back(resets - resetsAtStart);
  }
  EXPECT_EQ(secondsSinceMidnight, (std::vector<int>{86398, 86399, 0, 1, 2}));
  EXPECT_EQ(resetsSeen, (std::vector<int>{0, 0, 1, 1, 1}));
  EXPECT_TRUE(prefs.Dailies().GetPiggy());
  EXPECT_EQ(prefs.Dailies().GetGemBuys(), 0);
  // The date written is the UTC one even though local midnight triggered the reset: with +3 h it
  // is still 10/3, with -5 h it is 11/3.
  EXPECT_EQ(store.GetString("date", ""), CalendarDate::Of(clock.NowUtc()).ToText());
}

// Offsets are in seconds. The half-hour zone has its midnight at 18:30 UTC, which catches code
// that assumes whole hours.
INSTANTIATE_TEST_SUITE_P(TimeZones, PreferenceHelperMidnight,
                         ::testing::Values(MidnightCase{"Utc", 0}, MidnightCase{"East3h", 3 * 3600},
                                           MidnightCase{"West5h", -5 * 3600},
                                           MidnightCase{"East5h30", 5 * 3600 + 1800}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceHelperTest, StartAfterLocalMidnightOnTheSameUtcDateWaitsForTheNextMidnight) {
  clock.SetUtcOffset(3 * 3600);
  clock.Set(SecondsFromUtc({2026, 3, 10, 1, 0, 0}));  // last reset: 10/3 UTC, 04:00 local
  prefs.Dailies().Init();
  ASSERT_EQ(store.GetString("date", ""), "10/3/2026");

  // Next launch: 00:30 local on 11/3, still 21:30 on 10/3 in UTC.
  clock.Set(SecondsFromUtc({2026, 3, 10, 21, 30, 0}));
  // Shares the store and clock with the first helper, which stays alive on the same scheduler.
  // Resets are therefore counted through this helper's own subscription.
  PreferenceHelper relaunched{store, clock, scheduler, shared};
  int relaunchResets = 0;
  auto subscription = relaunched.Dailies().Reseting.Subscribe([&] { ++relaunchResets; });
  relaunched.Dailies().Init();
  EXPECT_EQ(relaunchResets, 0);

  // This is 23:59:58 local on 11/3, the same local day as the relaunch, so the jump crosses no
  // midnight. The next tick reads 23:59:59, and the two after it cross over and reset once.
  clock.Set(SecondsFromUtc({2026, 3, 11, 20, 59, 58}));  // two seconds before the next local midnight
  RunSeconds(1);
  EXPECT_EQ(relaunchResets, 0);
  RunSeconds(2);
  EXPECT_EQ(relaunchResets, 1);
}

TEST_F(PreferenceHelperTest, MidnightSkippedByALongFrameOrAPauseStillResets) {
  SetLocal(2026, 3, 10, 23, 59, 58);
  prefs.Dailies().Init();
  prefs.Dailies().SaveEnergyChest();
  // No tick ever reads exactly 0 here, so the reset can't depend on seeing that value, and the
  // four ticks must still produce only one.
  clock.Advance(4);
  scheduler.Advance(4.0);  // four ticks, one clock reading: 00:00:02
  EXPECT_EQ(resets, 1);
  EXPECT_TRUE(prefs.Dailies().GetEnergyChest());

  // Still the local day that began with the first reset, so this jump adds none. The tick at
  // 23:00:01 is followed by one at 01:00:02, and that smaller time of day reveals the missed
  // midnight.
  SetLocal(2026, 3, 11, 23, 0, 0);
  RunSeconds(1);
  clock.Advance(7200);  // paused over midnight: no ticks
  RunSeconds(1);
  EXPECT_EQ(resets, 2);
}

TEST_F(PreferenceHelperTest, SecondInitKeepsOneDailyCheck) {
  SetLocal(2026, 3, 10, 23, 59, 59);
  prefs.Dailies().Init();
  prefs.Dailies().Init();
  RunSeconds(2);
  EXPECT_EQ(resets, 1);
  // A second check left running by the repeated Init() would show up as another pending entry,
  // even if it caused no extra reset.
  EXPECT_EQ(scheduler.PendingCount(), 1u);
}

}  // namespace
}  // namespace plumbelle
