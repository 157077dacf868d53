// HttpClient on Boost.Beast (Boost.Asio's OpenSSL streams for https), and the native transport over it.
#include "platform/backend/http_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <optional>
#include <thread>

namespace plumbelle {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Sends HTTP requests over one kept connection, plain or TLS, and blocks the caller until each is
// answered or has failed. Send builds the request, connects if nothing is open and hands the open
// stream to Exchange, which closes the connection on failure so that the next attempt starts
// afresh. Network failures come back as a reply with Status 0 and a text in Error. Nothing here
// locks, so one client belongs to one thread at a time; BlockingTransport wraps it for callers of
// HttpTransport.
struct HttpClient::Impl {
  HttpUrl url;
  int timeout;
  asio::io_context io;
  asio::ssl::context tls{asio::ssl::context::tls_client};
  // At most one of the two streams is set, chosen by url.Tls, and both empty means not connected.
  // They are declared after `io` and `tls`, which they use, so that they are destroyed first.
  std::optional<beast::tcp_stream> plain;
  std::optional<beast::ssl_stream<beast::tcp_stream>> secure;

  Impl(HttpUrl u, int t) : url(std::move(u)), timeout(t) {
    tls.set_default_verify_paths();
    // Without this a client handshake would accept a certificate that no known authority signed.
    tls.set_verify_mode(asio::ssl::verify_peer);
  }
  bool Connected() const { return plain || secure; }
  beast::tcp_stream& Lowest() { return secure ? beast::get_lowest_layer(*secure) : *plain; }

  std::string Connect() {
    beast::error_code ec;
    tcp::resolver resolver(io);
    auto endpoints = resolver.resolve(url.Host, url.Port, ec);
    if (ec) return "Cannot find " + url.Host + ": " + ec.message();
    if (url.Tls) {
      secure.emplace(io, tls);
      beast::get_lowest_layer(*secure).expires_after(std::chrono::seconds(timeout));
      beast::get_lowest_layer(*secure).connect(endpoints, ec);
      if (!ec) {
        // The name travels in the first handshake message, so it has to be set before handshake();
        // a server with several sites picks its certificate by it.
        SSL_set_tlsext_host_name(secure->native_handle(), url.Host.c_str());
        // A valid chain proves only that some authority signed the certificate; this also ties it
        // to the host asked for.
        secure->set_verify_callback(asio::ssl::host_name_verification(url.Host));
        secure->handshake(asio::ssl::stream_base::client, ec);
      }
    } else {
      plain.emplace(io);
      plain->expires_after(std::chrono::seconds(timeout));
      plain->connect(endpoints, ec);
    }
    if (ec) {
      // A stream left set after a failed connect or handshake would make Connected() true on the
      // next call. Close() has its own error code, so `ec` still holds the cause.
      Close();
      return "Cannot connect to " + url.Host + ":" + url.Port + ": " + ec.message();
    }
    return {};
  }

  void Close() {
    beast::error_code ignored;
    if (plain) plain->socket().close(ignored);
    if (secure) beast::get_lowest_layer(*secure).socket().close(ignored);
    plain.reset();
    secure.reset();
  }

  template <class Stream>
  HttpReply Exchange(Stream& stream, http::request<http::string_body>& request) {
    HttpReply reply;
    beast::error_code ec;
    Lowest().expires_after(std::chrono::seconds(timeout));
    http::write(stream, request, ec);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // An answer over 16 MiB makes the read fail, so it is reported as Status 0 and not cut short.
    parser.body_limit(16 * 1024 * 1024);
    if (!ec) http::read(stream, buffer, parser, ec);
    if (ec) {
      reply.Error = "No answer from " + url.Host + ":" + url.Port + ": " + ec.message();
      Close();
      return reply;
    }
    reply.Status = static_cast<int>(parser.get().result_int());
    reply.Body = std::move(parser.get().body());
    for (const auto& field : parser.get()) reply.Headers.emplace_back(field.name_string(), field.value());
    // Close() destroys the object `stream` refers to, so nothing may use it from here on; the
    // reply already has its own copy of everything.
    if (!parser.get().keep_alive()) Close();
    return reply;
  }
};

HttpClient::HttpClient(HttpUrl url, int timeoutSeconds) : _impl(std::make_unique<Impl>(std::move(url), timeoutSeconds)) {}
// Defined here because Impl is complete only in this file.
HttpClient::~HttpClient() { _impl->Close(); }
void HttpClient::Disconnect() { _impl->Close(); }

HttpReply HttpClient::Send(const std::string& method, const std::string& path, const std::string& body,
                           const std::vector<std::pair<std::string, std::string>>& headers) {
  auto& impl = *_impl;
  http::request<http::string_body> request(http::string_to_verb(method), impl.url.PathPrefix + path, 11);
  request.set(http::field::host, impl.url.Host);
  request.set(http::field::user_agent, "Plumbelle");
  // set() replaces a field of the same name, so a caller's header wins over the two above, while
  // the content type below wins over the caller's.
  for (const auto& [name, value] : headers) request.set(name, value);
  if (!body.empty()) {
    request.set(http::field::content_type, "application/json");
    request.body() = body;
  }
  request.keep_alive(true);
  // Works out Content-Length from the body, so it must come after the body is set.
  request.prepare_payload();
  // A kept connection the server has closed meanwhile fails at once; one fresh attempt tells that apart from a
  // server that is really gone.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool reused = impl.Connected();
    if (!reused) {
      if (auto problem = impl.Connect(); !problem.empty()) return {0, {}, problem, {}};
    }
    HttpReply reply = impl.secure ? impl.Exchange(*impl.secure, request) : impl.Exchange(*impl.plain, request);
    // If a reused connection fails, Exchange has closed it, so the second pass connects anew and
    // its result is final. An HTTP error such as 404 has a non-zero Status and is returned without
    // another try.
    if (reply.Status != 0 || !reused) return reply;
  }
  return {0, {}, "No answer from " + impl.url.Host, {}};
}

namespace {

// The worker thread's transport: it blocks that thread, never the game's.
class BlockingTransport final : public HttpTransport {
 public:
  BlockingTransport(const HttpUrl& url, int timeoutSeconds) : _client(url, timeoutSeconds) {}
  void Send(HttpRequest request, std::function<void(HttpReply)> onReply) override {
    // The exchange is finished before the callback runs, so the callback may send again; such
    // calls nest on the same stack.
    onReply(_client.Send(request.Method, request.Path, request.Body, request.Headers));
  }
  void After(double seconds, std::function<void()> then) override {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    then();
  }

 private:
  HttpClient _client;
};

}  // namespace

std::unique_ptr<HttpTransport> MakeHttpTransport(const HttpUrl& url, int timeoutSeconds) {
  return std::make_unique<BlockingTransport>(url, timeoutSeconds);
}

bool HttpTransportBlocks() { return true; }

}  // namespace plumbelle
