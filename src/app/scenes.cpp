/*
 * Maps scene values to engine names and guards scene changes. A load is accepted only when none is
 * running, and the flag set for it is cleared by the engine's loaded event.
 */
#include "app/scenes.h"

#include <array>

namespace plumbelle {

std::string SceneName(Scenes scene) {
  // Indexed by the enumerator's value, so a new scene needs its name at the same position.
  static constexpr std::array<const char*, 8> kNames = {"HUD",       "TasksScene", "GameScene",  "LoadingScene",
                                                        "test_scene", "MainScene", "EmptyScene", "MapScene"};
  const auto i = static_cast<std::size_t>(scene);
  return i < kNames.size() ? kNames[i] : "";
}

MySceneManager::MySceneManager(runtime::SceneManager& scenes) : _scenes(scenes) {
  _loaded = _scenes.OnSceneLoaded.Subscribe([this](const std::string&) { _isSceneLoading = false; });
}

MySceneManager::~MySceneManager() { _loaded.Dispose(); }

bool MySceneManager::LoadScene(Scenes scene, bool, bool) {
  const std::string name = SceneName(scene);
  if (_isSceneLoading || _scenes.IsLoading() || _scenes.ActiveScene() == name) return false;
  if (!_scenes.LoadScene(name, runtime::LoadMode::Single)) return false;
  _isSceneLoading = true;
  return true;
}

bool MySceneManager::ReloadScene(Scenes scene) {
  if (_isSceneLoading || _scenes.IsLoading()) return false;
  // Unloading comes first because LoadScene refuses a scene that is still the active one.
  _scenes.UnloadScene(SceneName(scene));
  return LoadScene(scene);
}

bool MySceneManager::IsScene(Scenes scene) const { return _scenes.ActiveScene() == SceneName(scene); }

}  // namespace plumbelle
