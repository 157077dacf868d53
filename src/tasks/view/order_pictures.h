// Picture names the order screens share: items, character portraits and figures, dialog backdrops, and the
// small picture of a reward with its amount written under it.
#pragma once

#include <string>

#include "core/element_key.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tasks/orders/task_card_model.h"

namespace plumbelle::orders {

std::string ItemPicture(ElementKey key, int level);
std::string PortraitPicture(Character character);
std::string FigurePicture(Character character, Emotion emotion);
std::string BackdropPicture(const std::string& storyType);
// A reward slot: the item's picture and, under it, a pill with the amount (hidden when there is none).
struct RewardView {
  ui::Node* root = nullptr;
  ui::Image* picture = nullptr;
  ui::Image* pill = nullptr;
  ui::Text* amount = nullptr;
  void Show(const RewardSlot& slot);
};
RewardView MakeRewardView(ui::Node& parent, const std::string& name, float size);

}  // namespace plumbelle::orders
