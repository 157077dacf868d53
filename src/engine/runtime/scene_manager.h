// Scenes: named builders of UI subtrees. Loading a scene makes a root node for it under the UI root (its name
// is not part of node paths) and lets the scene fill it. A single load replaces every loaded scene, an additive
// one adds beside them. Loads finish at the start of the next frame, like an asynchronous load would.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/rx/signal.h"
#include "engine/ui/node.h"

namespace plumbelle::runtime {

class Scene {
 public:
  virtual ~Scene() = default;
  virtual void OnLoad(ui::Node& root) = 0;
  virtual void OnUnload() {}
};

enum class LoadMode { Single, Additive };

class SceneManager {
  // Raised by the manager only; declared before the sinks that refer to them.
  rx::Signal<std::string> _sceneLoaded;
  rx::Signal<std::string> _sceneUnloaded;

 public:
  using Factory = std::function<std::unique_ptr<Scene>()>;

  explicit SceneManager(ui::Node& uiRoot) : _uiRoot(uiRoot) {}
  ~SceneManager();

  void Register(std::string name, Factory factory);
  bool IsRegistered(const std::string& name) const { return _factories.count(name) > 0; }
  // False (logged) for unknown names. A scene already loaded or being loaded is not loaded twice.
  bool LoadScene(const std::string& name, LoadMode mode = LoadMode::Single);
  void UnloadScene(const std::string& name);
  // Performs the loads asked for since the last call (the runtime calls it each frame).
  void Update();

  bool IsLoading() const { return !_pending.empty(); }
  bool IsLoaded(const std::string& name) const;
  const std::string& ActiveScene() const { return _active; }
  std::vector<std::string> LoadedScenes() const;
  ui::Node* SceneRoot(const std::string& name) const;

  rx::Sink<std::string> OnSceneLoaded{_sceneLoaded};
  rx::Sink<std::string> OnSceneUnloaded{_sceneUnloaded};

 private:
  struct Loaded {
    std::string name;
    std::unique_ptr<Scene> scene;
    std::shared_ptr<ui::Node> root;
  };
  void Unload(std::size_t index);

  ui::Node& _uiRoot;
  std::map<std::string, Factory> _factories;
  std::vector<Loaded> _loaded;
  std::vector<std::pair<std::string, LoadMode>> _pending;
  std::string _active;
};

}  // namespace plumbelle::runtime
