#include "screens/consent_dialog.h"

#include "data/preference_store.h"
#include "engine/log/log.h"
#include "platform/system/external_apps.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

ConsentDialog::ConsentDialog(ui::Node& parent, NavigationSystem& navigation, IPreferenceStore& preferences,
                             IUrlOpener* urls, std::string termsUrl, std::string privacyUrl)
    : _navigation(navigation),
      _preferences(preferences),
      _urls(urls),
      _termsUrl(std::move(termsUrl)),
      _privacyUrl(std::move(privacyUrl)) {
  auto parts = MakePopup(parent, kName, {920, 1080}, "Welcome!");
  auto* picture = parts.panel->AddChild<ui::Image>("Picture");
  picture->Place(ui::Anchor::Top, {0, 150}, {220, 220});
  picture->SetSprite("icons/heart").SetPreserveAspect(true);
  auto& body = MakeLabel(*parts.panel, "Text",
                         "Before you start baking, please read and accept our Terms of Use and Privacy Policy.",
                         font::Body, palette::Ink, gfx::FontWeight::Medium);
  body.Place(ui::Anchor::Top, {0, 400}, {800, 220});
  auto& terms = MakeButton(*parts.panel, "Terms", "Terms of Use", palette::Track, palette::Exp);
  terms.Place(ui::Anchor::Top, {-200, 650}, {360, 110});
  terms.FindByPathAs<ui::Text>("Label")->SetColor(palette::Title).SetFontSize(font::Small).SetShadow(Color::Clear());
  auto& privacy = MakeButton(*parts.panel, "Privacy", "Privacy Policy", palette::Track, palette::Exp);
  privacy.Place(ui::Anchor::Top, {200, 650}, {360, 110});
  privacy.FindByPathAs<ui::Text>("Label")->SetColor(palette::Title).SetFontSize(font::Small).SetShadow(Color::Clear());
  auto& accept = MakeButton(*parts.panel, "Accept", "Accept", palette::Confirm, palette::ConfirmDark);
  accept.Place(ui::Anchor::Bottom, {0, -60}, {440, 140});

  auto open = [this](const std::string& url) {
    if (!_urls || !_urls->OpenUrl(url)) log::Warning("Could not open " + url);
  };
  terms.OnClick().AddListener([open, this] { open(_termsUrl); });
  privacy.OnClick().AddListener([open, this] { open(_privacyUrl); });
  accept.OnClick().AddListener([this] { Accept(); });

  _presenter = &PresenterOf(*parts.root);
  _presenter->InstallPopupTransitions();
  _presenter->AddOnHide([this] {
    if (auto done = std::exchange(_onClosed, nullptr)) done();
  });
}

bool ConsentDialog::IsAccepted() const { return _preferences.GetInt(kAcceptedKey, 0) == 1; }

void ConsentDialog::Show(std::function<void()> onClosed) {
  _onClosed = std::move(onClosed);
  _navigation.Show(*_presenter);
}

void ConsentDialog::Accept() {
  _preferences.SetInt(kAcceptedKey, 1);
  if (!_preferences.Save()) log::Error("The terms answer could not be written to the preferences");
  if (_presenter->OnClose) _presenter->OnClose();
}

}  // namespace plumbelle
