// The backend server's calls under /v1/, apart from the network: a request in, an answer out. The HTTP layer
// hands every request here (on a worker thread with its own store); tests can drive it directly too.
//
//   GET  /v1/health                        {"ok": true}   the process answers
//   GET  /v1/ready                         {"ok": true}   and so does its database (else 503)
//   GET  /metrics                          counters in the Prometheus text format
//   POST /v1/login        {"custom_id"}   -> {"player_id", "newly_created", "ticket", "expires_in"}
//   POST /v1/link         {"code", "custom_id"} -> as login: this device now plays the code's account
//   GET  /v1/catalog/VERSION               {"items": [...]}
//   POST /v1/random-tables {"ids": [...]} -> {"tables": {id: [{"item_id", "weight"}]}}
//   GET  /v1/title-data                    {"data": {key: JSON text}}
//   GET  /v1/player/data                   {"entries": {key: text}, "revision"}         (ticket)
//   POST /v1/player/data  {"entries", "base_revision"} -> {"ok": true, "revision"}      (ticket)
//        409 when the stored save is not base_revision: the error, the stored "entries" and "revision"
//   POST /v1/player/damaged {"key", "value", "reason"} -> {"ok": true}         (ticket)
//   POST /v1/player/link-code             -> {"code", "expires_in"}           (ticket)
//   POST /v1/player/delete                -> {"ok": true}: the account and all its data are gone (ticket)
// Player calls carry "Authorization: Bearer TICKET". Errors are {"error": {"code", "message"}}.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/backend/content_reader.h"
#include "metrics.h"
#include "rate_limiter.h"
#include "repeated_log.h"
#include "store.h"

namespace plumbelle::server {

struct ApiOptions {
  std::filesystem::path ContentDirectory;
  std::string Pepper;                       // keys the hash of login ids; from settings, never in the repo
  std::int64_t TicketLifetimeSeconds = 24 * 3600;
  std::int64_t LinkCodeLifetimeSeconds = 600;
  double LoginRatePerAddress = 20;          // logins and link claims a second per address (burst 5x)
  double CallRatePerTicket = 10;            // player calls a second per ticket (burst 3x)
  double FailedLinkClaimsPerMinute = 10;    // for the whole server (burst 6x): bounds guessing link codes
  DamagedLimits Damaged;
  std::set<std::string> CorsOrigins;        // browser pages allowed to call ("*" for any)
  std::size_t MaxTableIds = 200;
};

struct ApiRequest {
  std::string Method;  // "GET", "POST", "OPTIONS"
  std::string Target;  // path and query
  std::string Authorization;
  std::string Origin;
  std::string Body;
  std::string RemoteAddress;  // the client's rate-limit bucket (see client_address.h)
};

struct ApiResponse {
  int Status = 200;
  std::string Body;  // JSON
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string PlayerId = {};  // whose call it was, for the request log (not sent)
};

class Api {
 public:
  explicit Api(ApiOptions options);

  ApiResponse Handle(const ApiRequest& request, PlayerStore& store);
  // The answer instead of `answer` when the transaction it was part of did not commit.
  ApiResponse GroupFailed(const ApiResponse& answer);
  // The answer for a body over the size limit (the HTTP layer stops reading it).
  ApiResponse TooLarge(const ApiRequest& request, std::size_t limit) const;
  static int StatusFor(BackendErrorCode code);
  Metrics& GetMetrics() { return _metrics; }
  // Drops what has expired (sessions, codes, damaged entries past their retention) and orphaned players' data.
  void Housekeeping(PlayerStore& store) const;

 private:
  ApiResponse Route(const ApiRequest& request, PlayerStore& store);
  ApiResponse Login(const ApiRequest& request, PlayerStore& store, bool withLinkCode);
  ApiResponse PlayerCall(const ApiRequest& request, PlayerStore& store, const std::string& call);
  ApiResponse PlayerCall(const ApiRequest& request, PlayerStore& store, const std::string& call,
                         const std::string& playerId);
  // A content answer from the cache, or made by `make` and kept when it succeeded.
  ApiResponse Content(const std::string& key, const std::function<ApiResponse()>& make);
  void AddCors(const ApiRequest& request, ApiResponse& response) const;
  BackendResult<std::string> Session(const ApiRequest& request, PlayerStore& store);
  // The answer for a failure: what went wrong inside (a database's words, a file's path) goes to the log,
  // the caller learns only what kind of failure it was.
  ApiResponse Failed(const BackendError& error);
  ApiResponse RateLimited(const std::string& message);

  ApiOptions _options;
  ContentReader _content;
  RateLimiter _loginLimiter;
  RateLimiter _callLimiter;
  RateLimiter _failedLinkClaims;  // one bucket for everyone
  Metrics _metrics;
  RepeatedLog _storageFailures;

  // Caches the server can lose: content answers, and sessions already checked (ticket hash -> player, expiry).
  std::mutex _cacheMutex;
  std::unordered_map<std::string, std::string> _contentCache;  // key -> answer body
  std::unordered_map<std::string, std::pair<std::string, std::int64_t>> _sessionCache;
};

ApiResponse ErrorResponse(const BackendError& error, int status = 0);

}  // namespace plumbelle::server
