/*
 * Builds the addresses handed to the browser and the mail client, and turns review error codes
 * into names. Mail text goes through the percent encoder before it is joined into a URL, while a
 * legal page is either passed on as a web address or resolved to a file in the content folder. The
 * functions share no state.
 */
#include "data/outside_apps.h"

#include <cstdio>

namespace plumbelle {

namespace {

// Works byte by byte, so a space becomes "%20" and a two-byte UTF-8 character becomes two escapes.
// Characters listed in keep stay as they are.
std::string PercentEncoded(const std::string& text, const std::string& keep = "") {
  std::string out;
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_' || c == '.' || c == '~' || keep.find(static_cast<char>(c)) != std::string::npos;
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      // Room for "%", two digits and the terminator; this suffices because c is unsigned and
      // cannot exceed FF.
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      out += buffer;
    }
  }
  return out;
}

}  // namespace

std::string MailtoUrl(const std::string& address, const std::string& subject, const std::string& body) {
  return "mailto:" + PercentEncoded(address, "@") + "?subject=" + PercentEncoded(subject) +
         "&body=" + PercentEncoded(body);
}

const char* ReviewErrorName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    case ReviewErrorCode::NetworkError: return "NetworkError";
    case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
    case ReviewErrorCode::InternalError: return "InternalError";
  }
  return "Unknown";
}

std::string LegalPageUrl(const std::string& address, const std::filesystem::path& contentDir) {
  // rfind with position 0 can match at the start alone, which makes it a prefix test.
  const auto web = [&](const char* scheme) { return address.rfind(scheme, 0) == 0; };
  if (web("https://") || web("http://")) return address;
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(contentDir, ec);
  if (ec) folder = contentDir;
  return "file://" + (folder / address).lexically_normal().generic_string();
}

}  // namespace plumbelle
