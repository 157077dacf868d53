// TermsTextBehavior: the legal links inside a text (the consent dialog's). A tap on the link "privacy" opens
// the privacy policy, a tap on any other link the terms of use; the link under the finger turns blue while it
// is pressed, and takes its own colour back when the finger lifts or slides off it.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/node.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"

namespace plumbelle {

namespace gfx {
class Graphics;
}
class IUrlOpener;

class TermsTextBehavior final : public ui::Component, public ui::PointerHandler {
 public:
  static constexpr const char* kPrivacyLink = "privacy";
  static constexpr Color kPressedColor = Color::Hex(0x2F6FD0);

  // `graphics` lays the text out as it is drawn, so a finger finds the words where the player sees them.
  // The addresses are asked at each tap (they come with the content).
  using Address = std::function<std::string()>;
  TermsTextBehavior(gfx::Graphics& graphics, IUrlOpener* urls, Address termsUrl, Address privacyUrl);
  // Adds the behaviour to `text`, which from then on takes the finger.
  static TermsTextBehavior& AttachTo(ui::Text& text, gfx::Graphics& graphics, IUrlOpener* urls, Address termsUrl,
                                     Address privacyUrl);

  bool AcceptsPointer() const override { return IsActiveAndEnabled(); }
  void OnPointerDown(const ui::PointerEvent& e) override;
  void OnPointerUp(const ui::PointerEvent&) override { Release(); }
  void OnPointerCancel(const ui::PointerEvent&) override { Release(); }
  void OnDrag(const ui::PointerEvent& e) override;
  void OnPointerClick(const ui::PointerEvent& e) override;

  // The link pressed now (-1: none).
  int PressedLink() const { return _pressed; }

 private:
  ui::Text* TextNode() const { return dynamic_cast<ui::Text*>(&GetNode()); }
  int LinkUnder(Vec2 canvasPoint) const;
  void Release();

  gfx::Graphics& _graphics;
  IUrlOpener* _urls;
  Address _termsUrl;
  Address _privacyUrl;
  int _pressed = -1;
  Color _normalColor;
};

}  // namespace plumbelle
