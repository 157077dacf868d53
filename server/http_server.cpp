// Beast sessions, the accept loop, the network threads (an io_context each) and the worker pool.
#include "http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "engine/log/log.h"
#include "platform/backend/backend_wire.h"
#include "repeated_log.h"

namespace plumbelle::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
// Each network thread runs an io_context of its own and a connection stays on one of them, so a connection
// needs no strand and its executor is a plain pointer (no type-erased, reference-counted executor per step).
using NetworkExecutor = asio::io_context::executor_type;
using Stream = beast::basic_stream<tcp, NetworkExecutor>;

namespace {

class WorkerPool {
 public:
  using Task = std::function<void(PlayerStore&)>;
  // A call runs on a worker and hands back how to deliver its answer once its transaction is settled: with
  // `committed` false the answer must become a failure (its group was rolled back).
  using Deliver = std::function<void(bool committed)>;
  struct Job {
    std::function<Deliver(PlayerStore&)> run;
    bool groupable = false;  // a save, which may share a transaction with the saves queued behind it
  };
  static constexpr std::size_t kMaxGroup = 32;

  // With `retry`, a worker whose database cannot be opened starts without it, answers 503 meanwhile and tries
  // again at its next call (every few seconds at most); otherwise the first failure fails the start.
  bool Start(const StoreFactory& factory, Task housekeeping, std::function<void(std::size_t)> onGroup, int count,
             bool retry, std::string& error) {
    _factory = factory;
    _onGroup = std::move(onGroup);
    _housekeeping = std::move(housekeeping);
    std::vector<std::unique_ptr<PlayerStore>> stores;
    for (int i = 0; i < count; ++i) {
      auto store = factory();
      if (!store && !retry) {
        error = "Cannot open the database for worker " + std::to_string(i + 1);
        return false;
      }
      if (!store && i == 0) log::Warning("The database cannot be reached yet; serving, and trying again");
      stores.push_back(std::move(store));
      if (!stores.back()) {
        // The others would fail just the same: they try at their first call.
        stores.resize(static_cast<std::size_t>(count));
        break;
      }
    }
    for (auto& store : stores) {
      _threads.emplace_back([this, store = std::move(store)]() mutable { Work(std::move(store)); });
    }
    return true;
  }

  bool Submit(Job job, std::size_t maxQueued) {
    {
      std::lock_guard lock(_mutex);
      // Only waiting jobs count: with a limit of 20000 and 16 busy workers, up to 20016 calls can
      // be outstanding. A refused job is destroyed without running, so the caller must answer
      // itself.
      if (_stopping || _jobs.size() >= maxQueued) return false;
      _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
    return true;
  }

  // Runs what is queued, then ends the workers (their stores close with them).
  void StopAndJoin() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _wake.notify_all();
    for (auto& thread : _threads) thread.join();
    _threads.clear();
  }

 private:
  void Work(std::unique_ptr<PlayerStore> store) {
    UnavailableStore unavailable;
    auto lastPurge = Clock::now();
    auto nextTry = Clock::now();
    auto retryAfter = std::chrono::milliseconds(500);
    int reachedAtLastTry = _connections.load();
    std::vector<Job> jobs;
    std::vector<Deliver> answers;
    for (;;) {
      {
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [&] { return _stopping || !_jobs.empty(); });
        if (_jobs.empty()) return;
        // The saves waiting at the front go together: while every worker was busy they queued up.
        do {
          jobs.push_back(std::move(_jobs.front()));
          _jobs.pop_front();
        } while (jobs.front().groupable && !_jobs.empty() && _jobs.front().groupable && jobs.size() < kMaxGroup);
      }
      // Tried again when due, or at once when another worker has got through meanwhile (the database is
      // back: no call should fail on a worker still waiting out its back-off).
      const int reached = _connections.load();
      if (!store && (Clock::now() >= nextTry || reached != reachedAtLastTry)) {
        reachedAtLastTry = reached;
        store = _factory();
        nextTry = Clock::now() + retryAfter;
        retryAfter = std::min<std::chrono::milliseconds>(retryAfter * 2, std::chrono::seconds(4));
        if (store) {
          ++_connections;
          log::Info("A worker connected to the database");
        }
      }
      PlayerStore& current = store ? *store : unavailable;
      if (jobs.size() == 1) {
        jobs.front().run(current)(true);
      } else {
        current.BeginGroup();
        for (auto& job : jobs) answers.push_back(job.run(current));
        const bool committed = current.EndGroup();
        if (committed) _onGroup(jobs.size());
        for (auto& answer : answers) answer(committed);
      }
      // What the calls hold (their connections, the network threads' work) goes now, not at the next call:
      // a network thread that is stopping waits for it.
      answers.clear();
      jobs.clear();
      if (store && Clock::now() - lastPurge > std::chrono::minutes(10)) {
        lastPurge = Clock::now();
        _housekeeping(*store);
      }
    }
  }

