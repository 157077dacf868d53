// A small blocking HTTP/1.1 client for one server: keeps its connection open between calls, reconnects when
// the server dropped it, and speaks TLS (checked against the system's certificate authorities) for https.
// Used from the remote backend's worker thread; not in the browser build, which has fetch instead.
#pragma once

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
