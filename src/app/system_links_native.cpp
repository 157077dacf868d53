// The system clipboard through SDL.
#include "app/system_links.h"

#include <SDL.h>

namespace plumbelle {

void SystemClipboard::SetText(const std::string& text) {
  // SDL's clipboard needs the video subsystem; without it, or when SDL reports an error, the text
  // goes to memory.
  if (_useSystem && SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0) return;
  _memory.SetText(text);
}

std::string SystemClipboard::GetText() const {
  if (_useSystem && SDL_WasInit(SDL_INIT_VIDEO)) {
    char* text = SDL_GetClipboardText();
    // Copied before SDL's buffer is freed; null reads as empty text.
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
  }
  return _memory.GetText();
}

}  // namespace plumbelle
