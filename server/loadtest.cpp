// plumbelle_loadtest: simulated players against a plumbelle_server on this machine. Each player logs in,
// reads its entries, then saves a realistic nine-entry update every few seconds (the game's cadence) with a
// changing board, riding out a server or database that goes away (it reconnects and sends the same save
// again); at the end every player's entries are read back and compared byte for byte with its last
// acknowledged save. Bounded: at most 20 000 players and 600 seconds, loopback addresses only.
//
//   plumbelle_loadtest --url http://127.0.0.1:8787 --players 1000 --duration 60 [--interval 3]
//                      [--server-pid PID]... [--ramp SECONDS] [--seed N] [--threads N]
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/backend/http_client.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::awaitable;
using asio::use_awaitable;
using tcp = asio::ip::tcp;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using Entries = std::map<std::string, std::string>;

namespace {

// Drives many simulated players as coroutines and turns their tallies into a report and an exit
// code. main checks the options and hands them to LoadTest, whose Run fixes the deadlines, deals
// players to lanes and joins their threads before adding up the figures. A player's calls go
// through Reliably, which repeats Exchange, a single HTTP round trip, while the failure looks
// temporary. A lane's Stats are touched by that lane's one thread until the join, so no counter
// needs a lock. The deadlines, run id and options are set before the threads start and only read
// afterwards.
struct Options {
  plumbelle::HttpUrl url;
  int players = 100;
  double duration = 30;
  double interval = 3;
  // Negative means not given; Run then picks a third of the duration, capped at 10 seconds: 4 for
  // a duration of 12, 10 for 60.
  double ramp = -1;
  unsigned seed = 1;
  int threads = 4;
  std::vector<int> serverPids;
};

// Kept once per lane and once for the whole run. There is no synchronisation inside, so a lane's
// copy may be merged only after its thread has been joined.
struct Stats {
  long saves = 0, retries = 0, refused = 0, failedPlayers = 0, verified = 0, mismatched = 0;
  long steadySaves = 0;  // acknowledged once every player is in (after the ramp)
  // A live count that goes up on connect and down on close, and the highest value it reached.
  int connected = 0, peakConnected = 0;
  std::vector<float> saveMs;
  std::map<std::string, long> troubles;  // what made a call go again

