/*
 * Builds the popup that asks the player to accept the terms and records the answer as an integer
 * preference. Show stores the caller's callback and passes the presenter to navigation; Accept
 * writes the preference and asks the presenter to close. The callback runs from the hide event,
 * not from Accept, so being called back does not prove acceptance: IsAccepted does.
 */
#include "screens/consent_dialog.h"

#include "data/preference_store.h"
#include "engine/log/log.h"
#include "screens/terms_text_behavior.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

ConsentDialog::ConsentDialog(ui::Node& parent, NavigationSystem& navigation, IPreferenceStore& preferences,
                             IUrlOpener* urls, gfx::Graphics& graphics, std::string termsUrl, std::string privacyUrl)
    : _navigation(navigation), _preferences(preferences) {
  auto parts = MakePopup(parent, kName, {920, 980}, "Welcome!");
  auto* picture = parts.panel->AddChild<ui::Image>("Picture");
  picture->Place(ui::Anchor::Top, {0, 150}, {220, 220});
  picture->SetSprite("icons/heart").SetPreserveAspect(true);
  auto& body = MakeLabel(*parts.panel, "Text", "", font::Body, palette::Ink, gfx::FontWeight::Medium);
  body.SetTextWithLinks(std::string("Before you start baking, please read and accept our <link=\"terms\">Terms of "
                                    "Use</link> and our <link=\"") +
                        TermsTextBehavior::kPrivacyLink + "\">Privacy Policy</link>.");
  body.SetLinkColor(palette::Link).SetWrap(true);
  body.Place(ui::Anchor::Top, {0, 400}, {800, 260});
  TermsTextBehavior::AttachTo(body, graphics, urls, std::move(termsUrl), std::move(privacyUrl));
  auto& accept = MakeButton(*parts.panel, "Accept", "Accept", palette::Confirm, palette::ConfirmDark);
  accept.Place(ui::Anchor::Bottom, {0, -60}, {440, 140});
  accept.OnClick().AddListener([this] { Accept(); });

  _presenter = &PresenterOf(*parts.root);
  _presenter->InstallPopupTransitions();
  _presenter->AddOnHide([this] {
    // The member is emptied before the call, so the callback runs once per Show and may itself
    // call Show with a new one.
    if (auto done = std::exchange(_onClosed, nullptr)) done();
  });
}

// An absent key reads as 0, which counts as not accepted.
bool ConsentDialog::IsAccepted() const { return _preferences.GetInt(kAcceptedKey, 0) == 1; }

void ConsentDialog::Show(std::function<void()> onClosed) {
  _onClosed = std::move(onClosed);
  _navigation.Show(*_presenter);
}

void ConsentDialog::Accept() {
  _preferences.SetInt(kAcceptedKey, 1);
  // A failed save is only logged; the popup still closes.
  if (!_preferences.Save()) log::Error("The terms answer could not be written to the preferences");
  if (_presenter->OnClose) _presenter->OnClose();
}

}  // namespace plumbelle
