// The server as it meets the open internet, through the real executable: a flood of silent connections that
// uses up its file descriptors, addresses that hold too many connections, proxies and the client addresses
// they forward, guessed link codes, bounded damaged-entry storage, what errors and files give away, and
// what an operator reads: readiness, metrics and one log line per request.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/backend/backend_wire.h"
#include "server_process.h"

namespace plumbelle::testing_server {
namespace {

using nlohmann::json;
using Headers = std::vector<std::pair<std::string, std::string>>;

// A TCP connection from a chosen loopback address (the whole of 127.0.0.0/8 is this machine) that sends
// what it is told and otherwise stays silent.
class RawConnection {
 public:
  // Each failure ends up in Connected() instead of an exception, so a test that depends on the
  // connection has to ask.
  RawConnection(const std::string& from, unsigned port) {
    _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    // The local port was left at zero, so the kernel picks a free one and many connections can
    // share one source address.
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    // Binding before connecting fixes the source address the server sees, which is what its
    // per-address limit counts. A successful connect only means the kernel finished the handshake:
    // the connection may still be waiting in the listen queue, not yet accepted by the server.
    _connected = _fd >= 0 && ::bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                 ::connect(_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
  }
  ~RawConnection() {
    if (_fd >= 0) ::close(_fd);
  }
  // A vector moves its elements when it grows. The source is left with -1, so its destructor does
  // not close the descriptor the new object now owns.
  RawConnection(RawConnection&& other) noexcept : _fd(std::exchange(other._fd, -1)), _connected(other._connected) {}

  bool Connected() const { return _connected; }
  // MSG_NOSIGNAL turns a write to a connection the server has closed into an error return; without
  // it SIGPIPE would end the whole test program.
  void SendText(const std::string& text) { (void)!::send(_fd, text.data(), text.size(), MSG_NOSIGNAL); }
  // True when the server closed it within `ms` (end of stream or a reset).
  bool ClosedWithin(int ms) {
    // Polls at least once, in slices of up to 50 ms, so even ClosedWithin(1) can take about 50 ms
    // on an open, silent connection.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      pollfd p{_fd, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        char byte;
        // Reads and drops one byte, so data from the server does not count as a close and the end
        // of stream behind it is still found. A socket that never connected also fails here with
        // an error other than EAGAIN and would read as closed.
        const auto got = ::recv(_fd, &byte, 1, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN)) return true;
      }
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }

