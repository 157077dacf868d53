/*
 * Keeps a list of registrations for each key and sends open and close requests to the navigation
 * system for the newest one whose presenter is still alive. Registering adds an entry and also
 * hooks a handler onto the presenter. That handler and the returned handle hold the registry
 * weakly, so both may run after the opener is gone. Opening needs a navigation system set first.
 */
#include "screens/screen_opener.h"

#include <algorithm>
#include <string>

#include "engine/log/log.h"
#include "screens/navigation_system.h"

namespace plumbelle {

ScreenOpener::ScreenOpener() : _registry(std::make_shared<Registry>()) {}

// Walks from the newest registration to the oldest and skips presenters that have died, so an
// earlier screen comes back into use without any clean-up. Null means no live one is left.
const ScreenOpener::Entry* ScreenOpener::Registry::Top(std::type_index key) const {
  const auto found = screens.find(key);
  if (found == screens.end()) return nullptr;
  for (auto entry = found->second.rbegin(); entry != found->second.rend(); ++entry)
    if (!entry->presenter.expired()) return &*entry;
  return nullptr;
}

rx::Subscription ScreenOpener::Add(std::type_index key, ScreenPresenter& presenter,
                                   std::function<void(const std::any&)> onShow) {
  const std::uint64_t id = ++_registry->nextId;
  _registry->screens[key].push_back({id, presenter.weak_from_this(), std::move(onShow)});
  // The presenter asks the registry at each show, so only the registration in front hears its payload.
  std::weak_ptr<Registry> weakRegistry = _registry;
  presenter.AddOnShow([weakRegistry, key, id](const std::any& data) {
    const auto registry = weakRegistry.lock();
    if (!registry) return;
    const Entry* top = registry->Top(key);
    if (top && top->id == id && top->onShow) top->onShow(data);
  });
  // Ending a registration removes its entry by id, since its place in the list may have shifted.
  // The handler stays on the presenter but no longer finds its id in front.
  return rx::Disposable([weakRegistry, key, id] {
    const auto registry = weakRegistry.lock();
    if (!registry) return;
    auto found = registry->screens.find(key);
    if (found == registry->screens.end()) return;
    std::erase_if(found->second, [id](const Entry& entry) { return entry.id == id; });
  });
}

ScreenPresenter* ScreenOpener::Find(std::type_index key) const {
  const Entry* top = _registry->Top(key);
  return top ? top->presenter.lock().get() : nullptr;
}

void ScreenOpener::Clear() { _registry->screens.clear(); }

bool ScreenOpener::OpenPresenter(ScreenPresenter* presenter, const char* name, std::any payload,
                                 OpenOptions options) {
  if (!_navigation) return false;
  if (!presenter) {
    log::Warning(std::string("This scene has no ") + name + " screen");
    return false;
  }
  _navigation->Show(*presenter, std::move(payload), options.setAsLastSibling, options.delayed,
                    std::move(options.onDone));
  return true;
}

void ScreenOpener::ClosePresenter(ScreenPresenter* presenter, std::function<void()> onDone) {
  if (_navigation && presenter) _navigation->Close(*presenter, std::move(onDone));
}

}  // namespace plumbelle
