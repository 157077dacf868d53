// RemoteBackend: a worker thread that speaks to the server, an inbox the main thread empties every frame.
#ifndef __EMSCRIPTEN__
#include "platform/backend/remote_backend.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/log/log.h"
#include "engine/rx/scheduler.h"
#include "platform/backend/backend_wire.h"
#include "platform/backend/http_client.h"
#include "platform/system/file_io.h"

namespace plumbelle {

using nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

namespace {

BackendError ErrorOf(const HttpReply& reply) {
  if (reply.Status == 0) return {BackendErrorCode::ServiceUnavailable, "Cannot reach the backend server: " + reply.Error};
  BackendErrorCode code = BackendErrorCode::ServiceUnavailable;
  if (reply.Status == 401) code = BackendErrorCode::NotLoggedIn;
  else if (reply.Status == 409) code = BackendErrorCode::SaveConflict;
  else if (reply.Status >= 400 && reply.Status < 500 && reply.Status != 429) code = BackendErrorCode::InvalidRequest;
  return wire::ReadError(reply.Body, {code, "The backend server answered " + std::to_string(reply.Status)});
}

// Worth asking again later: the server was away, busy or its database was.
bool IsPassing(const BackendError& error) {
  return error.Code == BackendErrorCode::ServiceUnavailable || error.Code == BackendErrorCode::StorageFailure;
}

}  // namespace

struct RemoteBackend::Impl : std::enable_shared_from_this<Impl> {
  using Delivery = std::function<void()>;
  using Work = std::function<Delivery()>;

  RemoteBackendOptions options;
  bool ok = false;
  std::string error;
  std::optional<HttpClient> client;

  // Shared between the threads.
  std::mutex mutex;
  std::condition_variable wake;      // the worker: a call came, or stop
  std::condition_variable answered;  // the main thread: outstanding went down
  std::deque<Work> calls;
  std::vector<Delivery> inbox;
  int outstanding = 0;
  bool stopping = false;
  std::atomic<bool> hasPending{false};
  std::thread worker;
  rx::Disposable drain;

  // The worker's own.
  std::string customId, playerId, ticket, linkCode;
  UserData pending;
  std::string pendingPlayer;
  SteadyClock::time_point nextRetry = SteadyClock::time_point::max();
  double retryDelay = 1;

  std::filesystem::path PendingFile() const { return options.DataDirectory / kPendingFileName; }

  void Submit(Work work) {
    {
      std::lock_guard lock(mutex);
      calls.push_back(std::move(work));
      ++outstanding;
    }
    wake.notify_one();
  }

  // Main thread, every frame.
  void Drain() {
    std::vector<Delivery> ready;
    {
      std::unique_lock lock(mutex);
      if (options.WaitForAnswers) {
        answered.wait_for(lock, std::chrono::seconds(options.TimeoutSeconds * 4 + 5), [&] { return outstanding == 0; });
      }
      ready.swap(inbox);
    }
    for (auto& delivery : ready) delivery();
  }

  void Run() {
    for (;;) {
      Work work;
      {
        std::unique_lock lock(mutex);
        auto due = [&] { return stopping || !calls.empty() || (hasPending && SteadyClock::now() >= nextRetry); };
        if (hasPending && nextRetry != SteadyClock::time_point::max()) {
          wake.wait_until(lock, nextRetry, due);
        } else {
          wake.wait(lock, due);
        }
        if (!calls.empty()) {
          work = std::move(calls.front());
          calls.pop_front();
        } else if (stopping) {
          return;
        }
      }
      if (!work) {
        RetryPending();
        continue;
      }
      Delivery delivery = work();
      {
        std::lock_guard lock(mutex);
        if (delivery) inbox.push_back(std::move(delivery));
        --outstanding;
      }
      answered.notify_all();
    }
  }

  // ---- on the worker ----

  BackendResult<std::string> Call(const std::string& method, const std::string& path, const std::string& body,
                                  bool withTicket) {
    std::vector<std::pair<std::string, std::string>> headers;
    if (withTicket) headers.emplace_back("Authorization", "Bearer " + ticket);
    HttpReply reply = client->Send(method, path, body, headers);
    if (reply.Status >= 200 && reply.Status < 300) return BackendResult<std::string>::Success(std::move(reply.Body));
    return {std::nullopt, ErrorOf(reply)};
  }

  // A call that passing trouble does not end at once: asked up to three times, 1 and 2 seconds apart.
  BackendResult<std::string> Patient(const std::string& method, const std::string& path, const std::string& body) {
    BackendResult<std::string> result;
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (attempt) std::this_thread::sleep_for(std::chrono::seconds(attempt));
      result = Call(method, path, body, false);
      if (result.Ok() || !IsPassing(result.Error)) break;
    }
    return result;
  }

