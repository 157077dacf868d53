// The experience-level popup (opened from the header's level star): the level, the bar towards the next one
// and the next level's rewards. It is built on the screens' node from its controller and registers itself
// with the opener under screen::ExpLevel; OK or a tap on the backdrop closes it.
#pragma once

#include <vector>

#include "engine/rx/subscription.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "screens/exp_level_controller.h"
#include "screens/popup_screen.h"

namespace plumbelle {

class ScreenOpener;

class ExpLevelPopup {
 public:
  static constexpr const char* kName = "ExpLevelPopup";

  ExpLevelPopup(ui::Node& parent, ExpLevelController& controller, ScreenOpener& opener);

 private:
  void Show(const ExpLevelViewModel& model);

  ExpLevelController& _controller;
  PopupScreen _popup;
  ui::Text* levelText;
  ui::Text* progressText;
  ui::Slider* progressSlider;
  ui::Node* rewardRow;
  std::vector<ui::Image*> rewardList;
  rx::Subscription _registration;
};

}  // namespace plumbelle
