// The browser's transport: each request goes through the page's fetch() (web/backend_fetch_library.js) and
// its answer comes back on the main thread through plumbelle_web_fetch_done.
#include <emscripten/emscripten.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/backend/http_client.h"

extern "C" {
// From web/backend_fetch_library.js.
void plumbelle_fetch_start(int id, const char* method, const char* url, const char* headersJson, const char* body,
                           int timeoutMs);
void plumbelle_fetch_take(int id, char* buffer, int size);
}

namespace plumbelle {
namespace {

struct Waiting {
  std::weak_ptr<bool> alive;  // the transport that asked; an answer after it is gone is dropped
  std::function<void(HttpReply)> onReply;
};

std::map<int, Waiting>& WaitingFetches() {
  static std::map<int, Waiting> waiting;
  return waiting;
}

struct Timer {
  std::weak_ptr<bool> alive;
  std::function<void()> then;
};

void TimerFired(void* raw) {
  std::unique_ptr<Timer> timer(static_cast<Timer*>(raw));
  if (!timer->alive.expired()) timer->then();
}

class FetchTransport final : public HttpTransport {
 public:
  FetchTransport(const HttpUrl& url, int timeoutSeconds) : _timeoutMs(timeoutSeconds * 1000) {
    const bool ipv6 = url.Host.find(':') != std::string::npos;
    _origin = std::string(url.Tls ? "https://" : "http://") + (ipv6 ? "[" + url.Host + "]" : url.Host) + ":" +
              url.Port + url.PathPrefix;
  }

  void Send(HttpRequest request, std::function<void(HttpReply)> onReply) override {
    static int lastId = 0;
    const int id = ++lastId;
    WaitingFetches()[id] = {_alive, std::move(onReply)};
    nlohmann::json headers = nlohmann::json::array();
    for (const auto& [name, value] : request.Headers) headers.push_back({name, value});
    if (!request.Body.empty()) headers.push_back({"Content-Type", "application/json"});
    const std::string url = _origin + request.Path;
    plumbelle_fetch_start(id, request.Method.c_str(), url.c_str(), headers.dump().c_str(),
                          request.Body.empty() ? nullptr : request.Body.c_str(), _timeoutMs);
  }

  void After(double seconds, std::function<void()> then) override {
    emscripten_async_call(TimerFired, new Timer{_alive, std::move(then)}, static_cast<int>(seconds * 1000));
  }

 private:
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  std::string _origin;
  int _timeoutMs;
};

}  // namespace

std::unique_ptr<HttpTransport> MakeHttpTransport(const HttpUrl& url, int timeoutSeconds) {
  return std::make_unique<FetchTransport>(url, timeoutSeconds);
}

bool HttpTransportBlocks() { return false; }

}  // namespace plumbelle

// fetch() is over: `status` 0 means no answer, and the text is then why. The text (`length` bytes of UTF-8)
// is taken from the page's side.
extern "C" EMSCRIPTEN_KEEPALIVE void plumbelle_web_fetch_done(int id, int status, int length) {
  auto& waiting = plumbelle::WaitingFetches();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  plumbelle_fetch_take(id, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  auto it = waiting.find(id);
  if (it == waiting.end()) return;
  auto entry = std::move(it->second);
  waiting.erase(it);
  if (entry.alive.expired()) return;
  plumbelle::HttpReply reply;
  reply.Status = status;
  (status == 0 ? reply.Error : reply.Body) = std::move(text);
  entry.onReply(std::move(reply));
}
