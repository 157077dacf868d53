#include "app/system_links.h"

#include <SDL.h>

#include "engine/log/log.h"

namespace plumbelle {

bool SystemUrlOpener::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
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
