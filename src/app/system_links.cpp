/*
 * Passes links and clipboard text to SDL after checking the link's form and whether the system may
 * be used, with logging and an in-process clipboard for headless runs.
 */
#include "app/system_links.h"

#include <SDL.h>

#include "engine/log/log.h"

namespace plumbelle {

bool SystemUrlOpener::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    log::Warning("Refused to open a URL that is not a plain http(s) or mailto link: " + url.substr(0, 200));
    return false;
  }
  // Recorded before the launch, so Opened() also lists links that SDL then failed to open.
  _opened.push_back(url);
  log::Info("Open URL: " + url);
  if (_mode == Mode::LogOnly) return true;
  if (SDL_OpenURL(url.c_str()) != 0) {
    log::Error(std::string("Cannot open ") + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void SystemClipboard::SetText(const std::string& text) {
  if (_useSystem && SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0) return;
  _memory.SetText(text);
}

std::string SystemClipboard::GetText() const {
  if (_useSystem && SDL_WasInit(SDL_INIT_VIDEO)) {
    // SDL allocates this text for the caller, so it is copied and then released with SDL_free.
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
  }
  return _memory.GetText();
}

}  // namespace plumbelle
