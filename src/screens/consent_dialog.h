// The terms consent dialog of the first start: a text whose links open the terms of use and the privacy policy,
// and an accept button. The answer is kept in the preference store, so the dialog shows once per installation.
// It registers with the loading scene's opener under screen::Consent.
#pragma once

#include <functional>
#include <string>

#include "engine/rx/subscription.h"
#include "screens/terms_text_behavior.h"
#include "screens/popup_screen.h"
#include "screens/screen_key.h"

namespace plumbelle {

namespace screen {
struct Consent { static constexpr const char* kName = "terms consent"; using Payload = NoPayload; };
}  // namespace screen

namespace gfx {
class Graphics;
}
class IPreferenceStore;
class IUrlOpener;
class ScreenOpener;

class ConsentDialog {
 public:
  static constexpr const char* kName = "ConsentDialog";
  static constexpr const char* kAcceptedKey = "terms_accepted";

  // `graphics` lays the text out as it is drawn, so its links are found under the finger.
  ConsentDialog(ui::Node& parent, ScreenOpener& opener, IPreferenceStore& preferences, IUrlOpener* urls,
                gfx::Graphics& graphics, TermsTextBehavior::Address termsUrl, TermsTextBehavior::Address privacyUrl);

  bool IsAccepted() const;
  // Shows the dialog; `onClosed` runs once it is accepted and gone.
  void Show(std::function<void()> onClosed);
  ScreenPresenter& Presenter() { return _popup.Presenter(); }

 private:
  void Accept();

  ScreenOpener& _opener;
  IPreferenceStore& _preferences;
  PopupScreen _popup;
  std::function<void()> _onClosed;
  rx::Subscription _registration;
};

}  // namespace plumbelle
