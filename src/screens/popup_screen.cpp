/*
 * Wraps the nodes made by style::MakePopup and sends both ways of closing, the button and the
 * backdrop tap, through the presenter's OnClose, which NavigationSystem sets when it stacks the
 * screen.
 */
#include "screens/popup_screen.h"

#include "screens/click_listener.h"
#include "screens/ui_style.h"

namespace plumbelle {

PopupScreen::PopupScreen(ui::Node& parent, const std::string& name, Look look) {
  const style::PopupParts parts = style::MakePopup(parent, name, look.panelSize, look.title);
  _root = parts.root;
  _panel = parts.panel;
  _title = parts.title;
  _presenter = &PresenterOf(*_root);
  if (look.transitions) _presenter->InstallPopupTransitions();
}

void PopupScreen::Close() const {
  if (_presenter->OnClose) _presenter->OnClose();
}

ui::Button& PopupScreen::AddCloseButton(const std::string& name, const std::string& caption, Color color, Color dark,
                                        Vec2 size, std::function<void()> afterClose) {
  auto& button = style::MakeButton(*_panel, name, caption, color, dark);
  button.Place(ui::Anchor::Bottom, {0, -50}, size);
  // The listener keeps `this`, so the popup object must stay at its address while the button
  // lives; that fits its deleted copy operations.
  button.OnClick().AddListener([this, afterClose = std::move(afterClose)] {
    Close();
    if (afterClose) afterClose();
  });
  return button;
}

void PopupScreen::CloseOnBackdropTap() {
  _root->AddComponent<BackdropTap>([this] { Close(); });
}

}  // namespace plumbelle