  // Leaves out `connected`, which means nothing once a lane has ended. Lanes may peak at different
  // moments, so the summed peak is an upper bound on the connections open at one time.
  void Add(const Stats& o) {
    saves += o.saves, retries += o.retries, refused += o.refused, failedPlayers += o.failedPlayers;
    steadySaves += o.steadySaves;
    verified += o.verified, mismatched += o.mismatched, peakConnected += o.peakConnected;
    saveMs.insert(saveMs.end(), o.saveMs.begin(), o.saveMs.end());
    for (const auto& [what, count] : o.troubles) troubles[what] += count;
  }
};

// Status 0 stands for no HTTP answer at all: the name lookup, connection, write or read failed.
// Reliably counts on that to tell a lost connection from a server's refusal.
struct Reply {
  int status = 0;
  std::string body;
};

// CPU seconds (user + system) a process has used, from /proc.
double CpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The process name sits in parentheses and may itself hold spaces or brackets, so splitting
  // starts after the last one. A process that cannot be read gives empty text and so 0.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  // Counting starts at 3 because the process id and name, fields 1 and 2, were cut off above.
  // Fields 14 and 15 are user and system time in clock ticks.
  for (int i = 3; fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
    if (i == 15) break;
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A board like the game's: items with every saved field, a few of them moved or merged at each save.
class Board {
 public:
  // The generator is seeded by the caller and drawn from in a fixed order, so the same seed gives
  // the same board and the same run of saves.
  explicit Board(unsigned seed) : _random(seed) {
    for (int i = 0; i < 45; ++i) {
      // Items fill rows of seven: item 44, the last, starts at x 2, y 6.
      _items.push_back({{"key", static_cast<int>(_random() % 30)}, {"status", 0}, {"xIndex", i % 7},
                        {"yIndex", i / 7}, {"level", 1 + static_cast<int>(_random() % 5)}, {"maxLevel", 8},
                        {"isSource", i % 9 == 0}, {"isConsumable", false}, {"boardId", i}, {"parentX", -1},
                        {"parentY", -1}, {"elementSpawnedCount", 0}, {"spawns_to_cooldown", 20},
                        {"availableTaps", 20}, {"spawnSourceType", 0},
                        {"mystery_data", {{"linkedTable", ""}, {"level", 0}, {"cooldown", 0},
                                          {"gems_to_speedupt", 0}, {"unlockingStartTime", 0},
                                          {"isLocked", false}, {"isUnlocking", false}}},
                        {"crateLinkedTable", ""}, {"cooldown", 0}, {"gems_to_speedupt", 0},
                        {"unlockingStartTime", 0}, {"bubbleStartTime", 0}, {"isCoolingDown", false},
                        {"isBubble", false}});
    }
  }
  // Changes the board and returns the complete set of entries, not a difference, so one
  // acknowledged save is enough to say what the server must hold. `time` is written as given; the
  // caller has to move it forward.
  Entries NextSave(std::int64_t time) {
    // The three picks are independent, so one item may be hit more than once in a save.
    for (int moves = 0; moves < 3; ++moves) {
      auto& item = _items[_random() % _items.size()];
      item["level"] = 1 + static_cast<int>(_random() % 8);
      item["xIndex"] = static_cast<int>(_random() % 7);
      item["elementSpawnedCount"] = item["elementSpawnedCount"].get<int>() + 1;
    }
    // Counts saves, and the level and experience entries derive from it: the 49th save gives level
    // 1 and exp 49, the 50th gives level 2 and exp 0.
    ++_level;
    return {{"level", std::to_string(1 + _level / 50)},
            {"gems", std::to_string(_random() % 500)},
            {"gold", std::to_string(_random() % 900)},
            {"energy", std::to_string(_random() % 101)},
            {"exp", std::to_string(_level % 50)},
            {"file_update_time", std::to_string(time)},
            {"gameboardKey", json{{"elements", _items}}.dump()},
            {"taskGameStateKey", json{{"currentDay", {{"id", "3"}, {"initialDayTasks", {"Task7", "Task8"}},
                                                      {"requiredToComplete", 4}}},
                                      {"currentTasks", {"Task7", "Task9"}}, {"currentCompleted", _level % 4},
                                      {"currentCompletedTasks", {"Task1", "Task2"}}, {"acceptedCharacters", {1, 2}}}
                                     .dump()},
            {"playerExtraDataKey", json{{"availableElementsPool", json::array()},
                                        {"unlockedElementsList", {"bakery1_whisk", "bakery2_bowl"}},
                                        {"unlockedLevelMilestones", {2}}}
                                       .dump()}};
  }

 private:
  std::mt19937 _random;
  std::vector<json> _items;
  int _level = 0;
};

// The coroutines use this object's members through `this`, so it must outlive them; Run ensures
// that by joining the threads before it returns.
class LoadTest {
 public:
  LoadTest(Options options) : _o(std::move(options)) {}

  // Blocks until the last player has finished and returns the process exit code from Report.
  int Run() {
    if (_o.ramp < 0) _o.ramp = std::min(10.0, _o.duration / 3);
    _start = Clock::now();
    _saveUntil = _start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_o.duration));
    // Calls still failing may go on being repeated for 90 seconds after saving ends. With a
    // duration of 30, new saves stop at 30 seconds and retries at about 120.
    _giveUpAt = _saveUntil + std::chrono::seconds(90);
    _steadyFrom = _start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_o.ramp));
    std::vector<double> cpuBefore;
    // Read before the load starts, in the order of serverPids, so the subtraction after the join
    // leaves just the CPU time spent during the run.
    for (int pid : _o.serverPids) cpuBefore.push_back(CpuSeconds(pid));
    // Goes into the account names, so that a later run against the same database very likely gets
    // fresh accounts instead of finding the old ones' saves.
    _runId = std::to_string(std::random_device()() % 1000000);
    // Players are dealt to a few threads, each with its own event loop and figures.
    std::vector<std::unique_ptr<Lane>> lanes;
    for (int t = 0; t < std::max(1, _o.threads); ++t) lanes.push_back(std::make_unique<Lane>());
    for (int i = 0; i < _o.players; ++i) {
      Lane& lane = *lanes[static_cast<std::size_t>(i) % lanes.size()];
      // The coroutine keeps a reference to the lane's stats, which stay at one address because the
      // lane is held by pointer. Nothing runs yet: the players start when the lane's thread calls
      // run().
      asio::co_spawn(lane.io, Player(i, lane.stats), asio::detached);
    }
    std::vector<std::thread> threads;
    // run() returns by itself once the lane's players have finished, as no other work keeps the
    // loop alive. The capture refers to the vector's element, which stays in place until the join.
    for (auto& lane : lanes) threads.emplace_back([&lane] { lane->io.run(); });
    for (auto& thread : threads) thread.join();
    for (auto& lane : lanes) _stats.Add(lane->stats);
    const double seconds = std::chrono::duration<double>(Clock::now() - _start).count();
    double cpu = 0;
    for (std::size_t i = 0; i < _o.serverPids.size(); ++i) cpu += CpuSeconds(_o.serverPids[i]) - cpuBefore[i];
    return Report(seconds, cpu);
  }

 private:
  // One thread runs one lane. Its players take turns at their co_await points, so they share
  // `stats` without racing.
  struct Lane {
    asio::io_context io;
    Stats stats;
  };

  // Makes one attempt and never retries. It connects if the stream is closed, otherwise reuses the
  // open connection, and after a failed exchange leaves the socket closed so that the next call
  // starts afresh.
  awaitable<Reply> Exchange(Stats& stats, beast::tcp_stream& stream, http::verb verb, const std::string& target,
                            const std::string& body, const std::string& ticket) {
    beast::error_code ec;
    // Makes the awaited operations put their error in `ec` instead of throwing, so a dropped
    // connection becomes an empty Reply and does not end the player. Each operation overwrites
    // `ec`, so it has to be checked before the next one.
    auto token = asio::redirect_error(use_awaitable, ec);
    if (!stream.socket().is_open()) {
      tcp::resolver resolver(co_await asio::this_coro::executor);
      auto endpoints = co_await resolver.async_resolve(_o.url.Host, _o.url.Port, token);
      if (ec) co_return Reply{};
      stream.expires_after(std::chrono::seconds(10));
      co_await stream.async_connect(endpoints, token);
      if (ec) {
        Trouble(stats, "connect: " + ec.message());
        stream.close();
        co_return Reply{};
      }
      // Counted only after a successful connect; whichever path closes the socket below takes it
      // off again.
      stats.peakConnected = std::max(stats.peakConnected, ++stats.connected);
    }
    http::request<http::string_body> request(verb, target, 11);
    request.set(http::field::host, _o.url.Host);
    if (!ticket.empty()) request.set(http::field::authorization, "Bearer " + ticket);
    if (!body.empty()) {
      request.set(http::field::content_type, "application/json");
      request.body() = body;
    }
    request.keep_alive(true);
    // Sets Content-Length from the body, so it must come after the body is filled in.
    request.prepare_payload();
    // One 30-second limit covers the write and the read together. When it runs out, Beast ends the
    // pending operation with a timeout error, handled below like any other failure.
    stream.expires_after(std::chrono::seconds(30));
    co_await http::async_write(stream, request, token);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    if (!ec) co_await http::async_read(stream, buffer, response, token);
    if (ec) {
      Trouble(stats, "exchange: " + ec.message());
      beast::error_code ignored;
      stream.socket().close(ignored);
      --stats.connected;
      co_return Reply{};
    }
    // The server announced that it will close the connection. The answer still counts; closing
    // here makes the next call connect again instead of writing to a dying socket.
    if (!response.keep_alive()) {
      beast::error_code ignored;
      stream.socket().close(ignored);
      --stats.connected;
    }
    co_return Reply{static_cast<int>(response.result_int()), std::move(response.body())};
  }

  static void Trouble(Stats& stats, const std::string& what) { ++stats.troubles[what]; }
  // Bodies are made outside co_await expressions: GCC 12 mishandles braced temporaries inside them.
  static std::string LoginBody(const std::string& customId) { return json{{"custom_id", customId}}.dump(); }
  // `base_revision` names the revision this save builds on, which lets the server refuse one made
  // from an older state with 409.
  static std::string SaveBody(const Entries& save, std::int64_t baseRevision) {
    return json{{"entries", save}, {"base_revision", baseRevision}}.dump();
  }
  // Gives -1 when the body is not a JSON object or carries no whole-number revision. Parsing is
  // told not to throw, so an empty body from a failed call is fine here.
  static std::int64_t RevisionOf(const std::string& body) {
    const json answer = json::parse(body, nullptr, false);
    return answer.is_object() && answer.value("revision", json()).is_number_integer() ? answer["revision"].get<std::int64_t>()
                                                                                       : -1;
  }

  // Asks until the server answers for good (or the run's grace time is over): a server killed and started
  // again, a database restarting or a busy answer only delay a call.
  awaitable<Reply> Reliably(Stats& stats, beast::tcp_stream& stream, http::verb verb, const std::string& target,
                            const std::string& body, std::string& ticket, const std::string& customId,
                            float* latencyMs = nullptr) {
    // The wait doubles up to a ceiling: 0.2, 0.4, 0.8, 1.6, then 2 seconds from there on. It
    // starts over with the next call.
    double backoff = 0.2;
    for (;;) {
      // Taken anew for each attempt, so the latency is that of the attempt that succeeded, without
      // earlier failures and waits.
      const auto sent = Clock::now();
      Reply reply = co_await Exchange(stats, stream, verb, target, body, ticket);
      if (reply.status == 200) {
        if (latencyMs) *latencyMs = std::chrono::duration<float, std::milli>(Clock::now() - sent).count();
        co_return reply;
      }
      // The ticket is no longer accepted: log in again and repeat the same request. Login calls
      // pass an empty customId, so a 401 to a login is a final answer and the recursion goes one
      // level deep at most.
      if (reply.status == 401 && !customId.empty()) {
        std::string none;
        const std::string loginBody = LoginBody(customId);
        Reply login = co_await Reliably(stats, stream, http::verb::post, "/v1/login", loginBody, none, "");
        const json answer = json::parse(login.body, nullptr, false);
        // `ticket` is the caller's own variable, so the player's later calls use the new one as
        // well.
        if (answer.is_object() && answer.contains("ticket")) ticket = answer["ticket"];
        continue;
      }
      // No answer, 429 and the 5xx codes may clear up, so they are worth repeating. Others, such
      // as 400 or 409, would come back the same and go to the caller at once.
      const bool passing = reply.status == 0 || reply.status == 429 || reply.status >= 500;
      if (!passing || Clock::now() > _giveUpAt) co_return reply;
      // Status 0 is left out because Exchange already notes failed connects and exchanges under
      // their own text.
      if (reply.status) Trouble(stats, "answer " + std::to_string(reply.status));
      ++stats.retries;
      asio::steady_timer wait(co_await asio::this_coro::executor);
      wait.expires_after(std::chrono::milliseconds(static_cast<int>(backoff * 1000)));
      co_await wait.async_wait(use_awaitable);
      backoff = std::min(backoff * 2, 2.0);
    }
  }

  // One player's whole life on one connection: wait for its turn, log in, read the starting
  // revision, save until the time is up, then read back and compare. Its calls are strictly one
  // after another, which the revision chain depends on.
  awaitable<void> Player(int index, Stats& stats) {
    auto executor = co_await asio::this_coro::executor;
    beast::tcp_stream stream(executor);
    // Gives a player its own repeatable sequence for a given --seed. The factor is larger than the
    // highest player count, so player numbers under neighbouring seeds do not overlap.
    std::mt19937 random(_o.seed * 100003u + static_cast<unsigned>(index));
    Board board(random());
    asio::steady_timer timer(executor);
    // Logins are spread over the ramp, so the server is not asked for all of them in one instant.
    timer.expires_after(std::chrono::milliseconds(static_cast<int>(_o.ramp * 1000 * index / std::max(1, _o.players))));
    // With a ramp of 10 seconds and 1000 players, player 500 waits 10 * 1000 * 500 / 1000 = 5000
    // ms.
    co_await timer.async_wait(use_awaitable);

    // The "x" keeps run id and index apart: without it, run 1 with player 23 and run 12 with
    // player 3 would share a name.
    const std::string customId = "load" + _runId + "x" + std::to_string(index) + "Linux";
    std::string ticket;
    const std::string loginBody = LoginBody(customId);
    Reply login = co_await Reliably(stats, stream, http::verb::post, "/v1/login", loginBody, ticket, "");
    const json answer = json::parse(login.body, nullptr, false);
    if (login.status != 200 || !answer.is_object() || !answer.contains("ticket")) {
      ++stats.failedPlayers;
      co_return;
    }
    ticket = answer["ticket"];
    Reply first = co_await Reliably(stats, stream, http::verb::get, "/v1/player/data", "", ticket, customId);
    // The first save builds on this revision, and later ones on the revision returned with the
    // last acknowledged save.
    std::int64_t revision = RevisionOf(first.body);

    // Stays empty until a save is acknowledged; a player that never got that far is verified only
    // if the server returns no entries.
    Entries lastSaved;
    std::int64_t time = 1767225600 + index;  // this player's save clock, one step per save
    // A random first delay within one interval, 0 to 2999 ms for 3 seconds, keeps the players from
    // saving in step. The 0.1-second minimum in main keeps the divisor from being zero.
    timer.expires_after(std::chrono::milliseconds(static_cast<int>(random() % static_cast<unsigned>(_o.interval * 1000))));
    co_await timer.async_wait(use_awaitable);
    // Tested only before a new save, so one already under way is still carried through its
    // retries.
    while (Clock::now() < _saveUntil) {
      const auto due = Clock::now() + std::chrono::milliseconds(static_cast<int>(_o.interval * 1000));
      // The clock moves with each save, so two saves of one player always differ and the read-back
      // can tell the last from the one before.
      Entries save = board.NextSave(++time);
      float ms = 0;
      const std::string body = SaveBody(save, revision);
      Reply saved = co_await Reliably(stats, stream, http::verb::post, "/v1/player/data", body, ticket, customId, &ms);
      // Refused as made from an older revision, yet what the server holds is this very save one revision on:
      // it was stored before, and its answer lost with a killed server.
      const json refused = saved.status == 409 ? json::parse(saved.body, nullptr, false) : json();
      // Example: a save based on revision 7 is stored as 8 and the answer is lost. The repeat,
      // still based on 7, gets 409 with the same entries and revision 8, and counts as
      // acknowledged.
      const bool storedBefore = refused.is_object() && refused.value("entries", json()) == json(save) &&
                                RevisionOf(saved.body) == revision + 1;
      if (saved.status == 200 || storedBefore) {
        revision = RevisionOf(saved.body);
        ++stats.saves;
        if (Clock::now() >= _steadyFrom) ++stats.steadySaves;
        // A save recognised through its 409 has no measured time, and its `ms` of 0 would pull the
        // percentiles down.
        if (saved.status == 200) stats.saveMs.push_back(ms);
        // Must follow the comparison above, which still needs `save`. A refused save never gets
        // here, so the expected state stays at the last acknowledged one.
        lastSaved = std::move(save);
      } else {
        ++stats.refused;
        Trouble(stats, "save refused " + std::to_string(saved.status) + ": " + saved.body.substr(0, 120));
      }
      // `due` was fixed before the save went out, so the interval runs from start to start. If the
      // save took longer, the wait ends at once and the missed beats are not made up.
      timer.expires_at(due);
      co_await timer.async_wait(use_awaitable);
    }

    Reply read = co_await Reliably(stats, stream, http::verb::get, "/v1/player/data", "", ticket, customId);
    const json stored = json::parse(read.body, nullptr, false);
    Entries back;
    if (stored.is_object() && stored["entries"].is_object()) back = stored["entries"].get<Entries>();
    // Compares the entries as whole maps, so a missing, additional or altered entry counts as a
    // mismatch, as does a read that failed for good.
    if (read.status == 200 && back == lastSaved) {
      ++stats.verified;
    } else {
      ++stats.mismatched;
    }
    beast::error_code ignored;
    if (stream.socket().is_open()) --stats.connected;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
  }

  // Prints the merged figures, so it must run after the lanes are added up. The samples are sorted
  // first because the percentiles and the maximum are read by position.
  int Report(double seconds, double serverCpu) {
    auto& ms = _stats.saveMs;
    std::sort(ms.begin(), ms.end());
    // Picks a sample by rank without interpolating: of 200 samples, p95 is index 190. The empty
    // case is handled first, since size() - 1 would wrap around.
    auto pct = [&](double p) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<std::size_t>(p * ms.size()))]; };
    // Divides by the requested saving time, not the longer run, which also includes the final
    // read-back and any late retries.
    const double rate = _stats.saves / std::max(0.001, _o.duration);
    std::printf("players %d (connected at once: %d), saving for %.0f s every %.1f s, run %.1f s\n", _o.players,
                _stats.peakConnected, _o.duration, _o.interval, seconds);
    std::printf("saves acknowledged %ld (%.0f/s; %.0f/s once all players were in), sent again %ld, refused %ld, "
                "players that could not log in %ld\n",
                _stats.saves, rate, _stats.steadySaves / std::max(0.001, _o.duration - _o.ramp), _stats.retries,
                _stats.refused, _stats.failedPlayers);
    std::printf("save latency ms: p50 %.2f  p95 %.2f  p99 %.2f  max %.2f\n", pct(0.5), pct(0.95), pct(0.99),
                ms.empty() ? 0.0 : ms.back());
    if (!_o.serverPids.empty()) {
      std::printf("server CPU %.1f core-seconds: %.0f saves per server core-second\n", serverCpu,
                  serverCpu > 0 ? _stats.saves / serverCpu : 0.0);
    }
    for (const auto& [what, count] : _stats.troubles) std::printf("  %ld x %s\n", count, what.c_str());
    std::printf("read back: %ld players exactly as last saved, %ld lost or mixed\n", _stats.verified,
                _stats.mismatched);
    // Retries alone do not fail the run, because riding out an outage is allowed; a mismatch, a
    // failed login or a refused save does.
    return _stats.mismatched == 0 && _stats.failedPlayers == 0 && _stats.refused == 0 ? 0 : 1;
  }

  Options _o;
  Stats _stats;
  Clock::time_point _start, _saveUntil, _giveUpAt, _steadyFrom;
  std::string _runId;
};

