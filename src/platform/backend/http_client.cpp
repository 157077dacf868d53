// The backend URL's rules (the transports: http_client_native.cpp, fetch_transport_web.cpp).
#include "platform/backend/http_client.h"

namespace plumbelle {

// Splits a backend URL by hand into TLS flag, host, port and path prefix, then decides whether
// plain http may be used for that host. After the scheme, `[::1]:8080/api/` gives host `::1`, port
// `8080` and prefix `/api`. Each refusal returns false with `error` set; `url` may be partly
// filled by then, so its fields count only after true.
bool ParseHttpUrl(const std::string& text, bool allowInsecure, HttpUrl& url, std::string& error) {
  std::string rest;
  if (text.rfind("https://", 0) == 0) {
    url.Tls = true;
    rest = text.substr(8);
  } else if (text.rfind("http://", 0) == 0) {
    url.Tls = false;
    rest = text.substr(7);
  } else {
    error = "The backend URL must start with http:// or https://";
    return false;
  }
  const auto slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  url.PathPrefix = slash == std::string::npos ? "" : rest.substr(slash);
  while (!url.PathPrefix.empty() && url.PathPrefix.back() == '/') url.PathPrefix.pop_back();
  std::string host = authority;
  std::string port = url.Tls ? "443" : "80";
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string::npos) {
      error = "The backend URL has an unclosed [IPv6 address]";
      return false;
    }
    // Host is kept without the brackets, so code that builds a URL from it again has to put them
    // back.
    host = authority.substr(1, close - 1);
    if (close + 1 < authority.size() && authority[close + 1] == ':') port = authority.substr(close + 2);
  } else if (const auto colon = authority.rfind(':'); colon != std::string::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  // A colon with nothing after it leaves the port empty and is refused; it does not fall back to
  // 443 or 80.
  if (host.empty() || port.empty() || port.find_first_not_of("0123456789") != std::string::npos) {
    error = "The backend URL needs a host and a numeric port";
    return false;
  }
  url.Host = host;
  url.Port = port;
  const bool loopback = host == "127.0.0.1" || host == "::1" || host == "localhost";
  if (!url.Tls && !loopback && !allowInsecure) {
    error = "Refusing plain http to " + host + ": use https, or --insecure to send saves unencrypted";
    return false;
  }
  return true;
}

}  // namespace plumbelle