  StoreFactory _factory;
  Task _housekeeping;  // every few minutes on each worker
  std::function<void(std::size_t)> _onGroup;  // a group of saves committed
  std::atomic<int> _connections{0};           // how often a worker without a database got one
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _jobs;
  bool _stopping = false;
  std::vector<std::thread> _threads;
};

}  // namespace

class Session;

struct HttpServer::Impl {
  HttpOptions options;
  Api& api;
  StoreFactory stores;
  std::vector<std::unique_ptr<asio::io_context>> contexts;  // one a network thread; the first accepts
  std::vector<asio::executor_work_guard<NetworkExecutor>> keepRunning;  // the others until Stop
  std::size_t nextContext = 0;
  asio::io_context& io;
  tcp::acceptor acceptor{io};
  asio::steady_timer acceptPause{io};
  Clock::duration acceptBackoff{};
  asio::signal_set signals{io};
  WorkerPool pool;
  std::atomic<bool> stopping{false};
  std::mutex sessionsMutex;
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
  std::unordered_map<std::string, int> connectionsByAddress;  // rate buckets of untrusted peers
  RepeatedLog acceptErrors, crowdedAddresses;

  Impl(HttpOptions o, Api& a, StoreFactory s)
      : options(std::move(o)), api(a), stores(std::move(s)), contexts(MakeContexts(options.NetworkThreads)),
        io(*contexts.front()) {
    for (std::size_t i = 1; i < contexts.size(); ++i) keepRunning.push_back(asio::make_work_guard(*contexts[i]));
  }
  static std::vector<std::unique_ptr<asio::io_context>> MakeContexts(int threads) {
    std::vector<std::unique_ptr<asio::io_context>> made;
    for (int i = 0; i < std::max(1, threads); ++i) made.push_back(std::make_unique<asio::io_context>(1));
    return made;
  }
  void Accept();
  void OnAcceptError(const beast::error_code& ec);
  // Takes a place for a connection from `bucket`; false when that address holds its share already.
  bool Admit(const std::string& bucket);
  void Forget(Session* session, const std::string& bucket);
  // Closes up to `count` of the oldest connections that have not sent a whole request yet.
  void ShedHalfOpen(std::size_t count);
  void Stop();
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Stream::socket_type socket, HttpServer::Impl& server, asio::ip::address peer, std::string bucket)
      : _stream(std::move(socket)), _server(server), _peer(std::move(peer)), _bucket(std::move(bucket)) {
    _server.api.GetMetrics().ConnectionOpened();
  }
  ~Session() {
    _server.api.GetMetrics().ConnectionClosed();
    _server.Forget(this, _bucket);
  }

  void Start() {
    {
      std::lock_guard lock(_server.sessionsMutex);
      // weak_from_this() is still empty inside the constructor, so registration has to wait until
      // make_shared has finished.
      _server.sessions.emplace(this, weak_from_this());
    }
    asio::dispatch(_stream.get_executor(), [self = shared_from_this()] { self->Read(); });
  }

  // From Stop(): a connection waiting for its next request closes now; one with a call in flight closes
  // after its answer.
  void CloseWhenIdle() {
    asio::post(_stream.get_executor(), [self = shared_from_this()] {
      if (self->_idle) self->Close();
    });
  }
  void CloseNow() {
    asio::post(_stream.get_executor(), [self = shared_from_this()] { self->Close(); });
  }
  bool HalfOpen() const { return !_served.load(std::memory_order_relaxed); }
  Clock::time_point Opened() const { return _opened; }

 private:
  // A request in three steps, each with its own deadline: its first byte (a kept-alive connection may wait
  // long for it; a new one must send its header soon), the header, then the body.
  void Read() {
    if (_server.stopping) return Close();
    _idle = true;
    _parser.emplace();
    _parser->body_limit(_server.options.MaxBodyBytes);
    _parser->header_limit(16 * 1024);
    if (_buffer.size() > 0) return ReadHeader(Clock::now());
    const bool fresh = HalfOpen();
    _stream.expires_at(fresh ? HeaderDeadline(_opened) : Clock::now() + Seconds(_server.options.IdleTimeoutSeconds));
    _stream.async_read_some(_buffer.prepare(4096), [self = shared_from_this(), fresh](beast::error_code ec,
                                                                                      std::size_t read) {
      self->_buffer.commit(read);
      if (ec) return self->Close();
      self->ReadHeader(fresh ? self->_opened : Clock::now());
    });
  }

  void ReadHeader(Clock::time_point began) {
    _stream.expires_at(HeaderDeadline(began));
    http::async_read_header(_stream, _buffer, *_parser, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec == http::error::body_limit) return self->OnRead(ec, 0);  // a Content-Length over the limit
      if (ec) return self->Close();
      self->_stream.expires_after(Seconds(self->_server.options.BodyTimeoutSeconds));
      http::async_read(self->_stream, self->_buffer, *self->_parser,
                       beast::bind_front_handler(&Session::OnRead, self));
    });
  }

  Clock::time_point HeaderDeadline(Clock::time_point began) const {
    return began + Seconds(_server.options.HeaderTimeoutSeconds);
  }
  static Clock::duration Seconds(int seconds) { return std::chrono::seconds(seconds); }

  ApiRequest MakeRequest() const {
    const auto& message = _parser->get();
    ApiRequest request;
    request.Method = std::string(message.method_string());
    request.Target = std::string(message.target());
    request.Authorization = std::string(message[http::field::authorization]);
    request.Origin = std::string(message[http::field::origin]);
    const auto forwardedFor = message["X-Forwarded-For"];
    const auto forwarded = message[http::field::forwarded];
    request.RemoteAddress = RateBucket(_server.options.Proxies.Client(
        _peer, {forwardedFor.data(), forwardedFor.size()}, {forwarded.data(), forwarded.size()}));
    return request;
  }

  void OnRead(beast::error_code ec, std::size_t) {
    _idle = false;
    _served = true;
    _received = Clock::now();
    if (ec == http::error::body_limit) {
      _keepAlive = false;
      _request = MakeRequest();
      return Write(_server.api.TooLarge(_request, _server.options.MaxBodyBytes));
    }
    if (ec) return Close();
    _request = MakeRequest();
    _keepAlive = _parser->get().keep_alive();
    _stream.expires_never();
    auto self = shared_from_this();
    // The guard keeps the network threads running (even while stopping) until this call is answered.
    const bool save = _request.Method == "POST" && _request.Target == "/v1/player/data";
    const bool queued = _server.pool.Submit(
        {[self, request = _request, body = std::move(_parser->get().body()),
          work = asio::make_work_guard(_stream.get_executor())](PlayerStore& store) mutable -> WorkerPool::Deliver {
           request.Body = std::move(body);
           auto response = std::make_shared<ApiResponse>(self->_server.api.Handle(request, store));
           return [self, response, work = std::move(work)](bool committed) {
             if (!committed) *response = self->_server.api.GroupFailed(*response);
             asio::post(self->_stream.get_executor(), [self, response] { self->Write(std::move(*response)); });
           };
         },
         save},
        _server.options.MaxQueuedCalls);
    if (!queued) {
      Write(ErrorResponse({BackendErrorCode::ServiceUnavailable, "The server is busy; try again soon"}, 503));
    }
  }

  void Write(ApiResponse answer) {
    LogRequest(answer);
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(answer.Status), 11);
    response->set(http::field::server, "plumbelle_server");
    if (!answer.Body.empty()) response->set(http::field::content_type, "application/json");
    for (const auto& [name, value] : answer.Headers) response->set(name, value);
    response->body() = std::move(answer.Body);
    response->keep_alive(_keepAlive && !_server.stopping);
    response->prepare_payload();
    _stream.expires_after(std::chrono::seconds(30));
    http::async_write(_stream, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
      if (ec || !response->keep_alive()) return self->Close();
      self->Read();
    });
  }

  // Method, path (never the query), status, time in the server and the player: no ticket, no login id.
  void LogRequest(const ApiResponse& answer) {
    const double seconds = std::chrono::duration<double>(Clock::now() - _received).count();
    auto& metrics = _server.api.GetMetrics();
    metrics.CountRequest(answer.Status);
    const std::string path = _request.Target.substr(0, std::min<std::size_t>(_request.Target.find('?'), 120));
    if (_request.Method == "POST" && path == "/v1/player/data" && (answer.Status == 200 || answer.Status == 409)) {
      metrics.CountSave(seconds);
    }
    if (!_server.options.RequestLog) return;
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.2f", seconds * 1000);
    log::Info(_request.Method + " " + path + " " + std::to_string(answer.Status) + " " + duration + " ms" +
              (answer.PlayerId.empty() ? "" : " player " + answer.PlayerId));
  }

  void Close() {
    beast::error_code ignored;
    _stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    _stream.socket().close(ignored);
  }

  Stream _stream;
  HttpServer::Impl& _server;
  const asio::ip::address _peer;
  const std::string _bucket;  // empty for a trusted proxy, which is not counted
  const Clock::time_point _opened = Clock::now();
  beast::flat_buffer _buffer;
  std::optional<http::request_parser<http::string_body>> _parser;
  ApiRequest _request;  // the one being answered, without its body
  Clock::time_point _received;
  bool _keepAlive = true;
  bool _idle = false;
  std::atomic<bool> _served{false};  // a whole request has come
};

