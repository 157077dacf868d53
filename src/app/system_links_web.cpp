// The page's clipboard (SDL's in the browser is its own, not the page's). The page answers a read only later
// and with the player's leave, so what the game copied is also kept here and read back from here.
#include "app/system_links.h"

#include <emscripten/emscripten.h>

namespace plumbelle {

void SystemClipboard::SetText(const std::string& text) {
  _memory.SetText(text);
  if (!_useSystem) return;
  // The tap that asked is still the player's own gesture for the browser, which lets a page write then.
  EM_ASM({
    var text = UTF8ToString($0);
    function byHand() {
      var area = document.createElement('textarea');
      area.value = text;
      area.setAttribute('readonly', '');
      area.style.position = 'fixed';
      area.style.opacity = '0';
      document.body.appendChild(area);
      area.select();
      try { document.execCommand('copy'); } catch (error) { console.warn('Copying failed: ' + error); }
      area.remove();
      var canvas = document.getElementById('canvas');
      if (canvas) canvas.focus();
    }
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).catch(byHand);
    else byHand();
  }, text.c_str());
}

std::string SystemClipboard::GetText() const { return _memory.GetText(); }

}  // namespace plumbelle
