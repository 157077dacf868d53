// Handing the player to the system: links and mail open through SDL_OpenURL (the browser, the mail app; on
// the web a new tab), and the clipboard is the system's through SDL (system_links_native.cpp) or the page's
// (system_links_web.cpp). Headless runs only log and remember the links and keep the clipboard in memory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/external_apps.h"

namespace plumbelle {

class SystemUrlOpener final : public IUrlOpener {
 public:
  enum class Mode { LogOnly, LaunchApps };
  explicit SystemUrlOpener(Mode mode) : _mode(mode) {}
  // Refuses anything but plain http(s) and mailto links (IsOpenableUrl) and the pages of the allowed folder.
  bool OpenUrl(const std::string& url) override;
  // file:// URLs of HTML pages inside `folder` (the game's own pages) are opened too; nothing else local.
  void AllowLocalPagesIn(std::filesystem::path folder) { _localPages = std::move(folder); }
  const std::vector<std::string>& Opened() const { return _opened; }

 private:
  bool IsLocalPage(const std::string& url) const;

  Mode _mode;
  std::vector<std::string> _opened;
  std::filesystem::path _localPages;
};

class SystemClipboard final : public IClipboard {
 public:
  // `useSystem` false: an in-process clipboard (headless runs, which have no video subsystem).
  explicit SystemClipboard(bool useSystem) : _useSystem(useSystem) {}
  void SetText(const std::string& text) override;
  std::string GetText() const override;

 private:
  bool _useSystem;
  MemoryClipboard _memory;
};

}  // namespace plumbelle
