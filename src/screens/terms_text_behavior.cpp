/*
 * Makes the links inside a text node tappable: a press tints the link it hits, lifting or sliding
 * off restores the colour, and a click opens the matching address. Press, drag and click each look
 * the link up through LinkUnder, while _pressed and _normalColor carry the tint until Release.
 */
#include "screens/terms_text_behavior.h"

#include "engine/log/log.h"
#include "data/outside_apps.h"

namespace plumbelle {

TermsTextBehavior::TermsTextBehavior(gfx::Graphics& graphics, IUrlOpener* urls, Address termsUrl, Address privacyUrl)
    : _graphics(graphics), _urls(urls), _termsUrl(std::move(termsUrl)), _privacyUrl(std::move(privacyUrl)) {}

TermsTextBehavior& TermsTextBehavior::AttachTo(ui::Text& text, gfx::Graphics& graphics, IUrlOpener* urls,
                                               Address termsUrl, Address privacyUrl) {
  text.SetRaycastTarget(true);
  return *text.AddComponent<TermsTextBehavior>(graphics, urls, std::move(termsUrl), std::move(privacyUrl));
}

// A negative result means no link, also when the node is not a text.
int TermsTextBehavior::LinkUnder(Vec2 canvasPoint) const {
  const ui::Text* text = TextNode();
  return text ? text->LinkAt(_graphics, text->CanvasToLocal(canvasPoint)) : -1;
}

void TermsTextBehavior::OnPointerDown(const ui::PointerEvent& e) {
  // Restores a link still tinted from an earlier press before its saved colour is overwritten.
  Release();
  _pressed = LinkUnder(e.position);
  if (_pressed < 0) return;
  _normalColor = TextNode()->LinkColor(static_cast<std::size_t>(_pressed));
  TextNode()->SetLinkColor(static_cast<std::size_t>(_pressed), kPressedColor);
}

void TermsTextBehavior::OnDrag(const ui::PointerEvent& e) {
  // Sliding back does not tint the link again; that takes a new press.
  if (_pressed >= 0 && LinkUnder(e.position) != _pressed) Release();
}

void TermsTextBehavior::Release() {
  if (_pressed < 0) return;
  TextNode()->SetLinkColor(static_cast<std::size_t>(_pressed), _normalColor);
  _pressed = -1;
}

void TermsTextBehavior::OnPointerClick(const ui::PointerEvent& e) {
  // Looked up afresh, since a release may already have reset _pressed.
  const int link = LinkUnder(e.position);
  if (link < 0) return;
  const Address& address =
      TextNode()->Links()[static_cast<std::size_t>(link)].id == kPrivacyLink ? _privacyUrl : _termsUrl;
  const std::string url = address ? address() : std::string();
  if (!_urls || !_urls->OpenUrl(url)) log::Warning("Could not open " + url);
}

}  // namespace plumbelle