const char* const kUsage =
    "Usage: plumbelle_loadtest [--url http://127.0.0.1:PORT] [--players N] [--duration SECONDS] [--interval SECONDS]\n"
    "                          [--ramp SECONDS] [--seed N] [--threads N] [--server-pid PID]...\n"
    "Simulated players against a plumbelle_server on this machine: each logs in, saves every --interval seconds\n"
    "(default 3) for --duration seconds (default 30), then reads its save back. --server-pid (repeatable) adds\n"
    "the server's CPU time per save to the report. At most 20000 players and 600 seconds; exit code 0 only when\n"
    "no save was lost, mixed or refused.\n";

// Reads "--name value" pairs; a missing value, an unknown option or a value that is not a whole number where
// one is wanted is an error (empty on success).
std::string ParseOptions(int argc, char** argv, Options& o, std::string& url, bool& help) {
  // The number must take up the whole text, so "12x", "+5" and an empty value fail, as does one
  // too large for the target type.
  auto whole = [](const std::string& text, auto& out) {
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && at == end;
  };
  auto real = [](const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Ends parsing at once, so arguments after it are not looked at, while a mistake before it is
    // still reported.
    if (arg == "--help" || arg == "-h") {
      help = true;
      return {};
    }
    if (arg.rfind("--", 0) != 0) return "Unknown argument \"" + arg + "\"";
    if (i + 1 >= argc) return arg + " wants a value";
    const std::string value = argv[++i];
    int pid = 0;
    bool ok = true;
    if (arg == "--url") url = value;
    else if (arg == "--players") ok = whole(value, o.players);
    else if (arg == "--duration") ok = real(value, o.duration);
    else if (arg == "--interval") ok = real(value, o.interval);
    else if (arg == "--ramp") ok = real(value, o.ramp);
    else if (arg == "--threads") ok = whole(value, o.threads) && o.threads >= 1;
    else if (arg == "--seed") ok = whole(value, o.seed);
    else if (arg == "--server-pid" && (ok = whole(value, pid) && pid > 0)) o.serverPids.push_back(pid);
    else return "Unknown option " + arg;
    if (!ok) return "Bad value for " + arg + ": \"" + value + "\"";
  }
  return {};
}

}  // namespace

