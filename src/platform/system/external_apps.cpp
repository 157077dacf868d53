// URL checks, mailto building and the desktop launcher.
#include "platform/system/external_apps.h"

#include <cstdio>
#include <thread>

#include "engine/log/log.h"

#if !defined(__EMSCRIPTEN__) && !defined(__ANDROID__) && !defined(_WIN32)
#define PLUMBELLE_CAN_SPAWN 1
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace plumbelle {

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string PercentEncoded(const std::string& text, const std::string& keep = "") {
  std::string out;
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_' || c == '.' || c == '~' || keep.find(static_cast<char>(c)) != std::string::npos;
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      out += buffer;
    }
  }
  return out;
}

}  // namespace

bool IsOpenableUrl(const std::string& url) {
  if (url.size() > 2048) return false;
  const bool web = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
  const bool mail = StartsWithNoCase(url, "mailto:");
  if (!web && !mail) return false;
  const std::size_t schemeLength = StartsWithNoCase(url, "https://") ? 8 : 7;  // "http://" and "mailto:" are 7
  if (url.size() == schemeLength) return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

std::string MailtoUrl(const std::string& address, const std::string& subject, const std::string& body) {
  return "mailto:" + PercentEncoded(address, "@") + "?subject=" + PercentEncoded(subject) +
         "&body=" + PercentEncoded(body);
}

bool DesktopUrlOpener::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    log::Warning("Refused to open a URL that is not a plain http(s) or mailto link: " + url.substr(0, 200));
    return false;
  }
  _opened.push_back(url);
  log::Info("Open URL: " + url);
  if (_mode == Mode::LogOnly) return true;
#if defined(PLUMBELLE_CAN_SPAWN)
  // An argument vector, never a shell line: the URL is one argument and nothing in it is interpreted.
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int error = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (error != 0) {
    log::Error("Cannot start xdg-open to open " + url);
    return false;
  }
  // xdg-open ends quickly once it has handed the URL over; reap it without holding up the frame loop.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
#else
  return true;
#endif
}

void MemoryClipboard::SetText(const std::string& text) {
  _text = text;
  log::Info("Copied to the clipboard (" + std::to_string(text.size()) + " bytes)");
}

}  // namespace plumbelle