void HttpServer::Impl::Accept() {
  // New connections go round the network threads.
  auto& context = *contexts[nextContext++ % contexts.size()];
  acceptor.async_accept(context.get_executor(), [this](beast::error_code ec, Stream::socket_type socket) {
    if (stopping) return;
    if (ec) return OnAcceptError(ec);
    acceptBackoff = {};
    beast::error_code peerError;
    const auto peer = socket.remote_endpoint(peerError);
    if (peerError) return Accept();  // gone already
    const auto address = peer.address();
    const std::string bucket = options.Proxies.Trusts(address) ? std::string() : RateBucket(address);
    if (!Admit(bucket)) {
      crowdedAddresses.Report(LogLevel::Warning, "Too many connections from one address; a connection was refused");
      socket.close(peerError);
      return Accept();
    }
    socket.set_option(tcp::no_delay(true), peerError);  // an answer goes out whole at once
    std::make_shared<Session>(std::move(socket), *this, address, bucket)->Start();
    Accept();
  });
}

void HttpServer::Impl::OnAcceptError(const beast::error_code& ec) {
  if (ec == asio::error::no_descriptors) {
    acceptErrors.Report(LogLevel::Error,
                        "Out of file descriptors: connections wait; closing connections that sent no request");
    ShedHalfOpen(16);
  } else {
    acceptErrors.Report(LogLevel::Error, "Cannot accept a connection: " + ec.message());
  }
  // The error would come straight back: pause (10 ms, doubling to 1 s) so the players connected go on.
  acceptBackoff = std::clamp<Clock::duration>(acceptBackoff * 2, std::chrono::milliseconds(10), std::chrono::seconds(1));
  acceptPause.expires_after(acceptBackoff);
  acceptPause.async_wait([this](beast::error_code waitError) {
    if (!waitError && !stopping) Accept();
  });
}

