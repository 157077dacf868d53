// The /v1/ calls.
#include "api.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "platform/backend/backend_wire.h"
#include "save_body.h"
#include "security.h"

namespace plumbelle::server {

using nlohmann::json;

namespace {

// Wall-clock seconds since the Unix epoch, so the times handed to the store still compare
// correctly after a restart; a steady clock would not allow that.
std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

ApiResponse Ok(std::string body) { return {200, std::move(body), {}}; }

// The error code in the body stays InvalidRequest whatever the status, so 404, 405 and 413 answers
// made here differ from a plain 400 only in their HTTP status.
ApiResponse Invalid(const std::string& message, int status = 400) {
  return ErrorResponse({BackendErrorCode::InvalidRequest, message}, status);
}

// Login ids are what the game makes: a device id and a platform name, plain characters only.
bool IsPlainId(const std::string& id) {
  // Both ends of the range are checked first: an empty id is refused, 128 characters pass and 129
  // do not. Login also relies on this to catch a missing custom_id, which TextField turns into an
  // empty text.
  if (id.empty() || id.size() > 128) return false;
  for (char c : id) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                       c == '-';
    if (!plain) return false;
  }
  return true;
}

// The body as a JSON object, or the error answer for it.
std::optional<json> ObjectBody(const ApiRequest& request, ApiResponse& error) {
  // With exceptions off, a syntax error comes back as a discarded value, which the next check
  // treats like a valid body of another type, such as an array or a number. `error` is written
  // only on that path, so callers may read it only when the result is empty.
  json body = json::parse(request.Body, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded() || !body.is_object()) {
    error = Invalid("The request body must be a JSON object");
    return std::nullopt;
  }
  return body;
}

// A missing field and one that is not a string both come back as an empty text. Callers cannot
// tell these from a field sent empty, so they have to validate the text themselves.
std::string TextField(const json& body, const char* name) {
  auto it = body.find(name);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// A status of 0 means "derive it from the error code" through StatusFor. Any other value overrides
// that: an unknown catalogue carries ContentUnavailable but answers 404, not 500.
ApiResponse ErrorResponse(const BackendError& error, int status) {
  return {status ? status : Api::StatusFor(error.Code), wire::WriteError(error), {}};
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// newly added code. The return after it covers values outside the listed ones.
int Api::StatusFor(BackendErrorCode code) {
  switch (code) {
    case BackendErrorCode::InvalidRequest:
      return 400;
    case BackendErrorCode::NotLoggedIn:
      return 401;
    case BackendErrorCode::UnknownPlayer:
      return 404;
    case BackendErrorCode::SaveConflict:
      return 409;
    case BackendErrorCode::ContentUnavailable:
      return 500;
    case BackendErrorCode::StorageFailure:
    case BackendErrorCode::ServiceUnavailable:
      return 503;
  }
  return 500;
}

// The later initialisers read `_options`, not the parameter, which has already been moved from.
// Members are initialised in the order of their declaration, so `_options` has to stay declared
// before the content reader and the limiters.
Api::Api(ApiOptions options)
    : _options(std::move(options)),
      _content(_options.ContentDirectory),
      _loginLimiter(_options.LoginRatePerAddress, _options.LoginRatePerAddress * 5),
      _callLimiter(_options.CallRatePerTicket, _options.CallRatePerTicket * 3),
      _failedLinkClaims(_options.FailedLinkClaimsPerMinute / 60, _options.FailedLinkClaimsPerMinute * 6, 1) {}

// Routes the call and turns an escaping exception into a 503 with a neutral text, while the
// details go only to the log. The query string is cut from the logged target. The CORS headers are
// added after the catch, so a browser page can read error answers too.
ApiResponse Api::Handle(const ApiRequest& request, PlayerStore& store) {
  ApiResponse response;
  try {
    response = Route(request, store);
  } catch (const std::exception& e) {
    // Nothing below throws on bad input; this is the last guard for a fault of our own.
    log::Error(std::string("Internal error answering ") + request.Method + " " +
               request.Target.substr(0, request.Target.find('?')) + ": " + e.what());
    response = ErrorResponse({BackendErrorCode::ServiceUnavailable, "Internal error; try again soon"});
  }
  AddCors(request, response);
  return response;
}

// The second argument is the cutoff for damaged entries: with a retention of 86,400 seconds and a
// `now` of 1,000,000 it is 913,600.
void Api::Housekeeping(PlayerStore& store) const {
  const std::int64_t now = NowSeconds();
  store.PurgeExpired(now, now - _options.Damaged.RetentionSeconds);
}

// Builds a complete answer without going through Handle, which is why it has to add the CORS
// headers itself.
ApiResponse Api::TooLarge(const ApiRequest& request, std::size_t limit) const {
  auto response = Invalid("The request body is larger than " + std::to_string(limit) + " bytes", 413);
  AddCors(request, response);
  return response;
}

// Without an Origin header, or with one that is not configured, the response stays as it was and a
// browser will not let the page read it. A configured "*" wins over listed origins. Vary tells
// caches that the answer depends on the asking origin.
void Api::AddCors(const ApiRequest& request, ApiResponse& response) const {
  if (request.Origin.empty()) return;
  const bool any = _options.CorsOrigins.count("*") > 0;
  if (!any && !_options.CorsOrigins.count(request.Origin)) return;
  response.Headers.emplace_back("Access-Control-Allow-Origin", any ? "*" : request.Origin);
  response.Headers.emplace_back("Vary", "Origin");
  if (request.Method == "OPTIONS") {
    response.Headers.emplace_back("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
    response.Headers.emplace_back("Access-Control-Allow-Headers", "Authorization, Content-Type");
    response.Headers.emplace_back("Access-Control-Max-Age", "600");
  }
}

// Splits what the operator sees from what the caller sees: for storage and content failures the
// detailed message is logged and a general one is sent. Other codes pass through unchanged, since
// their messages are meant for the caller.
ApiResponse Api::Failed(const BackendError& error) {
  switch (error.Code) {
    case BackendErrorCode::StorageFailure:
      _metrics.CountDatabaseError();
      _storageFailures.Report(LogLevel::Error, error.Message);
      return ErrorResponse({error.Code, "The player database is not available; try again soon"});
    case BackendErrorCode::ContentUnavailable:
      log::Error(error.Message);
      return ErrorResponse({error.Code, "The game content cannot be read on the server"});
    default:
      return ErrorResponse(error);
  }
}

ApiResponse Api::GroupFailed(const ApiResponse& answer) {
  // A save answered 200 (or refused as older than one saved with it) was rolled back with its group; an
  // answer that never reached the database stands.
  if (answer.Status != 200 && answer.Status != 409) return answer;
  // Going through Failed also counts and logs the database error. It builds a fresh response, so
  // the headers already added and the player id have to be copied over from the old answer.
  ApiResponse failed = Failed({BackendErrorCode::StorageFailure, "Player database: a group of saves did not commit"});
  failed.Headers = answer.Headers;
  failed.PlayerId = answer.PlayerId;
  return failed;
}

// The body carries ServiceUnavailable, which StatusFor would map to 503; the explicit 429 tells a
// limit apart from an outage.
ApiResponse Api::RateLimited(const std::string& message) {
  _metrics.CountRateLimited();
  return ErrorResponse({BackendErrorCode::ServiceUnavailable, message}, 429);
}

ApiResponse Api::Route(const ApiRequest& request, PlayerStore& store) {
  // Without a '?', find returns npos and substr keeps the whole target. "/v1/title-data?x=1"
  // becomes "/v1/title-data", so queries never affect routing.
  std::string path = request.Target.substr(0, request.Target.find('?'));
  // Preflight requests are answered before any path is looked at, so they need no ticket and use
  // up no rate allowance. Handle then adds the headers that the browser is asking for.
  if (request.Method == "OPTIONS") return {204, "", {}};
  const bool get = request.Method == "GET";
  const bool post = request.Method == "POST";
  auto wrongMethod = [&] { return Invalid("Use " + std::string(get ? "POST" : "GET") + " for " + path, 405); };

  if (path == "/v1/health") return get ? Ok(R"({"ok":true})") : wrongMethod();
  if (path == "/v1/ready") {
    if (!get) return wrongMethod();
    if (store.Ping()) return Ok(R"({"ok":true})");
    _metrics.CountDatabaseError();
    return ErrorResponse({BackendErrorCode::ServiceUnavailable, "The player database is not answering"});
  }
  if (path == "/metrics") {
    if (!get) return wrongMethod();
    return {200, _metrics.Render(), {{"Content-Type", "text/plain; version=0.0.4"}}};
  }
  if (path == "/v1/login") return post ? Login(request, store, false) : wrongMethod();
  if (path == "/v1/link") return post ? Login(request, store, true) : wrongMethod();
  if (path == "/v1/title-data") {
    if (!get) return wrongMethod();
    return Content("title-data", [this] {
      auto data = _content.ReadTitleData();
      return data.Ok() ? Ok(wire::WriteTitleData(*data.Value)) : Failed(data.Error);
    });
  }
  if (const std::string prefix = "/v1/catalog/"; path.rfind(prefix, 0) == 0) {
    if (!get) return wrongMethod();
    const std::string version = path.substr(prefix.size());
    // The version comes from the URL and becomes part of a file path below, so this check has to
    // stay ahead of that.
    if (!IsPlainContentName(version)) return Invalid("Catalogue version must be a plain name");
    std::error_code ignored;
    // An unknown name ends here as a 404, without the error log entry and the 500 that Failed
    // gives for unreadable content. The error_code overload keeps a file system error from
    // throwing; it counts as "no such file".
    if (!std::filesystem::is_regular_file(_content.Root() / "catalog" / (version + ".json"), ignored)) {
      return ErrorResponse({BackendErrorCode::ContentUnavailable, "There is no catalogue \"" + version + "\""}, 404);
    }
    return Content("catalog/" + version, [this, version] {
      auto items = _content.ReadCatalog(version);
      return items.Ok() ? Ok(wire::WriteCatalog(*items.Value)) : Failed(items.Error);
    });
  }
  if (path == "/v1/random-tables") {
    if (!post) return wrongMethod();
    ApiResponse error;
    auto body = ObjectBody(request, error);
    if (!body) return error;
    auto ids = body->find("ids");
    if (ids == body->end() || !ids->is_array()) return Invalid("Expected {\"ids\": [table id, ...]}");
    // The count is checked before the ids are copied and looked up, so one call cannot ask for
    // more work than the configured limit. These answers do not go through the content cache.
    if (ids->size() > _options.MaxTableIds) {
      return Invalid("At most " + std::to_string(_options.MaxTableIds) + " table ids per call");
    }
    std::vector<std::string> wanted;
    for (const auto& id : *ids) {
      if (!id.is_string()) return Invalid("Table ids must be texts");
      wanted.push_back(id.get<std::string>());
    }
    auto tables = _content.ReadRandomTables(wanted);
    if (!tables.Ok()) return Failed(tables.Error);
    return Ok(wire::WriteTables(*tables.Value));
  }
  if (const std::string prefix = "/v1/player/"; path.rfind(prefix, 0) == 0) {
    const std::string call = path.substr(prefix.size());
    // The call name is checked before the session, so an unknown one gets 404 even without a
    // ticket. Only "data" accepts both methods: GET reads the save and POST updates it.
    const bool known = call == "data" || call == "damaged" || call == "link-code" || call == "delete";
    if (!known) return Invalid("Unknown call " + path.substr(0, 80), 404);
    if (call != "data" && !post) return wrongMethod();
    if (!get && !post) return wrongMethod();
    return PlayerCall(request, store, call);
  }
  return Invalid("Unknown call " + path.substr(0, 80), 404);
}

ApiResponse Api::Content(const std::string& key, const std::function<ApiResponse()>& make) {
  {
    std::lock_guard lock(_cacheMutex);
    if (auto it = _contentCache.find(key); it != _contentCache.end()) return {200, it->second, {}};
  }
  // Runs without the lock, so a slow read does not hold up other requests. Two threads may build
  // the same answer at once; emplace then keeps the first. Once 64 answers are cached, further
  // keys are built anew on each request.
  ApiResponse response = make();
  // Only good answers are kept: a content file fixed on disk is picked up at the next request.
  if (response.Status == 200) {
    std::lock_guard lock(_cacheMutex);
    if (_contentCache.size() < 64) _contentCache.emplace(key, response.Body);
  }
  return response;
}

ApiResponse Api::Login(const ApiRequest& request, PlayerStore& store, bool withLinkCode) {
  if (!_loginLimiter.Allow(request.RemoteAddress)) return RateLimited("Too many logins from this address; try again soon");
  ApiResponse error;
  auto body = ObjectBody(request, error);
  if (!body) return error;
  const std::string customId = TextField(*body, "custom_id");
  if (!IsPlainId(customId)) {
    return Invalid("The login id must have 1 to 128 letters, digits, '_' or '-'");
  }
  const std::string ticket = RandomToken();
  const std::int64_t now = NowSeconds();
  const std::int64_t expires = now + _options.TicketLifetimeSeconds;
  // The store receives only hashes of the login id and the ticket; the plain ticket leaves this
  // method solely in the answer. Changing the pepper or the hash would make existing players' ids
  // unrecognisable.
  const std::string idHash = PepperedHash(_options.Pepper, customId);
  BackendResult<LoginResult> login;
  if (withLinkCode) {
    const std::string code = NormalizeLinkCode(TextField(*body, "code"));
    if (code.size() != 8) return Invalid("The link code must have 8 letters or digits");
    // Guesses from many addresses share one budget of failures: when it is spent, claims wait for everyone.
    if (!_failedLinkClaims.WouldAllow("")) return RateLimited("Too many wrong link codes lately; try again in a minute");
    login = store.ClaimLinkCode(Sha256Hex(code), idHash, Sha256Hex(ticket), expires, now);
    // Only a refused code uses up the shared budget; a storage failure does not. The empty key
    // puts all addresses in one bucket.
    if (!login.Ok() && login.Error.Code == BackendErrorCode::InvalidRequest) _failedLinkClaims.Allow("");
  } else {
    login = store.Login(idHash, Sha256Hex(ticket), expires);
  }
  if (!login.Ok()) return Failed(login.Error);
  return Ok(wire::WriteLogin({login.Value->PlayerId, login.Value->NewlyCreated, ticket, _options.TicketLifetimeSeconds}));
}

BackendResult<std::string> Api::Session(const ApiRequest& request, PlayerStore& store) {
  const std::string prefix = "Bearer ";
  // The header must start with "Bearer " and may be at most 7 + 128 = 135 characters long, which
  // bounds the text hashed below.
  if (request.Authorization.rfind(prefix, 0) != 0 || request.Authorization.size() > prefix.size() + 128) {
    return BackendResult<std::string>::Failure(BackendErrorCode::NotLoggedIn,
                                               "Player calls need \"Authorization: Bearer TICKET\" from a login");
  }
  const std::string ticketHash = Sha256Hex(request.Authorization.substr(prefix.size()));
  const std::int64_t now = NowSeconds();
  {
    std::lock_guard lock(_cacheMutex);
    auto it = _sessionCache.find(ticketHash);
    if (it != _sessionCache.end() && it->second.second > now) {
      return BackendResult<std::string>::Success(it->second.first);
    }
  }
  auto found = store.FindSession(ticketHash, now);
  if (found.Ok()) {
    std::lock_guard lock(_cacheMutex);
    // The cache is emptied as a whole once it has passed 200,000 entries. Nothing is lost, since
    // the next call with each ticket asks the store again.
    if (_sessionCache.size() > 200000) _sessionCache.clear();
    // Checked again within a minute at most, so an expiry is seen in time on every server.
    _sessionCache[ticketHash] = {*found.Value, now + 60};
  }
  return found;
}

ApiResponse Api::PlayerCall(const ApiRequest& request, PlayerStore& store, const std::string& call) {
  auto session = Session(request, store);
  if (!session.Ok()) return Failed(session.Error);
  const std::string& playerId = *session.Value;
  ApiResponse response = PlayerCall(request, store, call, playerId);
  // Set on refused calls as well once the session is known, so GroupFailed can carry the id over.
  // Calls that fail the session check leave before this.
  response.PlayerId = playerId;
  return response;
}

ApiResponse Api::PlayerCall(const ApiRequest& request, PlayerStore& store, const std::string& call,
                            const std::string& playerId) {
  // The key is the player id, not the ticket, so a player's devices share one allowance.
  if (!_callLimiter.Allow(playerId)) return RateLimited("Too many calls for this player; try again soon");
  const std::int64_t now = NowSeconds();

  if (call == "data" && request.Method == "GET") {
    auto save = store.ReadSave(playerId);
    if (!save.Ok()) return Failed(save.Error);
    return Ok(wire::WriteRevisedSave(*save.Value));
  }
  if (call == "link-code") {
    const std::string code = RandomLinkCode();
    // The code is normalised before hashing, exactly as Login does when it is claimed. Both places
    // must change together, or new codes would never match.
    auto added = store.AddLinkCode(playerId, Sha256Hex(NormalizeLinkCode(code)), now + _options.LinkCodeLifetimeSeconds);
    if (!added.Ok()) return Failed(added.Error);
    return Ok(json{{"code", code}, {"expires_in", _options.LinkCodeLifetimeSeconds}}.dump());
  }
  if (call == "delete") {
    auto deleted = store.DeletePlayer(playerId);
    if (!deleted.Ok()) return Failed(deleted.Error);
    std::lock_guard lock(_cacheMutex);
    // Without this, the deleted player's cached tickets would still pass Session here until their
    // entries ran out, up to 60 seconds later.
    std::erase_if(_sessionCache, [&](const auto& item) { return item.second.first == playerId; });
    return Ok(R"({"ok":true})");
  }

  if (call == "data") {
    auto update = ReadSaveBody(request.Body);
    if (!update.Ok()) return ErrorResponse(update.Error);
    const UserData& entries = update.Value->Entries;
    if (entries.empty()) return Invalid("An update needs at least one entry");
    for (const auto& [key, value] : entries) {
      if (auto problem = wire::CheckSaveEntry(key, value, IsJsonFast); !problem.empty()) return Invalid(problem);
    }
    if (!update.Value->BaseRevision) {
      return Invalid("A save must name the revision of the save it was made from (\"base_revision\", as the last "
                     "read or save answered); this version of the game is too old for the server: update it");
    }
    if (auto problem = wire::CheckSaveTime(entries); !problem.empty()) return Invalid(problem);
    const std::int64_t base = *update.Value->BaseRevision;
    auto updated = store.UpdateEntries(playerId, entries, base, now);
    if (updated.Ok()) return Ok(wire::WriteSaved(*updated.Value));
    if (updated.Error.Code != BackendErrorCode::SaveConflict) return Failed(updated.Error);
    // Refused: the device learns what it met, so that its player can choose between the two.
    auto newest = store.ReadSave(playerId);
    if (!newest.Ok()) return Failed(newest.Error);
    // Copied out before the save is moved into the error below. The message and the attached save
    // come from the same read, so their revisions agree.
    const std::int64_t stored = newest.Value->Revision;
    return ErrorResponse({BackendErrorCode::SaveConflict,
                          "The save was made from revision " + std::to_string(base) + " but the stored save is revision " +
                              std::to_string(stored) + " (another device saved meanwhile); the stored save is kept",
                          std::make_shared<const RevisedSave>(std::move(*newest.Value))});
  }
  ApiResponse error;
  auto body = ObjectBody(request, error);
  if (!body) return error;
  // damaged: the raw text of an entry the game could not read, kept as it came (it is damaged by definition).
  const std::string key = TextField(*body, "key");
  if (!wire::IsSaveEntryKey(key)) return Invalid("Unknown entry key \"" + key.substr(0, 64) + "\"");
  const std::string value = TextField(*body, "value"), reason = TextField(*body, "reason").substr(0, 1000);
  // PostgreSQL's text cannot hold a NUL and SQLite's text functions stop at one: refused, never cut short.
  if (value.find('\0') != std::string::npos || reason.find('\0') != std::string::npos) {
    return Invalid("A damaged entry's value and reason cannot hold NUL characters");
  }
  auto kept = store.KeepDamagedEntry(playerId, key, value, reason, now, _options.Damaged);
  if (!kept.Ok()) return Failed(kept.Error);
  return Ok(R"({"ok":true})");
}

}  // namespace plumbelle::server
