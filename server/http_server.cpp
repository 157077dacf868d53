// Beast sessions, the accept loop, the network threads (an io_context each) and the worker pool.
#include "http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "engine/log/log.h"
#include "platform/backend/backend_wire.h"

namespace plumbelle::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
// Each network thread runs an io_context of its own and a connection stays on one of them, so a connection
// needs no strand and its executor is a plain pointer (no type-erased, reference-counted executor per step).
using NetworkExecutor = asio::io_context::executor_type;
using Stream = beast::basic_stream<tcp, NetworkExecutor>;

namespace {

// Serves HTTP connections on a few network threads and runs their calls on a separate pool of
// workers. Impl accepts a socket and gives it to a Session, which reads a request, submits it to
// WorkerPool as a job, gets the answer posted back to its own network thread, writes it and reads
// again. A Session's stream and flags are used on its own io_context, so they have no lock; the
// session map and the job queue are shared between threads and have a mutex each. Pending handlers
// and jobs hold a shared_ptr to their Session, which ends when the last of them is gone. Start
// must succeed before Run, and Run joins the workers only after every io_context has finished.
class WorkerPool {
 public:
  using Job = std::function<void(PlayerStore&)>;

  // All stores are opened before the first thread starts, so a failure leaves no thread to join
  // and the stores opened so far are simply destroyed.
  bool Start(const StoreFactory& factory, int count, std::string& error) {
    std::vector<std::unique_ptr<PlayerStore>> stores;
    for (int i = 0; i < count; ++i) {
      auto store = factory();
      if (!store) {
        error = "Cannot open the database for worker " + std::to_string(i + 1);
        return false;
      }
      stores.push_back(std::move(store));
    }
    for (auto& store : stores) {
      _threads.emplace_back([this, store = std::move(store)]() mutable { Work(*store); });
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
  void Work(PlayerStore& store) {
    auto lastPurge = std::chrono::steady_clock::now();
    for (;;) {
      Job job;
      {
        std::unique_lock lock(_mutex);
        // Stopping alone does not end a worker: it leaves only when the queue is empty too, so
        // jobs queued before the stop still run.
        _wake.wait(lock, [&] { return _stopping || !_jobs.empty(); });
        if (_jobs.empty()) return;
        job = std::move(_jobs.front());
        _jobs.pop_front();
      }
      // Runs outside the lock, so the other workers can take jobs meanwhile.
      job(store);
      // Each worker keeps its own timer and looks at it only after a job, so an idle pool purges
      // nothing. The interval uses the steady clock, which clock changes do not affect, while the
      // purge needs wall-clock time to compare with stored expiries.
      if (std::chrono::steady_clock::now() - lastPurge > std::chrono::minutes(10)) {
        lastPurge = std::chrono::steady_clock::now();
        store.PurgeExpired(std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count());
      }
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _jobs;
  bool _stopping = false;
  std::vector<std::thread> _threads;
};

}  // namespace

class Session;

// Member order matters: contexts is built from options, io refers to the first context, and
// acceptor and signals are built on io. Destruction runs the other way, so both are gone before
// their context.
struct HttpServer::Impl {
  HttpOptions options;
  Api& api;
  StoreFactory stores;
  std::vector<std::unique_ptr<asio::io_context>> contexts;  // one a network thread; the first accepts
  // An io_context returns from run() when it has no work, which would end a network thread before
  // its first connection. The first context needs no guard, as the pending accept keeps it busy.
  std::vector<asio::executor_work_guard<NetworkExecutor>> keepRunning;  // the others until Stop
  std::size_t nextContext = 0;
  asio::io_context& io;
  tcp::acceptor acceptor{io};
  asio::signal_set signals{io};
  WorkerPool pool;
  std::atomic<bool> stopping{false};
  std::mutex sessionsMutex;
  // Weak pointers, because an owning map would keep every closed connection alive.
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions;

  Impl(HttpOptions o, Api& a, StoreFactory s)
      : options(std::move(o)), api(a), stores(std::move(s)), contexts(MakeContexts(options.NetworkThreads)),
        io(*contexts.front()) {
    for (std::size_t i = 1; i < contexts.size(); ++i) keepRunning.push_back(asio::make_work_guard(*contexts[i]));
  }
  static std::vector<std::unique_ptr<asio::io_context>> MakeContexts(int threads) {
    std::vector<std::unique_ptr<asio::io_context>> made;
    // Zero or a negative count still gives one context. The hint of 1 tells Asio that a single
    // thread runs each of them.
    for (int i = 0; i < std::max(1, threads); ++i) made.push_back(std::make_unique<asio::io_context>(1));
    return made;
  }
  void Accept();
  void Stop();
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Stream::socket_type socket, HttpServer::Impl& server) : _stream(std::move(socket)), _server(server) {
    beast::error_code ec;
    // Fails when the client has already gone; the address then stays empty.
    auto endpoint = _stream.socket().remote_endpoint(ec);
    if (!ec) _remote = endpoint.address().to_string();
  }
  // The last reference may be held by a job, so this can run on a worker thread, hence the lock.
  // For the same reason no Session may be released by code that already holds sessionsMutex.
  ~Session() {
    std::lock_guard lock(_server.sessionsMutex);
    _server.sessions.erase(this);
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
      // Closing makes the pending read finish with an error; OnRead then closes again, harmlessly,
      // and the last reference goes.
      if (self->_idle) self->Close();
    });
  }