  BackendResult<LoginResult> Login() {
    BackendResult<std::string> answer;
    if (!linkCode.empty()) {
      answer = Patient("POST", "/v1/link", json{{"code", linkCode}, {"custom_id", customId}}.dump());
    } else {
      answer = Patient("POST", "/v1/login", json{{"custom_id", customId}}.dump());
    }
    if (!answer.Ok()) return {std::nullopt, answer.Error};
    auto login = wire::ReadLogin(*answer.Value);
    if (!login.Ok()) return {std::nullopt, {BackendErrorCode::ServiceUnavailable, login.Error.Message}};
    if (!linkCode.empty()) log::Info("This device now plays the linked account");
    linkCode.clear();
    ticket = login.Value->Ticket;
    playerId = login.Value->PlayerId;
    return BackendResult<LoginResult>::Success({playerId, login.Value->NewlyCreated});
  }

  // A player call with the session ticket; an expired ticket is renewed once.
  BackendResult<std::string> PlayerCall(const std::string& forPlayer, const std::string& method,
                                        const std::string& path, const std::string& body) {
    if (ticket.empty() || forPlayer != playerId) {
      return BackendResult<std::string>::Failure(BackendErrorCode::NotLoggedIn,
                                                 "Player " + forPlayer + " is not logged in");
    }
    auto result = Call(method, path, body, true);
    if (!result.Ok() && result.Error.Code == BackendErrorCode::NotLoggedIn && !customId.empty()) {
      auto again = Login();
      if (!again.Ok()) return {std::nullopt, again.Error};
      if (playerId != forPlayer) {
        return BackendResult<std::string>::Failure(BackendErrorCode::NotLoggedIn, "The account changed meanwhile");
      }
      result = Call(method, path, body, true);
    }
    return result;
  }

  void KeepPendingOnDisk() {
    if (options.DataDirectory.empty()) return;
    if (pending.empty()) {
      std::error_code ignored;
      std::filesystem::remove(PendingFile(), ignored);
      return;
    }
    auto written = AtomicWriteFile(PendingFile(), json{{"player_id", pendingPlayer}, {"entries", pending}}.dump(
                                                      -1, ' ', false, json::error_handler_t::replace));
    if (!written) log::Error("Cannot keep the undelivered save: " + written.Error);
  }

  void LoadPendingFromDisk() {
    if (options.DataDirectory.empty()) return;
    auto read = ReadTextFile(PendingFile());
    if (!read) return;
    const json file = json::parse(read.Text, nullptr, false);
    auto entries = file.is_object() && file.contains("entries") ? wire::ReadEntries(json{{"entries", file["entries"]}}.dump())
                                                                : BackendResult<UserData>{};
    if (!entries.Ok() || !file.value("player_id", json()).is_string()) {
      log::Error("The undelivered save '" + PendingFile().string() + "' is damaged; it is left as it is");
      return;
    }
    pending = *entries.Value;
    pendingPlayer = file["player_id"].get<std::string>();
    hasPending = true;
    nextRetry = SteadyClock::now();
  }

  // Sends what waits; true when nothing waits afterwards.
  BackendResult<BackendDone> SendPending() {
    auto result = PlayerCall(pendingPlayer, "POST", "/v1/player/data", wire::WriteEntries(pending));
    if (result.Ok() || !IsPassing(result.Error)) {
      if (!result.Ok()) log::Error("The backend server refused a save: " + result.Error.Report());
      const bool wasRetrying = retryDelay > 1;
      pending.clear();
      hasPending = false;
      nextRetry = SteadyClock::time_point::max();
      retryDelay = 1;
      KeepPendingOnDisk();
      if (result.Ok() && wasRetrying) log::Info("The undelivered save reached the backend server");
      if (result.Ok()) return BackendResult<BackendDone>::Success({});
      return {std::nullopt, result.Error};
    }
    hasPending = true;
    nextRetry = SteadyClock::now() + std::chrono::milliseconds(static_cast<int>(retryDelay * 1000));
    retryDelay = std::min(retryDelay * 2, 60.0);
    KeepPendingOnDisk();
    return {std::nullopt, {result.Error.Code, result.Error.Message + " (the save is kept and sent again later)"}};
  }

  void RetryPending() {
    if (pendingPlayer != playerId || ticket.empty()) {
      // Not logged in as its player (yet): wait for the login.
      nextRetry = SteadyClock::time_point::max();
      return;
    }
    SendPending();
  }

  template <class T, class OnSuccess>
  static Delivery Answer(BackendResult<T> result, OnSuccess onSuccess, BackendErrorCallback onError) {
    return [result = std::move(result), onSuccess = std::move(onSuccess), onError = std::move(onError)] {
      if (result.Ok()) {
        if constexpr (std::is_same_v<T, BackendDone>) {
          if (onSuccess) onSuccess();
        } else {
          if (onSuccess) onSuccess(*result.Value);
        }
      } else if (onError) {
        onError(result.Error);
      }
    };
  }

