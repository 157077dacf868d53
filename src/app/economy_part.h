// The economy's screens in the game scene: the shop and its purchase-received popup, the out-of-energy popup,
// the rewarded video screen, the sandbox store's purchase sheet, the settings and rate-us popups and the
// testers' debug panel. The scene's first part; they live as long as the scene.
#pragma once

#include <memory>

namespace plumbelle {

struct GameSceneContext;

class EconomyPart {
 public:
  explicit EconomyPart(GameSceneContext& context);
  ~EconomyPart();
  EconomyPart(const EconomyPart&) = delete;
  EconomyPart& operator=(const EconomyPart&) = delete;

 private:
  struct Screens;
  std::unique_ptr<Screens> _screens;
};

}  // namespace plumbelle
