// The game's remote backend against the real server: the same answers as the local backend gives, saves
// that survive the server going away (kept on disk, sent again with back-off, sent first at the next start),
// refused older saves that are not retried, and the URL rules.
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
  std::unique_ptr<RemoteBackend> Make() {
    RemoteBackendOptions options;
    options.Url = server->Url();
    options.DataDirectory = dir / "game";
    options.WaitForAnswers = true;
    options.TimeoutSeconds = 2;
    return std::make_unique<RemoteBackend>(scheduler, options);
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

TEST_F(RemoteBackendTest, AnOlderSaveIsReportedAsAConflictAndNotSentAgain) {
  LogCapture quiet;
  auto backend = Make();
  const std::string player = LoginAs(*backend, "conflict0000000000000000000000Linux");
  backend->UpdateUserData(player, kRemoteSave, {}, {});
  UserData older = kRemoteSave;
  older["file_update_time"] = "1767225000";
  older["level"] = "1";
  BackendError error;
  backend->UpdateUserData(player, older, {}, [&](const BackendError& e) { error = e; });
  Frame();
  EXPECT_EQ(error.Code, BackendErrorCode::SaveConflict) << error.Report();
  EXPECT_FALSE(backend->HasPendingSave());
  EXPECT_EQ(ReadBack(*backend, player), kRemoteSave) << "the newer save stays";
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