bool HttpServer::Impl::Admit(const std::string& bucket) {
  if (bucket.empty() || options.MaxConnectionsPerAddress <= 0) return true;
  std::lock_guard lock(sessionsMutex);
  int& count = connectionsByAddress[bucket];
  if (count >= options.MaxConnectionsPerAddress) return false;
  ++count;
  return true;
}

void HttpServer::Impl::Forget(Session* session, const std::string& bucket) {
  std::lock_guard lock(sessionsMutex);
  sessions.erase(session);
  if (bucket.empty() || options.MaxConnectionsPerAddress <= 0) return;
  if (auto it = connectionsByAddress.find(bucket); it != connectionsByAddress.end() && --it->second <= 0) {
    connectionsByAddress.erase(it);
  }
}

void HttpServer::Impl::ShedHalfOpen(std::size_t count) {
  std::vector<std::shared_ptr<Session>> open;
  {
    std::lock_guard lock(sessionsMutex);  // a session dropped in here would take the lock again: none is
    for (auto& [raw, weak] : sessions)
      if (auto session = weak.lock()) open.push_back(std::move(session));
  }
  std::vector<std::shared_ptr<Session>> halfOpen;
  for (auto& session : open)
    if (session->HalfOpen()) halfOpen.push_back(session);
  const std::size_t n = std::min(count, halfOpen.size());
  std::partial_sort(halfOpen.begin(), halfOpen.begin() + static_cast<std::ptrdiff_t>(n), halfOpen.end(),
                    [](const auto& a, const auto& b) { return a->Opened() < b->Opened(); });
  for (std::size_t i = 0; i < n; ++i) halfOpen[i]->CloseNow();
}

