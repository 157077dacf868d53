// HTTP to one backend server. Natively: a small blocking HTTP/1.1 client that keeps its connection open
// between calls, reconnects when the server dropped it, and speaks TLS (checked against the system's
// certificate authorities) for https. In the browser: the page's fetch(). The remote backend sees either
// through HttpTransport.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plumbelle {

struct HttpUrl {
  bool Tls = false;
  std::string Host;
  std::string Port;
  std::string PathPrefix;  // "" or "/something", no trailing slash
};

// Reads "http://HOST[:PORT][/PREFIX]" or "https://...". Plain http is refused for anything but a loopback
// host (127.0.0.1, ::1, localhost) unless `allowInsecure`: a save and its ticket must not cross a network
// in the clear.
bool ParseHttpUrl(const std::string& text, bool allowInsecure, HttpUrl& url, std::string& error);

struct HttpReply {
  int Status = 0;        // 0: no answer (Error says why)
  std::string Body;
  std::string Error;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Header(const std::string& name) const {
    for (const auto& [n, v] : Headers)
      if (n == name) return v;
    return {};
  }
};

struct HttpRequest {
  std::string Method;  // "GET", "POST", "OPTIONS"…
  std::string Path;    // below the URL's prefix ("/v1/login")
  std::string Body;    // JSON, or empty
  std::vector<std::pair<std::string, std::string>> Headers;
};

// One request at a time, in order. Natively Send and After block the calling (worker) thread and call back
// before they return; in the browser they return at once and call back later on the main thread.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual void Send(HttpRequest request, std::function<void(HttpReply)> onReply) = 0;
  // Calls `then` after `seconds`.
  virtual void After(double seconds, std::function<void()> then) = 0;
};

// The platform's transport to `url`: HttpClient on a native build, fetch() in the browser.
std::unique_ptr<HttpTransport> MakeHttpTransport(const HttpUrl& url, int timeoutSeconds);
// Whether the platform's transport blocks its caller until the answer (natively) or answers later (fetch()).
bool HttpTransportBlocks();

// Native builds only.
class HttpClient {
 public:
  HttpClient(HttpUrl url, int timeoutSeconds = 10);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // `method` "GET", "POST", "OPTIONS"…; `path` below the prefix ("/v1/login"); `headers` as name/value pairs.
  HttpReply Send(const std::string& method, const std::string& path, const std::string& body,
                 const std::vector<std::pair<std::string, std::string>>& headers = {});
  void Disconnect();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace plumbelle
