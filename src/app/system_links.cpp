/*
 * Opens a link only if it passes the web and mail test or lies in the allowed folder. An accepted
 * link is remembered and logged before the mode decides whether SDL launches it, so log-only runs
 * and failed launches list it too.
 */
#include "app/system_links.h"

#include <SDL.h>

#include "engine/log/log.h"

namespace plumbelle {

bool SystemUrlOpener::IsLocalPage(const std::string& url) const {
  constexpr std::string_view kScheme = "file://";
  if (_localPages.empty() || url.rfind(kScheme, 0) != 0 || url.size() > 2048) return false;
  std::error_code ec;
  const auto folder = std::filesystem::canonical(_localPages, ec);
  if (ec) return false;
  // Canonical paths have symbolic links and ".." resolved and must exist, so with the folder
  // /game/pages the page /game/pages/../a.html becomes /game/a.html, whose relative path starts
  // with ".." and is refused.
  const auto page = std::filesystem::canonical(std::filesystem::path(url.substr(kScheme.size())), ec);
  if (ec || page.extension() != ".html" || !std::filesystem::is_regular_file(page, ec)) return false;
  const auto inside = page.lexically_relative(folder);
  return !inside.empty() && *inside.begin() != "..";
}

bool SystemUrlOpener::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url) && !IsLocalPage(url)) {
    log::Warning("Refused to open a URL that is not a plain http(s) or mailto link: " + url.substr(0, 200));
    return false;
  }
  _opened.push_back(url);
  log::Info("Open URL: " + url);
  if (_mode == Mode::LogOnly) return true;
  if (SDL_OpenURL(url.c_str()) != 0) {
    log::Error(std::string("Cannot open ") + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace plumbelle