 private:
  int _fd = -1;
  bool _connected = false;
};

// User plus system CPU time of a process so far. The second field of /proc/<pid>/stat is the
// program name in parentheses and may hold spaces, so the text is cut after the last ')' and
// counting starts at field 3. Fields 14 and 15 are clock ticks: at 100 ticks a second, 120 and 30
// give 1.5 s. The process must still have its /proc entry.
double CpuSeconds(pid_t pid) {
  std::istringstream fields(ReadAll("/proc/" + std::to_string(pid) + "/stat").substr(
      ReadAll("/proc/" + std::to_string(pid) + "/stat").rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; fields >> field && i <= 15; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// The entries of an ordinary small save, shared by several tests; those that need other values
// change a copy.
const UserData kPlainSave = {{"level", "4"}, {"gems", "12"}, {"file_update_time", "1767225700"},
                        {"gameboardKey", R"({"elements":[]})"}};

struct Player {
  std::string Id;
  std::string Ticket;
  Headers Bearer() const { return {{"Authorization", "Bearer " + Ticket}}; }
};

// A failed login gives a Player with empty strings, so callers check the ticket where later steps
// depend on it. The same custom id leads back to the same account for as long as that account
// exists.
Player LogIn(HttpClient& client, const std::string& customId, const Headers& headers = {}) {
  auto reply = client.Send("POST", "/v1/login", json{{"custom_id", customId}}.dump(), headers);
  auto login = wire::ReadLogin(reply.Body);
  if (!login.Ok()) return {};
  return {login.Value->PlayerId, login.Value->Ticket};
}

TEST(ServerFlood, OutOfFileDescriptorsTheServerBacksOffShedsSilentConnectionsAndKeepsServing) {
  const fs::path dir = UniqueTempDir("flood");
  // 64 descriptors, as a small machine's 1 024 would be to a bigger flood.
  ServerProcess server(dir, "sqlite:" + (dir / "server.db").string(), {"--max-connections-per-address", "40"}, 0,
                       {{"prlimit", "--nofile=64:64"}});
  // Logged in before the flood, so this client already holds its connection when descriptors run
  // out.
  HttpClient established(server.ParsedUrl(), 5);
  const Player player = LogIn(established, "establishedplayer0000Linux");
  ASSERT_FALSE(player.Ticket.empty()) << server.Log();

  // 240 connections that never send a byte, from six addresses, each under its own share.
  std::vector<RawConnection> flood;
  for (int i = 0; i < 240; ++i) flood.emplace_back("127.0.0." + std::to_string(2 + i % 6), server.Port());
  // Taken after start-up and the opening of the flood, so only work done while the sockets are
  // held is measured.
  const double cpuBefore = CpuSeconds(server.Pid());
  const auto began = std::chrono::steady_clock::now();

  // The player already connected keeps saving, and a new one gets in, while the flood holds its sockets.
  for (int i = 0; i < 5; ++i) {
    // The player is new, so the saves are made from revisions 0 to 4, each the one its predecessor
    // left. One refused save would make those after it stale as well.
    UserData save = kPlainSave;
    save["file_update_time"] = std::to_string(1767225700 + i);
    EXPECT_EQ(established.Send("POST", "/v1/player/data", wire::WriteSave(save, i), player.Bearer()).Status, 200)
        << "save " << i;
  }
  HttpClient newcomer(server.ParsedUrl(), 5);
  EXPECT_FALSE(LogIn(newcomer, "newcomerduringflood0Linux").Ticket.empty()) << "a new login gets through";
  // Lengthens the measured window. The saves alone may finish too quickly to tell a busy loop from
  // ordinary work.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const double cpu = CpuSeconds(server.Pid()) - cpuBefore;
  // A loop retrying accept without a pause would use close to one second of CPU per second. Over a
  // window of 2 s this allows less than 1 s.
  EXPECT_LT(cpu, 0.5 * wall) << "the accept loop does not spin (" << cpu << " s of CPU in " << wall << " s)";

  const std::string log = server.Log();
  EXPECT_GE(Occurrences(log, "Out of file descriptors"), 1u) << "the flood did reach the limit";
  EXPECT_LE(Occurrences(log, "Out of file descriptors"), 3u) << "logged once per interval, with a count";
}

TEST(ServerFlood, AnAddressGetsItsShareOfConnectionsAndSilentOrSlowOnesAreClosed) {
  const fs::path dir = UniqueTempDir("share");
  ServerProcess server(dir, "sqlite:" + (dir / "server.db").string(),
                       {"--max-connections-per-address", "4", "--header-timeout", "2"});
  std::vector<RawConnection> crowd;
  for (int i = 0; i < 6; ++i) crowd.emplace_back("127.0.0.2", server.Port());
  // Looked at for 1.5 s: well before the kept ones' header timeout of 2 s.
  std::vector<bool> closed(crowd.size(), false);
  // The watch has to end before the 2 s header timeout, or the four kept connections would be
  // counted as closed too. A late pass over four open ones takes about 4 x 50 ms, so the loop ends
  // near 1.7 s at the latest.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < until) {
    for (std::size_t i = 0; i < crowd.size(); ++i)
      if (!closed[i] && crowd[i].Connected() && crowd[i].ClosedWithin(1)) closed[i] = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(std::count(closed.begin(), closed.end(), true), 2) << "4 of 6 are kept";

  HttpClient other(server.ParsedUrl(), 5);
  EXPECT_EQ(other.Send("GET", "/v1/health", "").Status, 200) << "other addresses are not held up";

  // One that never sends its header, one that sends half of it: both are closed after the header timeout.
  RawConnection silent("127.0.0.3", server.Port());
  RawConnection slow("127.0.0.3", server.Port());
  // The blank line that ends an HTTP header is missing, so the server has some bytes but never a
  // whole header.
  slow.SendText("POST /v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  // Still open after half a second: the close that follows comes from the timeout, not from a
  // refusal on arrival.
  EXPECT_FALSE(silent.ClosedWithin(500));
  EXPECT_TRUE(silent.ClosedWithin(5000));
  // Opened right after the silent one, so its own timeout is due at nearly the same moment and a
  // short wait is enough.
  EXPECT_TRUE(slow.ClosedWithin(1000));
}

class ServerBehindProxy : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> extra) {
    dir = UniqueTempDir("proxy");
    extra.insert(extra.end(), {"--login-rate", "1"});
    server = std::make_unique<ServerProcess>(dir, "sqlite:" + (dir / "server.db").string(), extra);
    client = std::make_unique<HttpClient>(server->ParsedUrl());
  }
  // How many of `count` logins at once, with these headers, are told to wait (the burst is 5).
  int Refused(const Headers& headers, int count = 8) {
    // The custom id is the same in every request, so only the headers can move a request to
    // another bucket. With 8 requests and a burst of 5, about 3 are refused; callers ask for at
    // least 2, which leaves room for a token returning meanwhile.
    int refused = 0;
    for (int i = 0; i < count; ++i) {
      auto reply = client->Send("POST", "/v1/login", R"({"custom_id": "proxiedplayer0000Linux"})", headers);
      refused += reply.Status == 429 ? 1 : 0;
    }
    return refused;
  }
  fs::path dir;
  std::unique_ptr<ServerProcess> server;
  std::unique_ptr<HttpClient> client;
};

TEST_F(ServerBehindProxy, OnlyATrustedProxyNamesTheClientAndIPv6CountsPerSlash64) {
  Start({"--trusted-proxy", "127.0.0.1"});
  struct Case {
    const char* name;
    Headers exhaust;   // sent until refused
    Headers then;      // is this one a different client?
    // True when `then` must find a fresh bucket, false when it must land in the one `exhaust` has
    // just emptied.
    bool separate;
  };
  const std::vector<Case> cases = {
      {"two clients", {{"X-Forwarded-For", "203.0.113.5"}}, {{"X-Forwarded-For", "203.0.113.6"}}, true},
      {"a forged first hop changes nothing: the proxy's own entry counts",
       {{"X-Forwarded-For", "198.51.100.1, 203.0.113.7"}}, {{"X-Forwarded-For", "198.51.100.2, 203.0.113.7"}}, false},
      {"one IPv6 /64", {{"X-Forwarded-For", "2001:db8:1:2::1"}}, {{"X-Forwarded-For", "2001:db8:1:2::ffff"}}, false},
      {"the next /64", {{"X-Forwarded-For", "2001:db8:1:4::1"}}, {{"X-Forwarded-For", "2001:db8:1:5::1"}}, true},
      {"Forwarded", {{"Forwarded", "for=\"[2001:db8:9::1]:4711\";proto=https"}}, {{"Forwarded", "for=192.0.2.9"}},
       true},
  };
  for (const auto& c : cases) {
    EXPECT_GE(Refused(c.exhaust), 2) << c.name;
    // One request sent straight after the bucket was emptied: 1 means it shares that bucket, 0
    // means it has its own.
    const int refused = Refused(c.then, 1);
    EXPECT_EQ(refused, c.separate ? 0 : 1) << c.name;
  }
}

TEST_F(ServerBehindProxy, FromAnUntrustedPeerTheForwardingHeadersAreIgnored) {
  Start({"--trusted-proxy", "192.0.2.1"});
  EXPECT_GE(Refused({{"X-Forwarded-For", "203.0.113.5"}}), 2);
  EXPECT_EQ(Refused({{"X-Forwarded-For", "203.0.113.6"}}, 1), 1) << "a direct client cannot pick its bucket";
  EXPECT_EQ(Refused({{"Forwarded", "for=203.0.113.8"}}, 1), 1);
}

class ServerStorage : public ::testing::Test {
 protected:
  // Login and call rates of 0 let the tests send their bursts without being told to wait. The
  // small limits on link failures and damaged entries can be reached with a handful of requests.
  void SetUp() override {
    dir = UniqueTempDir("storage");
    database = dir / "server.db";
    server = std::make_unique<ServerProcess>(
        dir, "sqlite:" + database.string(),
        std::vector<std::string>{"--login-rate", "0", "--call-rate", "0", "--link-failures-per-minute", "1",
                                 "--damaged-max-entries", "5", "--damaged-max-bytes", "160000"});
    client = std::make_unique<HttpClient>(server->ParsedUrl());
  }
  HttpReply Damaged(const Player& p, const std::string& value, const std::string& reason) {
    // The JSON dump writes a NUL as an escape, so a value or reason holding one reaches the server
    // at its full length.
    return client->Send("POST", "/v1/player/damaged",
                        json{{"key", "gameboardKey"}, {"value", value}, {"reason", reason}}.dump(), p.Bearer());
  }
  // One column of the server's database, row by row.
  std::vector<std::string> Column(const std::string& sql) {
    // Reads through a separate read-only connection while the server has the file open. A failed
    // open or a statement that does not compile gives an empty list, the same as no rows.
    sqlite3* db = nullptr;
    std::vector<std::string> values;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* q = nullptr;
      sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr);
      while (q && sqlite3_step(q) == SQLITE_ROW) {
        // SQLite's text pointer is valid only until the next step, so it is copied at once; NULL
        // becomes an empty string.
        const auto* text = sqlite3_column_text(q, 0);
        values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
      sqlite3_finalize(q);
    }
    // SQLite can hand out a handle even when opening fails, so it is closed on both paths.
    sqlite3_close_v2(db);
    return values;
  }
  void Exec(const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The server may be writing at that moment; this waits up to 5 s for its lock instead of
    // failing at once.
    sqlite3_busy_timeout(db, 5000);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close_v2(db);
  }
  fs::path dir, database;
  std::unique_ptr<ServerProcess> server;
  std::unique_ptr<HttpClient> client;
};

TEST_F(ServerStorage, DamagedEntriesAreKeptWithinCountBytesAndRetentionNewestFirst) {
  const Player a = LogIn(*client, "damagedsender00000000Linux");
  const Player b = LogIn(*client, "damagedneighbour00000Linux");
  ASSERT_EQ(Damaged(b, "b's own", "b").Status, 200);
  // With room for five entries, twelve leave numbers 7 to 11.
  for (int i = 0; i < 12; ++i) ASSERT_EQ(Damaged(a, "x", "small " + std::to_string(i)).Status, 200);
  const std::string mine = "SELECT reason FROM damaged_entries WHERE player_id = '" + a.Id + "' ORDER BY id";
  EXPECT_EQ(Column(mine), (std::vector<std::string>{"small 7", "small 8", "small 9", "small 10", "small 11"}))
      << "the newest five";

  // Here bytes are the limit, not the count: three values take 150 000 of the 160 000 bytes, and a
  // fourth would make 200 000.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(Damaged(a, std::string(50000, 'v'), "big " + std::to_string(i)).Status, 200);
  EXPECT_EQ(Column(mine), (std::vector<std::string>{"big 3", "big 4", "big 5"})) << "the newest within 160 000 bytes";

  // One kept past its retention goes at the next entry.
  Exec("UPDATE damaged_entries SET time = time - 31 * 86400 WHERE reason = 'big 3'");
  // Age alone explains the loss of big 3: with it there would be four entries and about 150 000
  // bytes, within both limits. SetUp sets no retention, so the server's default applies, and 31
  // days is past it.
  ASSERT_EQ(Damaged(a, "y", "fresh").Status, 200);
  EXPECT_EQ(Column(mine), (std::vector<std::string>{"big 4", "big 5", "fresh"}));
  EXPECT_EQ(Column("SELECT reason FROM damaged_entries WHERE player_id = '" + b.Id + "'"),
            std::vector<std::string>{"b"}) << "another player's entries are not touched";

  // A NUL is refused whole, never cut short.
  EXPECT_EQ(Damaged(a, std::string("before\0after", 12), "nul").Status, 400);
  // The explicit length is needed because a string built from the bare literal would stop at the
  // NUL: 2 + 1 + 4 = 7 characters.
  EXPECT_EQ(Damaged(a, "value", std::string("re\0ason", 7)).Status, 400);
  EXPECT_EQ(Column(mine).back(), "fresh");
}

TEST_F(ServerStorage, WrongLinkCodesFromAnywhereShareOneBudgetAndAnAccountHasOneLiveCode) {
  const Player a = LogIn(*client, "linkowner000000000000Linux");
  const std::string first = json::parse(client->Send("POST", "/v1/player/link-code", "{}", a.Bearer()).Body)["code"];
  const std::string second = json::parse(client->Send("POST", "/v1/player/link-code", "{}", a.Bearer()).Body)["code"];
  EXPECT_EQ(Column("SELECT code_hash FROM link_codes").size(), 1u) << "a new code replaces the earlier one";
  // Sends no bearer: the code itself is what admits a new device.
  auto claim = [&](const std::string& code, const std::string& device) {
    return client->Send("POST", "/v1/link", json{{"code", code}, {"custom_id", device}}.dump());
  };
  // Also the first of the six failures; the loop below adds five, AAAA-AAA2 to AAAA-AAA6.
  EXPECT_EQ(claim(first, "linkguesser0Web").Status, 400) << "the replaced code is dead";
  // Six wrong guesses (a minute's budget of one, bursting to six), then everyone waits.
  for (int i = 1; i < 6; ++i) EXPECT_EQ(claim("AAAA-AAA" + std::to_string(i + 1), "linkguesser0Web").Status, 400);
  EXPECT_EQ(claim("AAAA-AAA9", "linkguesser0Web").Status, 429);
  // Even the live code, from a device that has not guessed, is held back, so the budget belongs
  // neither to a code nor to a device.
  EXPECT_EQ(claim(second, "linkrightful0Web").Status, 429) << "while guessing goes on, claims wait";
}

TEST_F(ServerStorage, DeletedAccountsAndAccountsLeftByALinkedDeviceLeaveNoData) {
  const Player a = LogIn(*client, "deleteowner0000000000Linux");
  const Player b = LogIn(*client, "deletesecond000000000Linux");
  ASSERT_EQ(client->Send("POST", "/v1/player/data", wire::WriteSave(kPlainSave, 0), a.Bearer()).Status, 200);
  ASSERT_EQ(client->Send("POST", "/v1/player/data", wire::WriteSave(kPlainSave, 0), b.Bearer()).Status, 200);
  // Gives b a row in damaged_entries too, so that the check after linking covers that table.
  ASSERT_EQ(Damaged(b, "x", "b's").Status, 200);
  // b's device joins a's account: b's own account is left with no device, and goes.
  const std::string code = json::parse(client->Send("POST", "/v1/player/link-code", "{}", a.Bearer()).Body)["code"];
  auto linked = wire::ReadLogin(
      client->Send("POST", "/v1/link", json{{"code", code}, {"custom_id", "deletesecond000000000Linux"}}.dump()).Body);
  ASSERT_TRUE(linked.Ok());
  // One player id for each row in the six tables. UNION ALL keeps duplicates, so a single
  // forgotten row shows up.
  const std::string everything =
      "SELECT player_id FROM players UNION ALL SELECT player_id FROM player_data UNION ALL SELECT player_id FROM "
      "damaged_entries UNION ALL SELECT player_id FROM sessions UNION ALL SELECT player_id FROM link_codes UNION ALL "
      "SELECT player_id FROM save_revisions";
  // The rows of a are still there, so only the absence of b's id can be asked for.
  for (const auto& id : Column(everything)) EXPECT_NE(id, b.Id) << "the left account's rows are gone";

  EXPECT_EQ(client->Send("POST", "/v1/player/delete", "{}", a.Bearer()).Status, 200);
  // No other account is left at this point, so the list has to be empty.
  EXPECT_EQ(Column(everything), std::vector<std::string>{}) << "both devices, the save and the sessions";
  // This ticket was issued to the linked device before the deletion, so it tests that the other
  // device's session ended as well.
  auto after = client->Send("GET", "/v1/player/data", "", {{"Authorization", "Bearer " + linked.Value->Ticket}});
  EXPECT_EQ(after.Status, 401) << "no ticket of the account works any more";
  EXPECT_NE(LogIn(*client, "deleteowner0000000000Linux").Id, a.Id) << "logging in again starts afresh";

  // The operator's command does the same for a player id from the log.
  const Player c = LogIn(*client, "deletebyadmin00000000Linux");
  ASSERT_EQ(SaveOverStored(*client, kPlainSave, c.Bearer()).Status, 200);
  // The command runs as a second process on the same database file while the server is still up.
  const std::string tool = PLUMBELLE_BINARY_DIR "/server/plumbelle_server";
  EXPECT_EQ(RunProgram({tool, "delete-player", "--player-id", c.Id, "--database", "sqlite:" + database.string()},
                       dir / "delete.log"),
            0)
      << ReadAll(dir / "delete.log");
  // The fresh account from the login above is still stored, so the tables are not empty here.
  for (const auto& id : Column(everything)) EXPECT_NE(id, c.Id);
  EXPECT_EQ(RunProgram({tool, "delete-player", "--player-id", c.Id, "--database", "sqlite:" + database.string()},
                       dir / "delete.log"),
            1)
      << "an unknown player is said so";
}

TEST(ServerOperations, ABackupTakenWhileSavesGoOnRestoresToOneWholeSave) {
  const fs::path dir = UniqueTempDir("backup");
  const std::string database = "sqlite:" + (dir / "server.db").string();
  ServerProcess server(dir, database, {"--call-rate", "0"});
  HttpClient client(server.ParsedUrl());
  const Player p = LogIn(client, "backedupplayer0000000Linux");
  // Shared between the saver thread and the test: one ends the loop, the other tells when enough
  // saves are in.
  std::atomic<bool> stop{false};
  std::atomic<int> saved{0};
  std::thread saver([&] {
    HttpClient own(server.ParsedUrl());
    std::int64_t revision = 0;
    // Every entry is derived from i, so a copy mixing two saves would show. For i = 23 the gems
    // are 161 and the board is 500 times 23.
    for (int i = 1; !stop && i < 100000; ++i) {
      const UserData save = {{"level", std::to_string(i)}, {"gems", std::to_string(i * 7)},
                             {"file_update_time", std::to_string(1767225600 + i)},
                             {"gameboardKey", json{{"elements", std::vector<int>(500, i)}}.dump()}};
      auto reply = own.Send("POST", "/v1/player/data", wire::WriteSave(save, revision), p.Bearer());
      // A refused save leaves the revision as it was and is not counted. So by the time 20 are
      // counted, the stored level is at least 20.
      if (reply.Status != 200) continue;
      revision = wire::ReadSavedRevision(reply.Body).value_or(revision + 1);
      ++saved;
    }
  });
  while (saved < 20) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::string tool = PLUMBELLE_BINARY_DIR "/server/plumbelle_server";
  const int code = RunProgram({tool, "backup", "--to", (dir / "copy.db").string(), "--database", database},
                              dir / "backup.log");
  // Stopped only after the backup has ended, so saves go on throughout it. The join comes before
  // the first ASSERT, because returning with a joinable thread would terminate the program.
  stop = true;
  saver.join();
  ASSERT_EQ(code, 0) << ReadAll(dir / "backup.log");
  struct stat info{};
  ASSERT_EQ(::stat((dir / "copy.db").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(dir / "copy.db.partial"));

  // Runs beside the first server in the same folder; each start has its own numbered port file and
  // log, so they do not collide.
  ServerProcess restored(dir, "sqlite:" + (dir / "copy.db").string());
  HttpClient again(restored.ParsedUrl());
  const Player back = LogIn(again, "backedupplayer0000000Linux");
  EXPECT_EQ(back.Id, p.Id) << "the same account";
  auto entries = wire::ReadEntries(again.Send("GET", "/v1/player/data", "", back.Bearer()).Body);
  ASSERT_TRUE(entries.Ok());
  // Which save the copy caught depends on timing, so the level read back decides what the other
  // entries must be.
  const int level = std::stoi(entries.Value->at("level"));
  EXPECT_GE(level, 20);
  EXPECT_EQ(entries.Value->at("gems"), std::to_string(level * 7)) << "every entry of one save";
  const std::string board = json{{"elements", std::vector<int>(500, level)}}.dump();
  EXPECT_EQ(entries.Value->at("gameboardKey"), board);

  EXPECT_EQ(RunProgram({tool, "backup", "--to", (dir / "pg.db").string(), "--database", "postgresql://x/y"},
                       dir / "backup.log"),
            2);
  EXPECT_NE(ReadAll(dir / "backup.log").find("pg_dump"), std::string::npos) << "PostgreSQL has its own tool";
}

TEST(ServerOperations, ReadinessMetricsTheRequestLogAndTheDatabaseFileGiveAwayNothing) {
  const fs::path dir = UniqueTempDir("ops");
  ServerProcess server(dir, "sqlite:" + (dir / "server.db").string());
  HttpClient client(server.ParsedUrl());
  EXPECT_EQ(client.Send("GET", "/v1/health", "").Status, 200);
  EXPECT_EQ(client.Send("GET", "/v1/ready", "").Status, 200);
  const std::string customId = "operatorsplayer000000Linux";
  const Player p = LogIn(client, customId);
  // The query is there only so that the log can be searched for it further down.
  ASSERT_EQ(client.Send("POST", "/v1/player/data?x=1", wire::WriteSave(kPlainSave, 0), p.Bearer()).Status, 200);
  UserData stale = kPlainSave;  // made from the save before the one stored
  stale["level"] = "1";
  // The save above moved the stored revision past 0, so one made from 0 is a conflict.
  ASSERT_EQ(client.Send("POST", "/v1/player/data", wire::WriteSave(stale, 0), p.Bearer()).Status, 409);

  const auto metrics = client.Send("GET", "/metrics", "");
  EXPECT_EQ(metrics.Status, 200);
  EXPECT_NE(metrics.Header("Content-Type").find("text/plain"), std::string::npos);
  // The 200 line ends before its number, because health, readiness and login count there too. The
  // duration count is 2 because the refused save is timed as well, and the one open connection is
  // this client's own.
  for (const std::string line : {"plumbelle_requests_total{status=\"200\"} ", "plumbelle_requests_total{status=\"409\"} 1",
                                 "plumbelle_save_duration_seconds_count 2", "plumbelle_open_connections 1",
                                 "plumbelle_database_errors_total 0", "# TYPE plumbelle_save_duration_seconds histogram"}) {
    EXPECT_NE(metrics.Body.find(line), std::string::npos) << line << "\n" << metrics.Body;
  }

  const std::string log = server.Log();
  EXPECT_NE(log.find(" INFO POST /v1/player/data 200 "), std::string::npos) << log;
  EXPECT_NE(log.find(" ms player " + p.Id), std::string::npos) << log;
  EXPECT_NE(log.find("POST /v1/player/data 409 "), std::string::npos) << log;
  EXPECT_EQ(log.find("x=1"), std::string::npos) << "no query in the log";
  // The ticket and the custom id would each let a reader of the log act as the player; the player
  // id is logged instead.
  EXPECT_EQ(log.find(p.Ticket), std::string::npos);
  EXPECT_EQ(log.find(customId), std::string::npos);

  struct stat info{};
  ASSERT_EQ(::stat((dir / "server.db").c_str(), &info), 0);
  // The mask keeps the nine permission bits and drops the file type, so 0600 means read and write
  // for the owner and nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the database is its owner's only";
}

}  // namespace
}  // namespace plumbelle::testing_server
