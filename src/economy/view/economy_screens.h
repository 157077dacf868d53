// The economy's screens in the game scene: the shop and its purchase-received popup, the out-of-energy popup,
// the rewarded video screen and the sandbox store's purchase sheet. Built as the scene's first part; they live
// as long as the scene.
#pragma once

#include <memory>

#include "app/scene_parts.h"

namespace plumbelle {

std::shared_ptr<void> BuildEconomyScreens(GameSceneContext& context);

}  // namespace plumbelle