  template <class T>
  BackendResult<T> Refused() const {
    return {std::nullopt, {BackendErrorCode::InvalidRequest, error}};
  }
};

RemoteBackend::RemoteBackend(rx::Scheduler& scheduler, RemoteBackendOptions options)
    : _impl(std::make_shared<Impl>()) {
  auto& impl = *_impl;
  impl.options = std::move(options);
  HttpUrl url;
  impl.ok = ParseHttpUrl(impl.options.Url, impl.options.AllowInsecure, url, impl.error);
  if (impl.ok) impl.client.emplace(url, impl.options.TimeoutSeconds);
  impl.linkCode = impl.options.LinkCode;
  impl.LoadPendingFromDisk();
  impl.drain = scheduler.EveryUpdate([impl = _impl.get()](double) { impl->Drain(); });
  impl.worker = std::thread([impl = _impl.get()] { impl->Run(); });
}

RemoteBackend::~RemoteBackend() {
  {
    std::lock_guard lock(_impl->mutex);
    _impl->stopping = true;
  }
  _impl->wake.notify_all();
  // What is queued (the save made on the way out) is still sent; an undelivered save stays on disk.
  _impl->worker.join();
  _impl->drain.Dispose();
}

bool RemoteBackend::Ok() const { return _impl->ok; }
const std::string& RemoteBackend::Error() const { return _impl->error; }
bool RemoteBackend::HasPendingSave() const { return _impl->hasPending; }

void RemoteBackend::LoginWithCustomId(const std::string& customId, std::function<void(const LoginResult&)> onSuccess,
                                      BackendErrorCallback onError) {
  _impl->Submit([impl = _impl.get(), customId, onSuccess = std::move(onSuccess),
                 onError = std::move(onError)]() mutable -> Impl::Delivery {
    if (!impl->ok) return Impl::Answer(impl->Refused<LoginResult>(), std::move(onSuccess), std::move(onError));
    impl->customId = customId;
    auto result = impl->Login();
    if (result.Ok() && impl->hasPending) impl->nextRetry = SteadyClock::now();
    return Impl::Answer(std::move(result), std::move(onSuccess), std::move(onError));
  });
}

void RemoteBackend::GetCatalogItems(const std::string& catalogVersion,
                                    std::function<void(const std::vector<CatalogItem>&)> onSuccess,
                                    BackendErrorCallback onError) {
  _impl->Submit([impl = _impl.get(), catalogVersion, onSuccess = std::move(onSuccess),
                 onError = std::move(onError)]() mutable -> Impl::Delivery {
    using Result = BackendResult<std::vector<CatalogItem>>;
    if (!impl->ok) return Impl::Answer(impl->Refused<std::vector<CatalogItem>>(), std::move(onSuccess), std::move(onError));
    if (!IsPlainContentName(catalogVersion)) {
      return Impl::Answer(Result::Failure(BackendErrorCode::InvalidRequest, "Catalogue version must be a plain name"),
                          std::move(onSuccess), std::move(onError));
    }
    auto body = impl->Patient("GET", "/v1/catalog/" + catalogVersion, "");
    Result result = body.Ok() ? wire::ReadCatalog(*body.Value) : Result{std::nullopt, body.Error};
    return Impl::Answer(std::move(result), std::move(onSuccess), std::move(onError));
  });
}

void RemoteBackend::GetRandomResultTables(const std::vector<std::string>& tableIds,
                                          std::function<void(const RandomResultTables&)> onSuccess,
                                          BackendErrorCallback onError) {
  _impl->Submit([impl = _impl.get(), tableIds, onSuccess = std::move(onSuccess),
                 onError = std::move(onError)]() mutable -> Impl::Delivery {
    using Result = BackendResult<RandomResultTables>;
    if (!impl->ok) return Impl::Answer(impl->Refused<RandomResultTables>(), std::move(onSuccess), std::move(onError));
    auto body = impl->Patient("POST", "/v1/random-tables", json{{"ids", tableIds}}.dump());
    Result result = body.Ok() ? wire::ReadTables(*body.Value) : Result{std::nullopt, body.Error};
    return Impl::Answer(std::move(result), std::move(onSuccess), std::move(onError));
  });
}

void RemoteBackend::GetTitleData(std::function<void(const TitleData&)> onSuccess, BackendErrorCallback onError) {
  _impl->Submit([impl = _impl.get(), onSuccess = std::move(onSuccess),
                 onError = std::move(onError)]() mutable -> Impl::Delivery {
    using Result = BackendResult<TitleData>;
    if (!impl->ok) return Impl::Answer(impl->Refused<TitleData>(), std::move(onSuccess), std::move(onError));
    auto body = impl->Patient("GET", "/v1/title-data", "");
    Result result = body.Ok() ? wire::ReadTitleData(*body.Value) : Result{std::nullopt, body.Error};
    return Impl::Answer(std::move(result), std::move(onSuccess), std::move(onError));
  });
}

