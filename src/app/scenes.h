// The app's scenes and the scene loader. Scene names are the enumerators' names; the game uses
// LoadingScene at start and GameScene for everything else.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/runtime/scene_manager.h"

namespace plumbelle {

enum class Scenes : std::int32_t {
  HUD = 0, TasksScene = 1, GameScene = 2, LoadingScene = 3, test_scene = 4, MainScene = 5, EmptyScene = 6,
  MapScene = 7
};

std::string SceneName(Scenes scene);

class MySceneManager {
 public:
  explicit MySceneManager(runtime::SceneManager& scenes);
  ~MySceneManager();

  // Does nothing (false) when that scene is already active or a load is running; otherwise starts loading
  // it in place of the current scene. Fading and music changes are not used by the game.
  bool LoadScene(Scenes scene, bool shouldFade = false, bool shouldChangeSceneMusic = false);
  // Builds the loaded scene anew (it is unloaded at once); false while another scene loads.
  bool ReloadScene(Scenes scene);
  bool IsScene(Scenes scene) const;
  bool isSceneLoading() const { return _isSceneLoading; }
  void FadeOutScene(const std::function<void()>& /*callback*/) {}
  bool IsSceneFaded() const { return false; }

 private:
  runtime::SceneManager& _scenes;
  bool _isSceneLoading = false;
  rx::Subscription _loaded;
};

}  // namespace plumbelle
