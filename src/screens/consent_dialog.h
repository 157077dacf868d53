// The terms consent dialog of the first start: a text whose links open the terms of use and the privacy policy,
// and an accept button. The answer is kept in the preference store, so the dialog shows once per installation.
#pragma once

#include <functional>
#include <string>

#include "screens/navigation_system.h"

namespace plumbelle {

namespace gfx {
class Graphics;
}
class IPreferenceStore;
class IUrlOpener;

class ConsentDialog {
 public:
  static constexpr const char* kName = "ConsentDialog";
  static constexpr const char* kAcceptedKey = "terms_accepted";

  // `graphics` lays the text out as it is drawn, so its links are found under the finger.
  ConsentDialog(ui::Node& parent, NavigationSystem& navigation, IPreferenceStore& preferences, IUrlOpener* urls,
                gfx::Graphics& graphics, std::string termsUrl, std::string privacyUrl);

  bool IsAccepted() const;
  // Shows the dialog; `onClosed` runs once it is accepted and gone.
  void Show(std::function<void()> onClosed);
  ScreenPresenter& Presenter() { return *_presenter; }

 private:
  void Accept();

  NavigationSystem& _navigation;
  IPreferenceStore& _preferences;
  ScreenPresenter* _presenter;
  std::function<void()> _onClosed;
};

}  // namespace plumbelle