 private:
  void Read() {
    // Covers a connection that Stop() found between two reads: CloseWhenIdle saw it as not idle,
    // so it has to end here.
    if (_server.stopping) return Close();
    _idle = true;
    // A parser takes a single message, so each request needs a new one. The buffer is kept, since
    // it may already hold the first bytes of the next request.
    _parser.emplace();
    _parser->body_limit(_server.options.MaxBodyBytes);
    _parser->header_limit(16 * 1024);
    // One deadline for the whole read, both the wait for a request and its arrival.
    _stream.expires_after(std::chrono::seconds(_server.options.IdleTimeoutSeconds));
    http::async_read(_stream, _buffer, *_parser, beast::bind_front_handler(&Session::OnRead, shared_from_this()));
  }

  ApiRequest MakeRequest() const {
    const auto& message = _parser->get();
    ApiRequest request;
    request.Method = std::string(message.method_string());
    request.Target = std::string(message.target());
    request.Authorization = std::string(message[http::field::authorization]);
    request.Origin = std::string(message[http::field::origin]);
    request.RemoteAddress = _remote;
    return request;
  }

  void OnRead(beast::error_code ec, std::size_t) {
    _idle = false;
    if (ec == http::error::body_limit) {
      // The rest of the body is still unread on the socket and would be taken for the next
      // request, so the connection cannot be reused.
      _keepAlive = false;
      return Write(_server.api.TooLarge(MakeRequest(), _server.options.MaxBodyBytes));
    }
    if (ec) return Close();
    ApiRequest request = MakeRequest();
    request.Body = std::move(_parser->get().body());
    _keepAlive = _parser->get().keep_alive();
    // Time spent in the queue and in the call has no deadline here; Write sets its own.
    _stream.expires_never();
    auto self = shared_from_this();
    // The guard keeps the network threads running (even while stopping) until this call is answered.
    const bool queued = _server.pool.Submit(
        [self, request = std::move(request), work = asio::make_work_guard(_stream.get_executor())](
            PlayerStore& store) {
          auto response = self->_server.api.Handle(request, store);
          // Back to the connection's own thread, because the stream must not be used from a
          // worker.
          asio::post(self->_stream.get_executor(),
                     [self, response = std::move(response)]() mutable { self->Write(std::move(response)); });
        },
        _server.options.MaxQueuedCalls);
    // The request has been moved into the refused job, so this answer must not use it.
    if (!queued) {
      Write(ErrorResponse({BackendErrorCode::ServiceUnavailable, "The server is busy; try again soon"}, 503));
    }
  }

  void Write(ApiResponse answer) {
    // async_write only refers to the message, so the handler holds it until the write has
    // finished.
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(answer.Status), 11);
    response->set(http::field::server, "plumbelle_server");
    if (!answer.Body.empty()) response->set(http::field::content_type, "application/json");
    for (const auto& [name, value] : answer.Headers) response->set(name, value);
    response->body() = std::move(answer.Body);
    response->keep_alive(_keepAlive && !_server.stopping);
    // Sets the length header from the body, so it must come after the body is in place.
    response->prepare_payload();
    _stream.expires_after(std::chrono::seconds(30));
    http::async_write(_stream, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
      // Decided by the flag that was sent, so the server closes exactly when it told the client it
      // would.
      if (ec || !response->keep_alive()) return self->Close();
      self->Read();
    });
  }

  void Close() {
    beast::error_code ignored;
    _stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    _stream.socket().close(ignored);
  }

  Stream _stream;
  HttpServer::Impl& _server;
  std::string _remote;
  beast::flat_buffer _buffer;
  std::optional<http::request_parser<http::string_body>> _parser;
  bool _keepAlive = true;
  // True during the whole read, so a half-received request counts as idle when the server stops.
  bool _idle = false;
};

void HttpServer::Impl::Accept() {
  // New connections go round the network threads.
  auto& context = *contexts[nextContext++ % contexts.size()];
  acceptor.async_accept(context.get_executor(), [this](beast::error_code ec, Stream::socket_type socket) {
    if (stopping) return;
    if (!ec) {
      std::make_shared<Session>(std::move(socket), *this)->Start();
    } else if (ec == asio::error::no_descriptors) {
      log::Error("Out of file descriptors; a connection was refused");
    }
    Accept();
  });
}

void HttpServer::Impl::Stop() {
  // The exchange lets only the first of several calls through. The rest is posted because the
  // acceptor, signals and guards belong to the first context's thread.
  if (stopping.exchange(true)) return;
  asio::post(io, [this] {
    beast::error_code ignored;
    acceptor.close(ignored);
    signals.cancel(ignored);
    // Sessions are collected under the lock but released after it: dropping a last reference
    // inside would run ~Session, which locks the same mutex.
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
  // Takes numeric addresses only; a name such as "localhost" is refused.
  const auto address = asio::ip::make_address(impl.options.Host, ec);
  if (ec) {
    error = "Cannot listen on \"" + impl.options.Host + "\": not an IP address";
    return false;
  }
  if (!impl.pool.Start(impl.stores, std::max(1, impl.options.Workers), error)) return false;
  const tcp::endpoint endpoint(address, impl.options.Port);
  impl.acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) impl.acceptor.bind(endpoint, ec);
  if (!ec) impl.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "Cannot listen on " + impl.options.Host + ":" + std::to_string(impl.options.Port) + ": " + ec.message();
    // The workers are already running, and destroying a joinable std::thread would end the
    // process.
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
