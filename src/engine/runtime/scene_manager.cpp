/*
 * Queues scene loads and performs them in Update, while unloads take effect at once. Update
 * attaches a fresh root, runs the factory, lets the scene fill the root and then tells listeners.
 * Unloads, including those caused by a Single load or the destructor, go through Unload.
 */
#include "engine/runtime/scene_manager.h"

#include <algorithm>

#include "engine/log/log.h"

namespace plumbelle::runtime {

SceneManager::~SceneManager() {
  while (!_loaded.empty()) Unload(_loaded.size() - 1);
}

void SceneManager::Register(std::string name, Factory factory) { _factories[std::move(name)] = std::move(factory); }

bool SceneManager::LoadScene(const std::string& name, LoadMode mode) {
  if (!IsRegistered(name)) {
    log::Error("Scene \"" + name + "\" is not registered");
    return false;
  }
  const bool pending = std::any_of(_pending.begin(), _pending.end(), [&](const auto& p) { return p.first == name; });
  // With A and B loaded, a Single load of A is queued and rebuilds A alone; with just A loaded it
  // is refused.
  if (pending || (IsLoaded(name) && (mode == LoadMode::Additive || _loaded.size() == 1))) return false;
  _pending.emplace_back(name, mode);
  return true;
}

void SceneManager::UnloadScene(const std::string& name) {
  for (std::size_t i = 0; i < _loaded.size(); ++i) {
    if (_loaded[i].name == name) {
      Unload(i);
      return;
    }
  }
}

void SceneManager::Unload(std::size_t index) {
  // Taken out of the list before the callbacks, so OnUnload and listeners already find the scene
  // gone, while this local keeps it and its root alive.
  Loaded entry = std::move(_loaded[index]);
  _loaded.erase(_loaded.begin() + static_cast<std::ptrdiff_t>(index));
  if (entry.scene) entry.scene->OnUnload();
  entry.root->RemoveFromParent();
  if (_active == entry.name) _active = _loaded.empty() ? std::string{} : _loaded.front().name;
  _sceneUnloaded.OnNext(entry.name);
}

void SceneManager::Update() {
  // Detached first, so a load asked for by OnLoad or a listener waits for the next Update instead
  // of changing the list being walked.
  auto pending = std::move(_pending);
  _pending.clear();
  for (const auto& [name, mode] : pending) {
    if (mode == LoadMode::Single)
      while (!_loaded.empty()) Unload(_loaded.size() - 1);
    auto root = std::make_shared<ui::Node>(name);
    root->SetPathRoot(true);
    root->Stretch();
    _uiRoot.Attach(root);
    Loaded entry{name, _factories[name](), root};
    if (mode == LoadMode::Single || _active.empty()) _active = name;
    // Listed before OnLoad, so IsLoaded and SceneRoot already know the scene while it fills its
    // root.
    _loaded.push_back(std::move(entry));
    if (_loaded.back().scene) _loaded.back().scene->OnLoad(*root);
    _sceneLoaded.OnNext(name);
  }
}

bool SceneManager::IsLoaded(const std::string& name) const {
  return std::any_of(_loaded.begin(), _loaded.end(), [&](const Loaded& l) { return l.name == name; });
}

std::vector<std::string> SceneManager::LoadedScenes() const {
  std::vector<std::string> names;
  for (const auto& l : _loaded) names.push_back(l.name);
  return names;
}

ui::Node* SceneManager::SceneRoot(const std::string& name) const {
  for (const auto& l : _loaded)
    if (l.name == name) return l.root.get();
  return nullptr;
}

}  // namespace plumbelle::runtime