void RemoteBackend::GetUserData(const std::string& playerId, std::function<void(const UserData&)> onSuccess,
                                BackendErrorCallback onError) {
  _impl->Submit([impl = _impl.get(), playerId, onSuccess = std::move(onSuccess),
                 onError = std::move(onError)]() mutable -> Impl::Delivery {
    using Result = BackendResult<UserData>;
    if (!impl->ok) return Impl::Answer(impl->Refused<UserData>(), std::move(onSuccess), std::move(onError));
    // A save left undelivered by an earlier run is newer than what the server holds: it goes first.
    if (impl->hasPending && impl->pendingPlayer == playerId) {
      auto sent = impl->SendPending();
      if (!sent.Ok() && IsPassing(sent.Error)) {
        return Impl::Answer(Result{std::nullopt, sent.Error}, std::move(onSuccess), std::move(onError));
      }
    } else if (impl->hasPending && impl->pendingPlayer != playerId) {
      log::Warning("An undelivered save of another account is left in '" + impl->PendingFile().string() + "'");
    }
    auto body = impl->PlayerCall(playerId, "GET", "/v1/player/data", "");
    Result result = body.Ok() ? wire::ReadEntries(*body.Value) : Result{std::nullopt, body.Error};
    return Impl::Answer(std::move(result), std::move(onSuccess), std::move(onError));
  });
}

void RemoteBackend::UpdateUserData(const std::string& playerId, const UserData& entries,
                                   std::function<void()> onSuccess, BackendErrorCallback onError) {
  _impl->Submit([impl = _impl.get(), playerId, entries, onSuccess = std::move(onSuccess),
                 onError = std::move(onError)]() mutable -> Impl::Delivery {
    using Result = BackendResult<BackendDone>;
    if (!impl->ok) return Impl::Answer(impl->Refused<BackendDone>(), std::move(onSuccess), std::move(onError));
    if (playerId != impl->playerId) {
      return Impl::Answer(Result::Failure(BackendErrorCode::NotLoggedIn, "Player " + playerId + " is not logged in"),
                          std::move(onSuccess), std::move(onError));
    }
    // Merged into what still waits, newer values first: one update carries everything not yet delivered.
    if (impl->pendingPlayer != playerId) impl->pending.clear();
    impl->pendingPlayer = playerId;
    for (const auto& [key, value] : entries) impl->pending[key] = value;
    return Impl::Answer(impl->SendPending(), std::move(onSuccess), std::move(onError));
  });
}

void RemoteBackend::KeepDamagedEntry(const std::string& playerId, const std::string& key, const std::string& value,
                                     const std::string& reason, std::function<void()> onSuccess,
                                     BackendErrorCallback onError) {
  _impl->Submit([impl = _impl.get(), playerId, key, value, reason, onSuccess = std::move(onSuccess),
                 onError = std::move(onError)]() mutable -> Impl::Delivery {
    using Result = BackendResult<BackendDone>;
    if (!impl->ok) return Impl::Answer(impl->Refused<BackendDone>(), std::move(onSuccess), std::move(onError));
    const std::string request = json{{"key", key}, {"value", value}, {"reason", reason}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
    auto body = impl->PlayerCall(playerId, "POST", "/v1/player/damaged", request);
    Result result = body.Ok() ? Result::Success({}) : Result{std::nullopt, body.Error};
    return Impl::Answer(std::move(result), std::move(onSuccess), std::move(onError));
  });
}

void RemoteBackend::RequestLinkCode(std::function<void(const std::string&)> onSuccess, BackendErrorCallback onError) {
  _impl->Submit([impl = _impl.get(), onSuccess = std::move(onSuccess),
                 onError = std::move(onError)]() mutable -> Impl::Delivery {
    using Result = BackendResult<std::string>;
    if (!impl->ok) return Impl::Answer(impl->Refused<std::string>(), std::move(onSuccess), std::move(onError));
    auto body = impl->PlayerCall(impl->playerId, "POST", "/v1/player/link-code", "{}");
    Result result = body;
    if (body.Ok()) {
      const json answer = json::parse(*body.Value, nullptr, false);
      result = answer.is_object() && answer.value("code", json()).is_string()
                   ? Result::Success(answer["code"].get<std::string>())
                   : Result::Failure(BackendErrorCode::ServiceUnavailable, "The link code answer has no code");
    }
    return Impl::Answer(std::move(result), std::move(onSuccess), std::move(onError));
  });
}

}  // namespace plumbelle
#endif
