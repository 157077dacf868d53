/*
 * Checks a wrapper that stands between the game and a real LocalBackend and can fail, hold or
 * delay one kind of call while the rest pass through. A test sets the behaviour, makes the call
 * with an Answer's callbacks, then steps the shared scheduler, as answers come on a frame and not
 * inside the call. The data behind it is real, so what reached the backend can be read back.
 */
#include "platform/backend/fake_backend.h"

#include <gtest/gtest.h>

#include "../platform_test_support.h"
#include "backend_test_support.h"
#include "engine/time/clock.h"
#include "platform/backend/local_backend.h"

namespace plumbelle {
namespace {

using namespace plumbelle::testing;

class FakeBackendTest : public ::testing::Test {
 protected:
  TempDir dir;
  FakeClock clock;
  rx::Scheduler scheduler;
  // Members are built from top to bottom: the local backend needs the directory, clock and
  // scheduler above it, and the fake needs the local backend, so the order matters.
  LocalBackend local{scheduler, clock, {FixtureContentDir(), dir.Path()}};
  FakeBackend fake{local, scheduler};

  // Returns an empty id when no login arrived within one frame.
  std::string Login() {
    Answer<LoginResult> login;
    fake.LoginWithCustomId("deviceLinux", login.OnSuccess(), login.OnError());
    Frame(scheduler);
    return login.Value ? login.Value->PlayerId : "";
  }
};

TEST_F(FakeBackendTest, PassesCallsThroughByDefault) {
  const std::string playerId = Login();
  ASSERT_FALSE(playerId.empty());
  Answer<TitleData> data;
  fake.GetTitleData(data.OnSuccess(), data.OnError());
  Frame(scheduler);
  ASSERT_TRUE(data.Value);
  EXPECT_EQ(data.Value->count("shop_items"), 1u);
  EXPECT_EQ(fake.CallCount(BackendCall::GetTitleData), 1);
}

TEST_F(FakeBackendTest, FailedCallAnswersWithTheErrorOnTheNextFrameOnly) {
  const std::string playerId = Login();
  fake.FailCall(BackendCall::GetUserData, "no network");
  Answer<UserData> read;
  fake.GetUserData(playerId, read.OnSuccess(), read.OnError());
  EXPECT_FALSE(read.Arrived());
  Frame(scheduler);
  ASSERT_TRUE(read.Error);
  EXPECT_FALSE(read.Value);
  EXPECT_EQ(read.Error->Report(), "ServiceUnavailable: no network");
  // Other kinds of call are not affected.
  Answer<TitleData> data;
  fake.GetTitleData(data.OnSuccess(), data.OnError());
  Frame(scheduler);
  EXPECT_TRUE(data.Value);
}

TEST_F(FakeBackendTest, FailingACountedNumberOfTimesThenPasses) {
  const std::string playerId = Login();
  // The count of 1 uses up the failure on the first update, so the second one passes. Both still
  // add to the call count.
  fake.FailCall(BackendCall::UpdateUserData, "busy", 1);
  Answer<BackendDone> first, second;
  fake.UpdateUserData(playerId, {{"level", "1"}}, first.OnSuccess(), first.OnError());
  fake.UpdateUserData(playerId, {{"level", "2"}}, second.OnSuccess(), second.OnError());
  Frame(scheduler);
  EXPECT_TRUE(first.Error);
  EXPECT_TRUE(second.Value);
  EXPECT_EQ(fake.CallCount(BackendCall::UpdateUserData), 2);
}

TEST_F(FakeBackendTest, HeldCallsWaitForReleaseAndKeepTheirOrder) {
  const std::string playerId = Login();
  fake.HoldCall(BackendCall::UpdateUserData);
  Answer<BackendDone> first, second;
  fake.UpdateUserData(playerId, {{"level", "1"}}, first.OnSuccess(), first.OnError());
  fake.UpdateUserData(playerId, {{"level", "2"}}, second.OnSuccess(), second.OnError());
  // Thirty frames show that a held call does not come through by itself.
  for (int i = 0; i < 30; ++i) Frame(scheduler);
  EXPECT_FALSE(first.Arrived() || second.Arrived());
  EXPECT_EQ(fake.HeldCount(), 2u);

  EXPECT_EQ(fake.ReleaseHeld(), 2u);
  Frame(scheduler);
  EXPECT_TRUE(first.Value && second.Value);
  Answer<UserData> read;
  fake.GetUserData(playerId, read.OnSuccess(), read.OnError());
  Frame(scheduler);
  // Both updates write the same key, so the last one to reach the backend wins. Releasing them in
  // reverse would leave "1".
  EXPECT_EQ(read.Value->at("level"), "2");
}

TEST_F(FakeBackendTest, DelayedCallReachesTheBackendAfterTheGameTime) {
  fake.DelayCall(BackendCall::GetCatalogItems, 2.0);
  Answer<std::vector<CatalogItem>> catalog;
  fake.GetCatalogItems("1", catalog.OnSuccess(), catalog.OnError());
  // 1.9 s is short of the 2.0 s delay; the further 0.2 s makes 2.1 s and lets the call through.
  scheduler.Advance(1.9);
  Frame(scheduler);
  EXPECT_FALSE(catalog.Arrived());
  scheduler.Advance(0.2);
  Frame(scheduler);
  ASSERT_TRUE(catalog.Value);
  EXPECT_EQ(catalog.Value->size(), 3u);

  // Lifts the delay: the next call is answered after one frame with no time advanced.
  fake.PassCall(BackendCall::GetCatalogItems);
  Answer<std::vector<CatalogItem>> again;
  fake.GetCatalogItems("1", again.OnSuccess(), again.OnError());
  Frame(scheduler);
  EXPECT_TRUE(again.Value);
}

}  // namespace
}  // namespace plumbelle