void HttpServer::Impl::Stop() {
  if (stopping.exchange(true)) return;
  asio::post(io, [this] {
    beast::error_code ignored;
    acceptor.close(ignored);
    acceptPause.cancel();
    signals.cancel(ignored);
    std::vector<std::shared_ptr<Session>> open;
    {
      std::lock_guard lock(sessionsMutex);
      for (auto& [raw, weak] : sessions)
        if (auto session = weak.lock()) open.push_back(std::move(session));
    }
    for (auto& session : open) session->CloseWhenIdle();
    // The other network threads end once their connections have.
    keepRunning.clear();
  });
}

HttpServer::HttpServer(HttpOptions options, Api& api, StoreFactory stores)
    : _impl(std::make_unique<Impl>(std::move(options), api, std::move(stores))) {}

HttpServer::~HttpServer() = default;

bool HttpServer::Start(std::string& error) {
  auto& impl = *_impl;
  beast::error_code ec;
  const auto address = asio::ip::make_address(impl.options.Host, ec);
  if (ec) {
    error = "Cannot listen on \"" + impl.options.Host + "\": not an IP address";
    return false;
  }
  if (!impl.pool.Start(
          impl.stores, [&api = impl.api](PlayerStore& store) { api.Housekeeping(store); },
          [&api = impl.api](std::size_t saves) { api.GetMetrics().CountGroupedSaves(saves); }, std::max(1, impl.options.Workers), impl.options.RetryDatabase, error)) {
    return false;
  }
  const tcp::endpoint endpoint(address, impl.options.Port);
  impl.acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) impl.acceptor.bind(endpoint, ec);
  if (!ec) impl.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "Cannot listen on " + impl.options.Host + ":" + std::to_string(impl.options.Port) + ": " + ec.message();
    impl.pool.StopAndJoin();
    return false;
  }
  return true;
}

unsigned short HttpServer::BoundPort() const {
  beast::error_code ec;
  // Gives the port the system chose when options.Port was 0, or 0 while the acceptor is not open.
  auto endpoint = _impl->acceptor.local_endpoint(ec);
  return ec ? 0 : endpoint.port();
}

void HttpServer::Run(bool stopOnSignals) {
  auto& impl = *_impl;
  if (stopOnSignals) {
    impl.signals.add(SIGTERM);
    impl.signals.add(SIGINT);
    impl.signals.async_wait([this](beast::error_code ec, int) {
      // Stop() cancels this wait, which arrives here as an error and must not count as a signal.
      if (!ec) Stop();
    });
  }
  // Must come before io.run(), which would return at once with nothing pending.
  impl.Accept();
  std::vector<std::thread> extra;
  // The calling thread serves the first context itself, so three network threads mean two extra
  // ones.
  for (std::size_t i = 1; i < impl.contexts.size(); ++i) extra.emplace_back([&context = *impl.contexts[i]] { context.run(); });
  impl.io.run();
  for (auto& thread : extra) thread.join();
  // Every connection is closed: what was queued has been answered. The workers close their databases.
  impl.pool.StopAndJoin();
}

void HttpServer::Stop() { _impl->Stop(); }

}  // namespace plumbelle::server
