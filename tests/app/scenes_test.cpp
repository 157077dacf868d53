// The scene loader: names, and the loads it refuses.
#include "app/scenes.h"

#include <gtest/gtest.h>

#include "app/shell_fakes.h"

namespace plumbelle {
namespace {

// Checks the names that scenes are registered under and the loads that MySceneManager turns down.
// Two empty scenes share a factory that counts its calls, and a load stays in progress until the
// next frame, so the test runs a frame wherever it needs the load finished.
class EmptyScene final : public runtime::Scene {
 public:
  void OnLoad(ui::Node&) override {}
};

TEST(MySceneManager, SceneNamesAreTheEnumeratorNames) {
  EXPECT_EQ(SceneName(Scenes::HUD), "HUD");
  EXPECT_EQ(SceneName(Scenes::GameScene), "GameScene");
  EXPECT_EQ(SceneName(Scenes::LoadingScene), "LoadingScene");
  EXPECT_EQ(SceneName(Scenes::MapScene), "MapScene");
}

TEST(MySceneManager, ASecondLoadWhileLoadingAndALoadOfTheActiveSceneAreIgnored) {
  shelltest::HeadlessRuntime env;
  int made = 0;
  for (Scenes s : {Scenes::LoadingScene, Scenes::GameScene})
    env.rt.Scenes().Register(SceneName(s), [&made] {
      ++made;
      return std::make_unique<EmptyScene>();
    });
  MySceneManager loader(env.rt.Scenes());
  EXPECT_TRUE(loader.LoadScene(Scenes::LoadingScene));
  EXPECT_FALSE(loader.LoadScene(Scenes::GameScene));  // the first load is still running
  // The refused request leaves the first load in progress and, as the check after the frame shows,
  // doesn't change its target.
  EXPECT_TRUE(loader.isSceneLoading());
  env.h.Frame();
  EXPECT_FALSE(loader.isSceneLoading());
  EXPECT_TRUE(loader.IsScene(Scenes::LoadingScene));
  EXPECT_FALSE(loader.LoadScene(Scenes::LoadingScene));  // already active
  EXPECT_TRUE(loader.LoadScene(Scenes::GameScene));
  env.h.Frame();
  EXPECT_TRUE(loader.IsScene(Scenes::GameScene));
  // Of four LoadScene calls two were accepted, and the factory ran for those two alone.
  EXPECT_EQ(made, 2);
  EXPECT_FALSE(loader.IsSceneFaded());
}

}  // namespace
}  // namespace plumbelle
