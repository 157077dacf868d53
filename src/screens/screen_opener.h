// ScreenOpener: the scene's screens by key (see screen_key.h). The code that builds a screen registers its
// presenter under the screen's key and gets the payload typed; whoever opens the screen hands the payload in,
// checked by the compiler. A registration ends with the handle it returns. A second registration under a key
// stands in front of the first until it ends (a scene part bringing its own version of a screen).
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/rx/subscription.h"
#include "screens/screen_key.h"
#include "screens/screen_presenter.h"

namespace plumbelle {

class NavigationSystem;

struct OpenOptions {
  bool setAsLastSibling = true;  // drawn above the screens already open
  bool delayed = false;          // waits until no screen is open
  std::function<void()> onDone = nullptr;  // runs when the screen is closed
};

class ScreenOpener {
 public:
  ScreenOpener();
  ScreenOpener(const ScreenOpener&) = delete;
  ScreenOpener& operator=(const ScreenOpener&) = delete;

  void SetNavigation(NavigationSystem* navigation) { _navigation = navigation; }
  NavigationSystem* Navigation() const { return _navigation; }

  // `onShow` runs with the payload each time the screen is opened under this key, before it comes in.
  template <ScreenKey Key>
  rx::Subscription Register(ScreenPresenter& presenter,
                            std::function<void(const typename Key::Payload&)> onShow = nullptr) {
    return Add(typeid(Key), presenter, [onShow = std::move(onShow)](const std::any& data) {
      if (!onShow) return;
      if (const auto* payload = std::any_cast<typename Key::Payload>(&data)) onShow(*payload);
    });
  }

  // False when the scene has no such screen (logged) or no navigation is set.
  template <ScreenKey Key>
  bool Open(typename Key::Payload payload = {}, OpenOptions options = {}) {
    return OpenPresenter(Find<Key>(), Key::kName, std::any(std::move(payload)), std::move(options));
  }

  template <ScreenKey Key>
  void Close(std::function<void()> onDone = nullptr) {
    ClosePresenter(Find<Key>(), std::move(onDone));
  }

  // The presenter registered last under the key, or null.
  template <ScreenKey Key>
  ScreenPresenter* Find() const {
    return Find(typeid(Key));
  }

  // Forgets every registration (the scene is going away).
  void Clear();

 protected:
  bool OpenPresenter(ScreenPresenter* presenter, const char* name, std::any payload, OpenOptions options);
  void ClosePresenter(ScreenPresenter* presenter, std::function<void()> onDone);

 private:
  struct Entry {
    std::uint64_t id;
    std::weak_ptr<ScreenPresenter> presenter;
    std::function<void(const std::any&)> onShow;
  };
  struct Registry {
    std::unordered_map<std::type_index, std::vector<Entry>> screens;
    std::uint64_t nextId = 0;
    const Entry* Top(std::type_index key) const;
  };

  rx::Subscription Add(std::type_index key, ScreenPresenter& presenter, std::function<void(const std::any&)> onShow);
  ScreenPresenter* Find(std::type_index key) const;

  NavigationSystem* _navigation = nullptr;
  // Shared with the registration handles, which may outlive the opener.
  std::shared_ptr<Registry> _registry;
};

}  // namespace plumbelle
