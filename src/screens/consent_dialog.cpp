/*
 * Builds the terms popup once and shows it on request through the screen opener. Show stores a
 * callback and opens the screen, Accept records the answer and closes the popup, and the popup's
 * hide event then runs the callback. The constructor registers the presenter, which Show relies on
 * to open it by key.
 */
#include "screens/consent_dialog.h"

#include "core/i18n.h"
#include "data/preference_store.h"
#include "engine/log/log.h"
#include "screens/screen_opener.h"
#include "screens/terms_text_behavior.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

ConsentDialog::ConsentDialog(ui::Node& parent, ScreenOpener& opener, IPreferenceStore& preferences, IUrlOpener* urls,
                             gfx::Graphics& graphics, TermsTextBehavior::Address termsUrl,
                             TermsTextBehavior::Address privacyUrl)
    : _opener(opener),
      _preferences(preferences),
      _popup(parent, kName, {.panelSize = {920, 980}, .title = _("Welcome!")}) {
  ui::Image& panel = _popup.Panel();
  auto* picture = panel.AddChild<ui::Image>("Picture");
  picture->Place(ui::Anchor::Top, {0, 150}, {220, 220});
  picture->SetSprite("icons/heart").SetPreserveAspect(true);
  auto& body = MakeLabel(panel, "Text", "", font::Body, palette::Ink, gfx::FontWeight::Medium);
  // TRANSLATORS: keep both <link=...> tags and the {0} inside the second one; translate the words between them.
  body.SetTextWithLinks(i18n::Format(_("Before you start baking, please read and accept our <link=\"terms\">Terms of "
                                       "Use</link> and our <link=\"{0}\">Privacy Policy</link>."),
                                     TermsTextBehavior::kPrivacyLink));
  body.SetLinkColor(palette::Link).SetWrap(true);
  body.Place(ui::Anchor::Top, {0, 400}, {800, 260});
  TermsTextBehavior::AttachTo(body, graphics, urls, std::move(termsUrl), std::move(privacyUrl));
  auto& accept = MakeButton(panel, "Accept", _("Accept"), palette::Confirm, palette::ConfirmDark);
  accept.Place(ui::Anchor::Bottom, {0, -60}, {440, 140});
  // The lambdas here and below capture `this`, so the dialog must stay at its address for as long
  // as they can be called.
  accept.OnClick().AddListener([this] { Accept(); });

  Presenter().AddOnHide([this] {
    // The callback is taken out before it runs, so it runs once per Show, and it may itself call
    // Show without its new callback being wiped.
    if (auto done = std::exchange(_onClosed, nullptr)) done();
  });
  _registration = _opener.Register<screen::Consent>(Presenter());
}

// A missing key reads as 0, so a fresh installation counts as not accepted.
bool ConsentDialog::IsAccepted() const { return _preferences.GetInt(kAcceptedKey, 0) == 1; }

void ConsentDialog::Show(std::function<void()> onClosed) {
  _onClosed = std::move(onClosed);
  _opener.Open<screen::Consent>();
}

void ConsentDialog::Accept() {
  _preferences.SetInt(kAcceptedKey, 1);
  // A failed write is only logged: the popup closes all the same, and the next start may ask
  // again.
  if (!_preferences.Save()) log::Error("The terms answer could not be written to the preferences");
  _popup.Close();
}

}  // namespace plumbelle
