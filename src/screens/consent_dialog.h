// The terms consent dialog of the first start: links to the terms of use and the privacy policy and an
// accept button. The answer is kept in the preference store, so the dialog shows once per installation.
#pragma once

#include <functional>
#include <string>

#include "screens/navigation_system.h"

namespace plumbelle {

class IPreferenceStore;
class IUrlOpener;

class ConsentDialog {
 public:
  static constexpr const char* kName = "ConsentDialog";
  static constexpr const char* kAcceptedKey = "terms_accepted";

  ConsentDialog(ui::Node& parent, NavigationSystem& navigation, IPreferenceStore& preferences, IUrlOpener* urls,
                std::string termsUrl, std::string privacyUrl);

  bool IsAccepted() const;
  // Shows the dialog; `onClosed` runs once it is accepted and gone.
  void Show(std::function<void()> onClosed);
  ScreenPresenter& Presenter() { return *_presenter; }

 private:
  void Accept();

  NavigationSystem& _navigation;
  IPreferenceStore& _preferences;
  IUrlOpener* _urls;
  std::string _termsUrl;
  std::string _privacyUrl;
  ScreenPresenter* _presenter;
  std::function<void()> _onClosed;
};

}  // namespace plumbelle
