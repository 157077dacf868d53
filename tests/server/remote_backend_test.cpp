// The game's remote backend against the real server: the same answers as the local backend gives, saves
// that survive the server going away (kept on disk, sent again with back-off, sent first at the next start),
// two devices' saves that meet kept until the player chooses, and the URL rules.
#include "platform/backend/remote_backend.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/rx/scheduler.h"
#include "platform/backend/content_reader.h"
#include "server_process.h"

namespace plumbelle::testing_server {
namespace {

const UserData kRemoteSave = {{"level", "3"},
                        {"gems", "5"},
                        {"file_update_time", "1767225700"},
                        {"gameboardKey", R"({"elements":[]})"}};

class RemoteBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = UniqueTempDir("remote");
    server = std::make_unique<ServerProcess>(dir, "sqlite:" + (dir / "server.db").string());
  }
  // A device with its data in `folder`, joining the account of `linkCode` when given.
  std::unique_ptr<RemoteBackend> Make(const std::string& folder = "game", const std::string& linkCode = "") {
    RemoteBackendOptions options;
    options.Url = server->Url();
    options.DataDirectory = dir / folder;
    options.WaitForAnswers = true;
    options.TimeoutSeconds = 2;
    options.LinkCode = linkCode;
    return std::make_unique<RemoteBackend>(scheduler, options);
  }
  std::string LinkCode(RemoteBackend& backend) {
    std::string code;
    backend.RequestLinkCode([&](const std::string& c) { code = c; },
                            [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
    Frame();
    return code;
  }
  // An undelivered save in the game folder, as a run that ended before its answer came leaves it.
  void WritePending(const std::string& player, const UserData& entries, std::optional<std::int64_t> base) {
    nlohmann::json file{{"player_id", player}, {"entries", entries}};
    if (base) file["base_revision"] = *base;
    fs::create_directories(dir / "game");
    std::ofstream(dir / "game" / RemoteBackend::kPendingFileName) << file.dump();
  }
  // One frame: with WaitForAnswers every call asked so far is answered in it.
  void Frame() { scheduler.Advance(0.02); }

  std::string LoginAs(RemoteBackend& backend, const std::string& id) {
    std::string player;
    backend.LoginWithCustomId(id, [&](const LoginResult& r) { player = r.PlayerId; },
                              [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
    Frame();
    return player;
  }
  UserData ReadBack(RemoteBackend& backend, const std::string& player) {
    UserData entries;
    backend.GetUserData(player, [&](const UserData& e) { entries = e; },
                        [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
    Frame();
    return entries;
  }

  rx::Scheduler scheduler;
  fs::path dir;
  std::unique_ptr<ServerProcess> server;
};

TEST_F(RemoteBackendTest, ServesWhatTheLocalBackendServesAndKeepsTheSave) {
  auto backend = Make();
  ASSERT_TRUE(backend->Ok());
  const std::string player = LoginAs(*backend, "remote000000000000000000000000Linux");
  ASSERT_FALSE(player.empty());

  const ContentReader local(fs::path(PLUMBELLE_SOURCE_DIR) / "content");
  std::vector<CatalogItem> catalog;
  backend->GetCatalogItems("1", [&](const std::vector<CatalogItem>& items) { catalog = items; }, {});
  TitleData title;
  backend->GetTitleData([&](const TitleData& data) { title = data; }, {});
  const std::vector<std::string> ids = {"no_such_table"};
  RandomResultTables tables = {{"sentinel", {}}};
  backend->GetRandomResultTables(ids, [&](const RandomResultTables& t) { tables = t; }, {});
  Frame();
  const auto expected = local.ReadCatalog("1");
  ASSERT_EQ(catalog.size(), expected.Value->size());
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    EXPECT_EQ(catalog[i].ItemId, (*expected.Value)[i].ItemId);
    EXPECT_EQ(catalog[i].CustomData, (*expected.Value)[i].CustomData);
    EXPECT_EQ(catalog[i].Tags, (*expected.Value)[i].Tags);
  }
  EXPECT_EQ(title, *local.ReadTitleData().Value);
  EXPECT_TRUE(tables.empty());

  bool saved = false;
  backend->UpdateUserData(player, kRemoteSave, [&] { saved = true; }, [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
  Frame();
  EXPECT_TRUE(saved);
  EXPECT_EQ(ReadBack(*backend, player), kRemoteSave);

  BackendError refused;
  backend->GetUserData("someone-else", {}, [&](const BackendError& e) { refused = e; });
  Frame();
  EXPECT_EQ(refused.Code, BackendErrorCode::NotLoggedIn);
}

TEST_F(RemoteBackendTest, ASaveMadeWhileTheServerIsAwayIsKeptAndDeliveredWhenItReturns) {
  LogCapture quiet;
  auto backend = Make();
  const std::string player = LoginAs(*backend, "offline00000000000000000000000Linux");
  ASSERT_FALSE(player.empty());
  const unsigned port = server->Port();
  ASSERT_EQ(server->Stop(), 0);

  BackendError error;
  backend->UpdateUserData(player, kRemoteSave, {}, [&](const BackendError& e) { error = e; });
  Frame();
  EXPECT_EQ(error.Code, BackendErrorCode::ServiceUnavailable) << error.Report();
  EXPECT_TRUE(backend->HasPendingSave());
  EXPECT_TRUE(fs::exists(dir / "game" / RemoteBackend::kPendingFileName)) << "kept on disk, not only in memory";
  UserData later = {{"gems", "6"}, {"file_update_time", "1767225703"}};
  backend->UpdateUserData(player, later, {}, [](const BackendError&) {});
  Frame();

  server->Start(port);
  for (int i = 0; i < 300 && backend->HasPendingSave(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Frame();
  }
  EXPECT_FALSE(backend->HasPendingSave()) << "sent again with back-off once the server was back";
  EXPECT_FALSE(fs::exists(dir / "game" / RemoteBackend::kPendingFileName));
  UserData merged = kRemoteSave;
  merged["gems"] = "6";
  merged["file_update_time"] = "1767225703";
  EXPECT_EQ(ReadBack(*backend, player), merged) << "both saves arrived, the newer values on top";
}

TEST_F(RemoteBackendTest, ASaveLeftUndeliveredByAnEarlierRunIsSentBeforeTheEntriesAreRead) {
  LogCapture quiet;
  const std::string id = "earlierrun000000000000000000000Linux";
  const unsigned port = server->Port();
  std::string player;
  {
    auto backend = Make();
    player = LoginAs(*backend, id);
    server->Stop();
    backend->UpdateUserData(player, kRemoteSave, {}, [](const BackendError&) {});
    Frame();
  }  // the game quits while the server is away
  ASSERT_TRUE(fs::exists(dir / "game" / RemoteBackend::kPendingFileName));
  server->Start(port);
  auto backend = Make();
  ASSERT_EQ(LoginAs(*backend, id), player);
  EXPECT_EQ(ReadBack(*backend, player), kRemoteSave);
  EXPECT_FALSE(backend->HasPendingSave());
}

// Two devices on one account: the phone's save lands first, the tablet's (made from the same revision) is
// refused. The tablet keeps its save, whole, with the phone's beside it, also across a restart, sends nothing
// until its player chooses, and then either goes over the phone's save or drops its own.
TEST_F(RemoteBackendTest, AStaleSaveWaitsWithBothSidesUntilThePlayerChooses) {
  LogCapture quiet;
  for (const bool keepTablet : {true, false}) {
    SCOPED_TRACE(keepTablet ? "keeping the tablet's save" : "keeping the phone's save");
    const std::string suffix = keepTablet ? "a" : "b";
    auto phone = Make("phone" + suffix);
    const std::string player = LoginAs(*phone, "conflictphone" + suffix + "00000000000000000Linux");
    phone->UpdateUserData(player, kRemoteSave, {}, {});
    const std::string code = LinkCode(*phone);
    auto tablet = Make("tablet" + suffix, code);
    ASSERT_EQ(LoginAs(*tablet, "conflicttablet" + suffix + "0000000000000000Linux"), player);
    ASSERT_EQ(ReadBack(*tablet, player), kRemoteSave) << "both devices now hold revision 1";

    UserData phoneSave = kRemoteSave, tabletSave = kRemoteSave;
    phoneSave["level"] = "9";
    phoneSave["file_update_time"] = "1767225800";
    tabletSave["level"] = "7";
    tabletSave["file_update_time"] = "4102444800";  // its clock says 2100: it orders nothing
    phone->UpdateUserData(player, phoneSave, {}, [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
    Frame();
    BackendError refused;
    tablet->UpdateUserData(player, {{"level", "7"}, {"file_update_time", "4102444800"}}, [] { ADD_FAILURE(); },
                           [&](const BackendError& e) { refused = e; });
    Frame();
    EXPECT_EQ(refused.Code, BackendErrorCode::SaveConflict) << refused.Report();
    ASSERT_TRUE(tablet->StandingSaveConflict());
    EXPECT_EQ(tablet->StandingSaveConflict()->ThisDevice, tabletSave) << "this device's save, whole";
    EXPECT_EQ(tablet->StandingSaveConflict()->OtherDevice, (RevisedSave{phoneSave, 2}));

    // Played on meanwhile: kept with the rest, not sent.
    UserData later = tabletSave;
    later["gems"] = "6";
    tablet->UpdateUserData(player, {{"gems", "6"}}, [] { ADD_FAILURE(); }, [](const BackendError&) {});
    Frame();
    EXPECT_EQ(tablet->StandingSaveConflict()->ThisDevice, later);
    EXPECT_EQ(ReadBack(*phone, player), phoneSave) << "nothing of the tablet reached the server";

    // The tablet's game quits before its player chose, and starts again: it plays on with its own save and is
    // asked again.
    tablet.reset();
    tablet = Make("tablet" + suffix);
    ASSERT_EQ(LoginAs(*tablet, "conflicttablet" + suffix + "0000000000000000Linux"), player);
    EXPECT_EQ(ReadBack(*tablet, player), later);
    ASSERT_TRUE(tablet->StandingSaveConflict());
    EXPECT_EQ(tablet->StandingSaveConflict()->OtherDevice.Entries, phoneSave);

    bool settled = false;
    tablet->SettleSaveConflict(keepTablet, [&] { settled = true; }, [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
    Frame();
    EXPECT_TRUE(settled);
    EXPECT_FALSE(tablet->StandingSaveConflict());
    EXPECT_FALSE(tablet->HasPendingSave());
    EXPECT_FALSE(fs::exists(dir / ("tablet" + suffix) / RemoteBackend::kPendingFileName));
    EXPECT_EQ(ReadBack(*phone, player), keepTablet ? later : phoneSave);
    // Both devices go on from what is stored now.
    bool saved = false;
    tablet->UpdateUserData(player, {{"exp", "1"}, {"file_update_time", "1767225900"}}, [&] { saved = true; },
                           [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
    Frame();
    EXPECT_TRUE(saved);
  }
}

// A save delivered whose answer was lost (the game quit, the network went) is sent again at the next start
// from the revision it was made from: the server holds it already, one revision on, and that is no conflict.
TEST_F(RemoteBackendTest, ASaveSentAgainAfterItsAnswerWasLostMeetsItselfAndIsNoConflict) {
  LogCapture quiet;
  const std::string id = "lostanswer000000000000000000000Linux";
  std::string player;
  {
    auto backend = Make();
    player = LoginAs(*backend, id);
    backend->UpdateUserData(player, kRemoteSave, {}, {});
    Frame();
  }
  WritePending(player, kRemoteSave, 0);
  auto backend = Make();
  ASSERT_EQ(LoginAs(*backend, id), player);
  EXPECT_EQ(ReadBack(*backend, player), kRemoteSave);
  EXPECT_FALSE(backend->StandingSaveConflict());
  EXPECT_FALSE(backend->HasPendingSave());
}

// A save left undelivered by a game from before revisions names no base: sent when the server holds no save
// yet, else the player is asked (the server's save may be another device's).
TEST_F(RemoteBackendTest, AnUndeliveredSaveOfAGameFromBeforeRevisionsIsSentOrAskedAbout) {
  LogCapture quiet;
  for (const bool serverHasASave : {false, true}) {
    SCOPED_TRACE(serverHasASave ? "the server holds a save" : "the server holds none");
    const std::string id = std::string("oldpending") + (serverHasASave ? "a" : "b") + "00000000000000000000Linux";
    std::string player;
    UserData elsewhere = kRemoteSave;
    elsewhere["level"] = "12";
    {
      auto backend = Make();
      player = LoginAs(*backend, id);
      if (serverHasASave) backend->UpdateUserData(player, elsewhere, {}, {});
      Frame();
    }
    WritePending(player, {{"gems", "99"}, {"file_update_time", "1767225750"}}, std::nullopt);
    auto backend = Make();
    ASSERT_EQ(LoginAs(*backend, id), player);
    const UserData read = ReadBack(*backend, player);
    EXPECT_EQ(read.at("gems"), "99") << "the device plays on with its own";
    if (serverHasASave) {
      ASSERT_TRUE(backend->StandingSaveConflict());
      UserData theirsWithOurs = elsewhere;
      theirsWithOurs["gems"] = "99";
      theirsWithOurs["file_update_time"] = "1767225750";
      EXPECT_EQ(backend->StandingSaveConflict()->ThisDevice, theirsWithOurs);
      EXPECT_EQ(backend->StandingSaveConflict()->OtherDevice.Entries, elsewhere);
    } else {
      EXPECT_FALSE(backend->StandingSaveConflict());
      EXPECT_FALSE(backend->HasPendingSave());
    }
  }
}

TEST_F(RemoteBackendTest, ALinkCodeFromOneDeviceLetsAnotherPlayTheSameAccount) {
  auto phone = Make();
  const std::string player = LoginAs(*phone, "linkfrom000000000000000000000Linux");
  phone->UpdateUserData(player, kRemoteSave, {}, {});
  std::string code;
  phone->RequestLinkCode([&](const std::string& c) { code = c; },
                         [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
  Frame();
  ASSERT_EQ(code.size(), 9u);

  RemoteBackendOptions options;
  options.Url = server->Url();
  options.DataDirectory = dir / "tablet";
  options.WaitForAnswers = true;
  options.LinkCode = code;
  RemoteBackend tablet(scheduler, options);
  EXPECT_EQ(LoginAs(tablet, "linkto00000000000000000000000Web"), player);
  EXPECT_EQ(ReadBack(tablet, player), kRemoteSave);
}

TEST(HttpUrlTest, PlainHttpOnlyToThisMachineUnlessAllowed) {
  struct Case {
    const char* url;
    bool insecure;
    bool ok;
    const char* host;
    const char* port;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8787", false, true, "127.0.0.1", "8787"},
      {"http://localhost:8787/game/", false, true, "localhost", "8787"},
      {"http://[::1]:9000", false, true, "::1", "9000"},
      {"http://saves.example.com:8787", false, false, "", ""},
      {"http://saves.example.com:8787", true, true, "saves.example.com", "8787"},
      {"https://saves.example.com", false, true, "saves.example.com", "443"},
      {"ftp://127.0.0.1", false, false, "", ""},
      {"http://127.0.0.1:port", false, false, "", ""},
      {"http://", false, false, "", ""},
  };
  for (const auto& c : cases) {
    HttpUrl url;
    std::string error;
    EXPECT_EQ(ParseHttpUrl(c.url, c.insecure, url, error), c.ok) << c.url << ": " << error;
    if (c.ok) {
      EXPECT_EQ(url.Host, c.host) << c.url;
      EXPECT_EQ(url.Port, c.port) << c.url;
    }
  }
  HttpUrl url;
  std::string error;
  ASSERT_TRUE(ParseHttpUrl("http://localhost:1/game/", false, url, error));
  EXPECT_EQ(url.PathPrefix, "/game");
}

}  // namespace
}  // namespace plumbelle::testing_server
