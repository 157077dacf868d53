// The backend server's network side: HTTP/1.1 with keep-alive on Boost.Beast. A few threads, an io_context
// each, run every connection asynchronously, a connection staying on one of them (thousands of open
// connections cost a socket and a buffer each, not a thread); the calls themselves run on a pool of workers,
// each with its own database connection, so a slow query never holds up the network threads.
//
// Stop() is graceful: nothing new is accepted, idle connections close, calls in flight are answered, then
// the workers close their databases.
//
// Out in the open it holds up against floods: a new connection must send its request's header within
// HeaderTimeoutSeconds, one address may hold only so many connections, and when the process runs out of file
// descriptors it stops accepting for a moment and closes the connections that never sent a request, so the
// players already connected keep being served. A worker whose database is not reachable answers 503 and
// connects again later; the server starts and waits for it.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "api.h"
#include "client_address.h"
#include "store.h"

namespace plumbelle::server {

struct HttpOptions {
  std::string Host = "127.0.0.1";
  unsigned short Port = 8787;  // 0: any free port (see BoundPort)
  int NetworkThreads = 1;
  int Workers = 0;             // database connections; 0: 1 for SQLite, 16 for PostgreSQL
  std::size_t MaxBodyBytes = 256 * 1024;
  int IdleTimeoutSeconds = 120;        // a kept-alive connection waiting for its next request
  int HeaderTimeoutSeconds = 10;       // from a new connection, or a request's first byte, to its whole header
  int BodyTimeoutSeconds = 30;         // from the header to the whole body
  int MaxConnectionsPerAddress = 64;   // per client address (IPv6: per /64); 0: no limit; proxies are exempt
  std::size_t MaxQueuedCalls = 20000;  // beyond this a call is answered "busy" at once
  TrustedProxies Proxies;              // peers whose X-Forwarded-For / Forwarded names the client
  bool RetryDatabase = false;          // start and keep trying when the database cannot be reached
  bool RequestLog = true;              // one log line per request
};

class HttpServer {
 public:
  HttpServer(HttpOptions options, Api& api, StoreFactory stores);
  ~HttpServer();

  // Opens the workers' stores and the listening socket; false with `error` when either fails.
  bool Start(std::string& error);
  unsigned short BoundPort() const;
  // Serves until Stop() (or SIGTERM/SIGINT when `stopOnSignals`), then returns.
  void Run(bool stopOnSignals);
  void Stop();

  struct Impl;  // the sessions reach it too

 private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace plumbelle::server
