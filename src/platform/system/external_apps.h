// Handing the player over to other apps: the browser (privacy and terms pages), the mail client (feedback)
// and the clipboard, as the game sees them, with the URL check every opener applies. The system's opener and
// clipboard are in app/system_links.
#pragma once

#include <string>

namespace plumbelle {

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  // Opens an http(s) or mailto URL in the player's app for it; false when refused or it could not start.
  virtual bool OpenUrl(const std::string& url) = 0;
};

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string GetText() const = 0;
};

// Only http://, https:// and mailto: URLs without spaces or control characters, at most 2048 bytes.
bool IsOpenableUrl(const std::string& url);

// "mailto:<address>?subject=…&body=…" with subject and body percent-encoded.
std::string MailtoUrl(const std::string& address, const std::string& subject, const std::string& body);

// A clipboard inside the process (the SDL layer offers the system one).
class MemoryClipboard final : public IClipboard {
 public:
  void SetText(const std::string& text) override;
  std::string GetText() const override { return _text; }

 private:
  std::string _text;
};

}  // namespace plumbelle
