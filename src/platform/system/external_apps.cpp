// URL checks and the in-process clipboard.
#include "platform/system/external_apps.h"

#include "engine/log/log.h"

namespace plumbelle {

namespace {

// Only `text` is folded to lower case, and only A-Z, so `prefix` must be given in lower case.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsOpenableUrl(const std::string& url) {
  if (url.size() > 2048) return false;
  const bool web = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
  const bool mail = StartsWithNoCase(url, "mailto:");
  if (!web && !mail) return false;
  const std::size_t schemeLength = StartsWithNoCase(url, "https://") ? 8 : 7;  // "http://" and "mailto:" are 7
  if (url.size() == schemeLength) return false;
  // Read as unsigned, bytes of UTF-8 text from 0x80 up do not turn negative and fail the <= 0x20
  // test.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

void MemoryClipboard::SetText(const std::string& text) {
  _text = text;
  // Only the length is logged, which keeps the copied text out of the log.
  log::Info("Copied to the clipboard (" + std::to_string(text.size()) + " bytes)");
}

}  // namespace plumbelle
