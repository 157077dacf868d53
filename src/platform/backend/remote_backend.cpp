// RemoteBackend: calls run one at a time through an HttpTransport, their answers wait in an inbox the main
// thread empties every frame. A transport that blocks (natively) runs the calls on a worker thread; one that
// answers later (the browser's fetch()) runs them on the main thread, going on whenever an answer comes.
//
// Every step that talks to the server takes the rest of its call as a continuation (`then`), so the same
// code serves a transport that answers before it returns and one that answers later.
#include "platform/backend/remote_backend.h"

#include <atomic>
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

// Turns login, content and save calls into HTTP requests, and holds back a save that cannot be
// delivered until it can. A public method hands its body to Start, which queues it; the body goes
// through Patient or PlayerCall down to Call, and the result returns through the continuations to
// Answer, which fills the inbox. Login supplies the ticket and player id that PlayerCall depends
// on. Saves are merged into `pending`, which SendPending sends and RetryPending sends again. One
// call ends before the next starts, so this session state needs no lock.
BackendError ErrorOf(const HttpReply& reply) {
  // Status 0 stands for no HTTP answer at all, so the transport's own error text is all there is
  // to report.
  if (reply.Status == 0) return {BackendErrorCode::ServiceUnavailable, "Cannot reach the backend server: " + reply.Error};
  BackendErrorCode code = BackendErrorCode::ServiceUnavailable;
  // The code decides what happens next: 401 makes PlayerCall log in again, and ServiceUnavailable
  // makes Patient and SendPending try later. 429 is left out of the 4xx refusals for that reason,
  // so 404 is final while 429 and 503 are passing.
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

struct RemoteBackend::Impl {
  using Delivery = std::function<void()>;
  using Next = std::function<void()>;          // a call is over (its answer is in the inbox)
  using Work = std::function<void(Next)>;
  template <class T>
  using Then = std::function<void(BackendResult<T>)>;

  RemoteBackendOptions options;
  bool ok = false;
  std::string error;
  std::unique_ptr<HttpTransport> transport;

  // Shared between the threads (natively).
  std::mutex mutex;
  std::condition_variable wake;      // the worker: a call came, or stop
  std::condition_variable answered;  // the main thread: outstanding went down
  std::deque<Work> calls;
  std::vector<Delivery> inbox;
  int outstanding = 0;
  bool stopping = false;
  std::atomic<bool> hasPending{false};
  std::atomic<bool> inConflict{false};
  std::shared_ptr<const SaveConflictSides> conflict;  // written by the calls, read by the main thread too
  const bool onWorker = HttpTransportBlocks();
  std::thread worker;  // when the transport blocks
  bool busy = false;   // otherwise: a call waits for its answer
  rx::Disposable drain;

  // The calls' own (the worker's, natively).
  std::string customId, playerId, ticket, linkCode;
  // The logged-in player's save on the server as far as this device knows it: its revision and entries.
  std::int64_t revision = 0;
  UserData known;
  // What waits to be delivered: entries over the save of revision `pendingBase` (none for a save left by a
  // game that kept no revisions).
  UserData pending;
  std::string pendingPlayer;
  std::optional<std::int64_t> pendingBase;
  // time_point::max() means that no retry is planned, even if a save is waiting.
  SteadyClock::time_point nextRetry = SteadyClock::time_point::max();
  // Seconds to wait after the next failure. A value above 1 also tells SendPending that at least
  // one attempt has failed.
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

  void Deliver(Delivery delivery) {
    std::lock_guard lock(mutex);
    inbox.push_back(std::move(delivery));
  }

  void CallEnded() {
    {
      std::lock_guard lock(mutex);
      --outstanding;
    }
    answered.notify_all();
  }

  bool RetryDue() const { return hasPending && !inConflict && SteadyClock::now() >= nextRetry; }

  // Main thread, every frame.
  void Drain() {
    if (!onWorker) Pump();
    std::vector<Delivery> ready;
    {
      std::unique_lock lock(mutex);
      if (onWorker && options.WaitForAnswers) {
        answered.wait_for(lock, std::chrono::seconds(options.TimeoutSeconds * 4 + 5), [&] { return outstanding == 0; });
      }
      ready.swap(inbox);
    }
    for (auto& delivery : ready) delivery();
  }

  // The worker: the transport blocks, so each call is over when it returns.
  void Run() {
    for (;;) {
      Work work;
      {
        std::unique_lock lock(mutex);
        auto due = [&] { return stopping || !calls.empty() || RetryDue(); };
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
      if (work) {
        work([this] { CallEnded(); });
      } else if (RetryDue()) {
        RetryPending([] {});
      }
    }
  }

  // The main thread: starts the next call (or a due retry) when none waits for its answer.
  void Pump() {
    while (!busy) {
      Work work;
      if (!calls.empty()) {
        work = std::move(calls.front());
        calls.pop_front();
      } else if (RetryDue()) {
        busy = true;
        RetryPending([this] { busy = false; });
        continue;
      } else {
        return;
      }
      busy = true;
      work([this] {
        busy = false;
        CallEnded();
      });
    }
  }

  // ---- the calls ----

  void Call(const std::string& method, const std::string& path, const std::string& body, bool withTicket,
            Then<std::string> then) {
    HttpRequest request{method, path, body, {}};
    if (withTicket) request.Headers.emplace_back("Authorization", "Bearer " + ticket);
    transport->Send(std::move(request), [then = std::move(then)](HttpReply reply) {
      if (reply.Status >= 200 && reply.Status < 300) return then(BackendResult<std::string>::Success(std::move(reply.Body)));
      then({std::nullopt, ErrorOf(reply)});
    });
  }

  // A call that passing trouble does not end at once: asked up to three times, 1 and 2 seconds apart.
  void Patient(const std::string& method, const std::string& path, const std::string& body, Then<std::string> then,
               int attempt = 0) {
    // Sent without the ticket, so this is for logins and shared content; player calls go through
    // PlayerCall. The strings are copied into the continuation because the caller's references may
    // be gone when a later attempt runs.
    Call(method, path, body, false, [=, this](BackendResult<std::string> result) {
      if (result.Ok() || !IsPassing(result.Error) || attempt == 2) return then(std::move(result));
      transport->After(attempt + 1, [=, this] { Patient(method, path, body, then, attempt + 1); });
    });
  }

  void Login(Then<LoginResult> then) {
    auto answer = [this, then = std::move(then)](BackendResult<std::string> answer) {
      // A failed login leaves the ticket and player id as they were; both are replaced only after
      // the answer has been read in full.
      if (!answer.Ok()) return then({std::nullopt, answer.Error});
      auto login = wire::ReadLogin(*answer.Value);
      // An answer that cannot be read counts as trouble with the service, whatever code the reader
      // gave it, so callers see it as passing.
      if (!login.Ok()) return then({std::nullopt, {BackendErrorCode::ServiceUnavailable, login.Error.Message}});
      if (!linkCode.empty()) log::Info("This device now plays the linked account");
      linkCode.clear();
      ticket = login.Value->Ticket;
      playerId = login.Value->PlayerId;
      then(BackendResult<LoginResult>::Success({playerId, login.Value->NewlyCreated}));
    };
    // A waiting link code turns the login into a link request, which sends the code with this
    // device's custom id. Both answers have the same form and share one continuation.
    if (!linkCode.empty()) {
      Patient("POST", "/v1/link", json{{"code", linkCode}, {"custom_id", customId}}.dump(), std::move(answer));
    } else {
      Patient("POST", "/v1/login", json{{"custom_id", customId}}.dump(), std::move(answer));
    }
  }

  // A player call with the session ticket; an expired ticket is renewed once.
  void PlayerCall(const std::string& forPlayer, const std::string& method, const std::string& path,
                  const std::string& body, Then<std::string> then) {
    // Refused without asking the server: the ticket belongs to `playerId`, so it must not be sent
    // with a request made for another player.
    if (ticket.empty() || forPlayer != playerId) {
      return then(BackendResult<std::string>::Failure(BackendErrorCode::NotLoggedIn,
                                                      "Player " + forPlayer + " is not logged in"));
    }
    // Everything is copied into the continuation, `forPlayer` included. RequestLinkCode passes the
    // `playerId` field itself, and without a copy the comparison after the new login would compare
    // that field with itself.
    Call(method, path, body, true, [=, this](BackendResult<std::string> result) {
      if (result.Ok() || result.Error.Code != BackendErrorCode::NotLoggedIn || customId.empty()) return then(std::move(result));
      Login([=, this](BackendResult<LoginResult> again) {
        if (!again.Ok()) return then({std::nullopt, again.Error});
        // The custom id may lead to a different account by now. Sending the request again would
        // then read or write the wrong player's data.
        if (playerId != forPlayer) {
          return then(BackendResult<std::string>::Failure(BackendErrorCode::NotLoggedIn, "The account changed meanwhile"));
        }
        // The second answer goes straight to `then`, so another 401 ends the call and cannot start
        // a loop of logins.
        Call(method, path, body, true, then);
      });
    });
  }

  // This device's save, whole: what the server held of it with what waits over it.
  UserData Ours() const {
    if (pendingPlayer != playerId) return pending;
    UserData whole = known;
    for (const auto& [key, value] : pending) whole[key] = value;
    return whole;
  }

  void SetConflict(std::shared_ptr<const SaveConflictSides> sides) {
    std::lock_guard lock(mutex);
    conflict = std::move(sides);
    inConflict = conflict != nullptr;
  }

  void ForgetPending() {
    pending.clear();
    pendingBase.reset();
    hasPending = false;
    nextRetry = SteadyClock::time_point::max();
    retryDelay = 1;
    SetConflict(nullptr);
    KeepPendingOnDisk();
  }

  // The whole save is kept, so that it can be sent whole after a restart, when what the server held is not known.
  void KeepPendingOnDisk() {
    if (options.DataDirectory.empty()) return;
    if (pending.empty()) {
      std::error_code ignored;
      std::filesystem::remove(PendingFile(), ignored);
      return;
    }
    json file{{"player_id", pendingPlayer}, {"entries", Ours()}};
    if (pendingBase) file["base_revision"] = *pendingBase;
    auto written = AtomicWriteFile(PendingFile(), file.dump(-1, ' ', false, json::error_handler_t::replace));
    if (!written) log::Error("Cannot keep the undelivered save: " + written.Error);
  }

  void LoadPendingFromDisk() {
    if (options.DataDirectory.empty()) return;
    auto read = ReadTextFile(PendingFile());
    if (!read) return;
    const json file = json::parse(read.Text, nullptr, false);
    json body{{"entries", file.is_object() ? file.value("entries", json()) : json()}};
    if (file.is_object() && file.contains("base_revision")) body["base_revision"] = file["base_revision"];
    auto save = wire::ReadSave(body.dump());
    if (!save.Ok() || !file.value("player_id", json()).is_string()) {
      log::Error("The undelivered save '" + PendingFile().string() + "' is damaged; it is left as it is");
      return;
    }
    pending = std::move(save.Value->Entries);
    pendingBase = save.Value->BaseRevision;
    pendingPlayer = file["player_id"].get<std::string>();
    hasPending = true;
    nextRetry = SteadyClock::now();
  }

  // Sends what waits. Delivered or refused for good, nothing waits afterwards; passing trouble keeps it
  // (on disk too) for a retry after the back-off. Met with another device's save, it waits (on disk) for the
  // player to choose between the two.
  void SendPending(Then<BackendDone> then) {
    if (!pendingBase) pendingBase = revision;
    PlayerCall(pendingPlayer, "POST", "/v1/player/data", wire::WriteSave(pending, *pendingBase),
               [this, then = std::move(then)](BackendResult<std::string> result) {
      if (result.Ok()) {
        if (retryDelay > 1) log::Info("The undelivered save reached the backend server");
        Delivered(wire::ReadSavedRevision(*result.Value).value_or(*pendingBase + 1));
        return then(BackendResult<BackendDone>::Success({}));
      }
      if (result.Error.Code == BackendErrorCode::SaveConflict && result.Error.NewestSave) {
        const RevisedSave& theirs = *result.Error.NewestSave;
        UserData ours = Ours();
        if (theirs.Entries == ours) {
          // This very save, stored before: its answer was lost on the way.
          Delivered(theirs.Revision);
          return then(BackendResult<BackendDone>::Success({}));
        }
        log::Warning("Another device saved this game meanwhile (revision " + std::to_string(theirs.Revision) +
                     "); this device's save is kept until the player chooses");
        SetConflict(std::make_shared<const SaveConflictSides>(SaveConflictSides{std::move(ours), theirs}));
        hasPending = true;
        nextRetry = SteadyClock::time_point::max();
        KeepPendingOnDisk();
        return then({std::nullopt, result.Error});
      }
      if (!IsPassing(result.Error)) {
        log::Error("The backend server refused a save: " + result.Error.Report());
        ForgetPending();
        return then({std::nullopt, result.Error});
      }
      hasPending = true;
      nextRetry = SteadyClock::now() + std::chrono::milliseconds(static_cast<int>(retryDelay * 1000));
      retryDelay = std::min(retryDelay * 2, 60.0);
      KeepPendingOnDisk();
      then({std::nullopt, {result.Error.Code, result.Error.Message + " (the save is kept and sent again later)"}});
    });
  }

  // What waited is stored as `newRevision`.
  void Delivered(std::int64_t newRevision) {
    if (pendingPlayer == playerId) {
      known = Ours();
      revision = newRevision;
    }
    ForgetPending();
  }

  void RetryPending(Next next) {
    if (pendingPlayer != playerId || ticket.empty()) {
      // Not logged in as its player (yet): wait for the login.
      nextRetry = SteadyClock::time_point::max();
      return next();
    }
    SendPending([next = std::move(next)](BackendResult<BackendDone>) { next(); });
  }

  // The player's save and revision; what this device knows of the server's save from then on.
  void ReadSave(const std::string& forPlayer, Then<RevisedSave> then) {
    PlayerCall(forPlayer, "GET", "/v1/player/data", "", [this, then = std::move(then)](BackendResult<std::string> body) {
      if (!body.Ok()) return then({std::nullopt, body.Error});
      auto save = wire::ReadRevisedSave(*body.Value);
      if (!save.Ok()) return then({std::nullopt, {BackendErrorCode::ServiceUnavailable, save.Error.Message}});
      known = save.Value->Entries;
      revision = save.Value->Revision;
      then(std::move(save));
    });
  }

  // The continuation that ends a call: its answer goes to the inbox, the next call may start.
  template <class T, class OnSuccess>
  Then<T> Answer(OnSuccess onSuccess, BackendErrorCallback onError, Next next) {
    return [this, onSuccess = std::move(onSuccess), onError = std::move(onError),
            next = std::move(next)](BackendResult<T> result) {
      // Deliver comes before next(), which lowers `outstanding`. When Drain sees zero, every
      // answer it waited for is therefore already in the inbox. The callbacks run there, on the
      // main thread.
      Deliver([result = std::move(result), onSuccess, onError] { DeliverResult(result, onSuccess, onError); });
      next();
    };
  }

  // Submits a call whose body runs only with a usable URL; otherwise it answers with the URL's error.
  template <class T, class OnSuccess, class Body>
  void Start(OnSuccess onSuccess, BackendErrorCallback onError, Body body) {
    // The work moves its captures out when it runs, so it is good for one run only; the queue
    // hands each one out once.
    Submit([this, onSuccess = std::move(onSuccess), onError = std::move(onError),
            body = std::move(body)](Next next) mutable {
      Then<T> then = Answer<T>(std::move(onSuccess), std::move(onError), std::move(next));
      // With an unusable URL no transport was made, so the body must not run. The error still
      // arrives through the inbox, like any other answer.
      if (!ok) return then({std::nullopt, {BackendErrorCode::InvalidRequest, error}});
      body(std::move(then));
    });
  }
};

RemoteBackend::RemoteBackend(rx::Scheduler& scheduler, RemoteBackendOptions options)
    : _impl(std::make_shared<Impl>()) {
  auto& impl = *_impl;
  impl.options = std::move(options);
  HttpUrl url;
  impl.ok = ParseHttpUrl(impl.options.Url, impl.options.AllowInsecure, url, impl.error);
  if (impl.ok) impl.transport = MakeHttpTransport(url, impl.options.TimeoutSeconds);
  impl.linkCode = impl.options.LinkCode;
  impl.LoadPendingFromDisk();
  impl.drain = scheduler.EveryUpdate([impl = _impl.get()](double) { impl->Drain(); });
  if (impl.onWorker) impl.worker = std::thread([impl = _impl.get()] { impl->Run(); });
}

RemoteBackend::~RemoteBackend() {
  {
    std::lock_guard lock(_impl->mutex);
    _impl->stopping = true;
  }
  _impl->wake.notify_all();
  // What is queued (the save made on the way out) is still sent; an undelivered save stays on disk.
  if (_impl->worker.joinable()) _impl->worker.join();
  _impl->drain.Dispose();
}

bool RemoteBackend::Ok() const { return _impl->ok; }
const std::string& RemoteBackend::Error() const { return _impl->error; }
// True once a send has failed for a passing reason or a kept save was loaded. It is not yet true
// during the first attempt of a new save.
bool RemoteBackend::HasPendingSave() const { return _impl->hasPending; }

void RemoteBackend::LoginWithCustomId(const std::string& customId, std::function<void(const LoginResult&)> onSuccess,
                                      BackendErrorCallback onError) {
  auto* impl = _impl.get();
  impl->Start<LoginResult>(std::move(onSuccess), std::move(onError), [impl, customId](Impl::Then<LoginResult> then) {
    // Remembered for PlayerCall, which needs it to renew an expired ticket, and for
    // JoinWithLinkCode.
    impl->customId = customId;
    impl->Login([impl, then = std::move(then)](BackendResult<LoginResult> result) {
      // Takes a parked save out of its wait. If it belongs to another player, RetryPending parks
      // it again.
      if (result.Ok() && impl->hasPending) impl->nextRetry = SteadyClock::now();
      then(std::move(result));
    });
  });
}

void RemoteBackend::GetCatalogItems(const std::string& catalogVersion,
                                    std::function<void(const std::vector<CatalogItem>&)> onSuccess,
                                    BackendErrorCallback onError) {
  using Items = std::vector<CatalogItem>;
  auto* impl = _impl.get();
  impl->Start<Items>(std::move(onSuccess), std::move(onError), [impl, catalogVersion](Impl::Then<Items> then) {
    // The name becomes part of the request path as it is, so anything but a plain name could
    // address something else.
    if (!IsPlainContentName(catalogVersion)) {
      return then(BackendResult<Items>::Failure(BackendErrorCode::InvalidRequest, "Catalogue version must be a plain name"));
    }
    impl->Patient("GET", "/v1/catalog/" + catalogVersion, "", [then](BackendResult<std::string> body) {
      then(body.Ok() ? wire::ReadCatalog(*body.Value) : BackendResult<Items>{std::nullopt, body.Error});
    });
  });
}

void RemoteBackend::GetRandomResultTables(const std::vector<std::string>& tableIds,
                                          std::function<void(const RandomResultTables&)> onSuccess,
                                          BackendErrorCallback onError) {
  auto* impl = _impl.get();
  impl->Start<RandomResultTables>(std::move(onSuccess), std::move(onError),
                                  [impl, tableIds](Impl::Then<RandomResultTables> then) {
    impl->Patient("POST", "/v1/random-tables", json{{"ids", tableIds}}.dump(), [then](BackendResult<std::string> body) {
      then(body.Ok() ? wire::ReadTables(*body.Value) : BackendResult<RandomResultTables>{std::nullopt, body.Error});
    });
  });
}

void RemoteBackend::GetTitleData(std::function<void(const TitleData&)> onSuccess, BackendErrorCallback onError) {
  auto* impl = _impl.get();
  impl->Start<TitleData>(std::move(onSuccess), std::move(onError), [impl](Impl::Then<TitleData> then) {
    impl->Patient("GET", "/v1/title-data", "", [then](BackendResult<std::string> body) {
      then(body.Ok() ? wire::ReadTitleData(*body.Value) : BackendResult<TitleData>{std::nullopt, body.Error});
    });
  });
}

void RemoteBackend::GetUserData(const std::string& playerId, std::function<void(const UserData&)> onSuccess,
                                BackendErrorCallback onError) {
  auto* impl = _impl.get();
  impl->Start<UserData>(std::move(onSuccess), std::move(onError), [impl, playerId](Impl::Then<UserData> then) {
    // Made whole before the read, which tells what the server holds now, not what the waiting save came from.
    if (impl->hasPending && impl->pendingPlayer == playerId && impl->pendingBase) impl->pending = impl->Ours();
    impl->ReadSave(playerId, [impl, playerId, then](BackendResult<RevisedSave> save) {
      if (!save.Ok()) return then({std::nullopt, save.Error});
      if (!impl->hasPending || impl->pendingPlayer != playerId) {
        if (impl->hasPending) {
          log::Warning("An undelivered save of another account is left in '" + impl->PendingFile().string() + "'");
        }
        return then(BackendResult<UserData>::Success(std::move(save.Value->Entries)));
      }
      // A save left undelivered by an earlier run is this device's newest: it goes first, and when another
      // device saved meanwhile this device plays on with its own while its player is asked which to keep.
      if (!impl->pendingBase) {
        // Left by a game that kept no revisions: what it would have made of the server's save.
        impl->pending = impl->Ours();
        if (impl->pending == save.Value->Entries) {
          impl->ForgetPending();
          return then(BackendResult<UserData>::Success(std::move(save.Value->Entries)));
        }
        if (!save.Value->Entries.empty()) {
          impl->SetConflict(std::make_shared<const SaveConflictSides>(SaveConflictSides{impl->pending, *save.Value}));
          return then(BackendResult<UserData>::Success(impl->pending));
        }
        impl->pendingBase = save.Value->Revision;
      }
      impl->SendPending([impl, playerId, then](BackendResult<BackendDone> sent) {
        if (impl->inConflict) return then(BackendResult<UserData>::Success(impl->Ours()));
        if (!sent.Ok() && IsPassing(sent.Error)) return then({std::nullopt, sent.Error});
        impl->ReadSave(playerId, [then](BackendResult<RevisedSave> save) {
          then(save.Ok() ? BackendResult<UserData>::Success(std::move(save.Value->Entries))
                         : BackendResult<UserData>{std::nullopt, save.Error});
        });
      });
    });
  });
}

void RemoteBackend::UpdateUserData(const std::string& playerId, const UserData& entries,
                                   std::function<void()> onSuccess, BackendErrorCallback onError) {
  auto* impl = _impl.get();
  impl->Start<BackendDone>(std::move(onSuccess), std::move(onError),
                           [impl, playerId, entries](Impl::Then<BackendDone> then) {
    if (playerId != impl->playerId) {
      return then(BackendResult<BackendDone>::Failure(BackendErrorCode::NotLoggedIn,
                                                      "Player " + playerId + " is not logged in"));
    }
    // Merged into what still waits, newer values first: one update carries everything not yet delivered.
    if (impl->pendingPlayer != playerId) impl->ForgetPending();
    impl->pendingPlayer = playerId;
    for (const auto& [key, value] : entries) impl->pending[key] = value;
    if (impl->inConflict) {
      // Kept with the rest of this device's save until its player has chosen.
      auto sides = std::make_shared<SaveConflictSides>(*impl->conflict);
      sides->ThisDevice = impl->Ours();
      impl->SetConflict(sides);
      impl->KeepPendingOnDisk();
      return then(BackendResult<BackendDone>{
          std::nullopt,
          {BackendErrorCode::SaveConflict, "Another device saved this game meanwhile; its player has not chosen yet",
           std::make_shared<const RevisedSave>(sides->OtherDevice)}});
    }
    impl->SendPending(std::move(then));
  });
}

std::shared_ptr<const SaveConflictSides> RemoteBackend::StandingSaveConflict() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->conflict;
}

void RemoteBackend::SettleSaveConflict(bool keepThisDevice, std::function<void()> onSuccess,
                                       BackendErrorCallback onError) {
  auto* impl = _impl.get();
  impl->Start<BackendDone>(std::move(onSuccess), std::move(onError), [impl, keepThisDevice](Impl::Then<BackendDone> then) {
    if (!impl->conflict) return then(BackendResult<BackendDone>::Success({}));
    const SaveConflictSides sides = *impl->conflict;
    impl->known = sides.OtherDevice.Entries;
    impl->revision = sides.OtherDevice.Revision;
    if (!keepThisDevice) {
      log::Info("The other device's save is kept; this device's is dropped");
      impl->ForgetPending();
      return then(BackendResult<BackendDone>::Success({}));
    }
    log::Info("This device's save goes over the other device's");
    impl->pending = sides.ThisDevice;  // whole, over the other's
    impl->pendingBase = sides.OtherDevice.Revision;
    impl->SetConflict(nullptr);
    impl->SendPending(std::move(then));
  });
}

void RemoteBackend::KeepDamagedEntry(const std::string& playerId, const std::string& key, const std::string& value,
                                     const std::string& reason, std::function<void()> onSuccess,
                                     BackendErrorCallback onError) {
  auto* impl = _impl.get();
  impl->Start<BackendDone>(std::move(onSuccess), std::move(onError),
                           [impl, playerId, key, value, reason](Impl::Then<BackendDone> then) {
    // Damaged values are the likeliest to hold bytes that are not valid UTF-8, and those would
    // make a plain dump throw.
    const std::string request = json{{"key", key}, {"value", value}, {"reason", reason}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
    impl->PlayerCall(playerId, "POST", "/v1/player/damaged", request, [then](BackendResult<std::string> body) {
      then(body.Ok() ? BackendResult<BackendDone>::Success({}) : BackendResult<BackendDone>{std::nullopt, body.Error});
    });
  });
}

void RemoteBackend::RequestLinkCode(std::function<void(const std::string&)> onSuccess, BackendErrorCallback onError) {
  auto* impl = _impl.get();
  impl->Start<std::string>(std::move(onSuccess), std::move(onError), [impl](Impl::Then<std::string> then) {
    // Passes whoever is logged in, so the player check always agrees; before the first login the
    // empty ticket is what refuses the call.
    impl->PlayerCall(impl->playerId, "POST", "/v1/player/link-code", "{}", [then](BackendResult<std::string> body) {
      if (!body.Ok()) return then(std::move(body));
      const json answer = json::parse(*body.Value, nullptr, false);
      then(answer.is_object() && answer.value("code", json()).is_string()
               ? BackendResult<std::string>::Success(answer["code"].get<std::string>())
               : BackendResult<std::string>::Failure(BackendErrorCode::ServiceUnavailable,
                                                     "The link code answer has no code"));
    });
  });
}

void RemoteBackend::JoinWithLinkCode(const std::string& code, std::function<void()> onSuccess,
                                     BackendErrorCallback onError) {
  auto* impl = _impl.get();
  impl->Start<BackendDone>(std::move(onSuccess), std::move(onError), [impl, code](Impl::Then<BackendDone> then) {
    // The link request ties the code to this device's custom id, so a login must have been tried
    // first to supply one.
    if (impl->customId.empty()) {
      return then(BackendResult<BackendDone>::Failure(BackendErrorCode::NotLoggedIn, "Not logged in yet"));
    }
    impl->linkCode = code;
    // The waiting code sends Login down its link branch. On success `playerId` is the linked
    // account's, and later calls that still name a different player are answered with NotLoggedIn.
    impl->Login([impl, then = std::move(then)](BackendResult<LoginResult> result) {
      impl->linkCode.clear();  // a refused code is not tried again at the next login
      then(result.Ok() ? BackendResult<BackendDone>::Success({}) : BackendResult<BackendDone>{std::nullopt, result.Error});
    });
  });
}

}  // namespace plumbelle
