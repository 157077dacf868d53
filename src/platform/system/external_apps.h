// The URL check every opener of other apps applies, and a clipboard inside the process. The system's opener
// and clipboard are in app/system_links.
#pragma once

#include <string>

#include "data/outside_apps.h"

namespace plumbelle {

// Only http://, https:// and mailto: URLs without spaces or control characters, at most 2048 bytes.
bool IsOpenableUrl(const std::string& url);

// A clipboard inside the process (the SDL layer offers the system one).
class MemoryClipboard final : public IClipboard {
 public:
  void SetText(const std::string& text) override;
  std::string GetText() const override { return _text; }

 private:
  std::string _text;
};

}  // namespace plumbelle