// Exit codes: 0 for help or a run without losses, 1 when Report found a problem, 2 for options
// that were not accepted.
int main(int argc, char** argv) {
  Options o;
  std::string url = "http://127.0.0.1:8787";
  bool help = false;
  if (const std::string problem = ParseOptions(argc, argv, o, url, help); !problem.empty()) {
    std::fprintf(stderr, "%s\n%s", problem.c_str(), kUsage);
    return 2;
  }
  if (help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string error;
  // Checked after all options are read, so with a repeated --url the last one decides. Plain HTTP
  // to a loopback host is required, since Exchange speaks over a bare TCP stream.
  if (!plumbelle::ParseHttpUrl(url, false, o.url, error) || o.url.Tls ||
      !(o.url.Host == "127.0.0.1" || o.url.Host == "::1" || o.url.Host == "localhost")) {
    std::fprintf(stderr, "plumbelle_loadtest only talks to a server on this machine (http://127.0.0.1:PORT)\n");
    return 2;
  }
  // Besides limiting the load, these keep the arithmetic in Player valid: it divides by the player
  // count and takes a remainder by the interval in milliseconds.
  if (o.players < 1 || o.players > 20000 || o.duration <= 0 || o.duration > 600 || o.interval < 0.1) {
    std::fprintf(stderr, "Bounds: 1 to 20000 players, up to 600 seconds, an interval of at least 0.1 s\n");
    return 2;
  }
  return LoadTest(std::move(o)).Run();
}
