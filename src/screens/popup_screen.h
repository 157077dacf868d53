// PopupScreen: what every popup of the game shares, written once. It builds the dimmed backdrop and the panel
// (see style::MakePopup), puts the screen presenter on the root with the popup's coming-in and going-out
// transitions, and closes the popup the way it was opened, so whoever opened it hears of it. A popup adds its
// own content to Panel() and, if it wants them, a closing button and a backdrop that closes on a tap.
#pragma once

#include <functional>
#include <string>

#include "engine/gfx/color.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "screens/screen_presenter.h"

namespace plumbelle {

class PopupScreen {
 public:
  struct Look {
    Vec2 panelSize;
    std::string title = {};    // none: no title line
    bool transitions = true;   // false: the popup appears and goes at once
  };

  PopupScreen(ui::Node& parent, const std::string& name, Look look);
  PopupScreen(const PopupScreen&) = delete;
  PopupScreen& operator=(const PopupScreen&) = delete;

  ui::Image& Root() const { return *_root; }
  ui::Image& Panel() const { return *_panel; }
  ui::Text* Title() const { return _title; }
  ScreenPresenter& Presenter() const { return *_presenter; }

  // Closes the popup if it is open.
  void Close() const;
  // A pill button at the bottom of the panel that closes the popup, then runs `afterClose`.
  ui::Button& AddCloseButton(const std::string& name, const std::string& caption, Color color, Color dark,
                             Vec2 size, std::function<void()> afterClose = nullptr);
  // A tap on the dimmed backdrop (not on the panel) closes the popup.
  void CloseOnBackdropTap();

 private:
  ui::Image* _root;
  ui::Image* _panel;
  ui::Text* _title;
  ScreenPresenter* _presenter;
};

}  // namespace plumbelle
