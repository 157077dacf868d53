/*
 * Turns items, characters and story types into sprite names and builds the small reward picture
 * with its amount pill. The name functions only assemble strings and do not check that a picture
 * exists. MakeRewardView() creates the nodes once, and RewardView::Show() refills them for each
 * reward.
 */
#include "tasks/view/order_pictures.h"

#include <algorithm>
#include <cctype>

#include "screens/ui_style.h"

namespace plumbelle::orders {

using namespace style;

std::string ItemPicture(ElementKey key, int level) {
  // Gems, gold and experience rewards read best as the header's own icons.
  switch (key) {
    case ElementKey::Gem: return "icons/gems";
    case ElementKey::Exps: return "icons/experience";
    default: return "items/" + std::string(ToString(key)) + "." + std::to_string(level);
  }
}

std::string PortraitPicture(Character character) {
  return "portraits/" + std::to_string(static_cast<int>(character));
}

// The numeric enum values are part of the picture names, so renumbering either enum selects other
// pictures. Character 2 with emotion 1 gives "full/2.1".
std::string FigurePicture(Character character, Emotion emotion) {
  return "full/" + std::to_string(static_cast<int>(character)) + "." + std::to_string(static_cast<int>(emotion));
}

std::string BackdropPicture(const std::string& storyType) {
  std::string name = storyType;
  // Matching ignores case: "Bakery" gives "backgrounds/bakery", while an empty or unknown type
  // falls through to the default. The unsigned char parameter matters because std::tolower is
  // undefined for negative values.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  static const char* kKnown[] = {"bakery", "park", "supermarket_2", "electronics", "garden", "hobbies",
                                 "outside", "cafe", "supermarket_1", "clothes", "tools"};
  for (const char* known : kKnown)
    if (name == known) return std::string("backgrounds/") + known;
  return "backgrounds/default";
}

void RewardView::Show(const RewardSlot& slot) {
  root->SetActive(true);
  picture->SetSprite(ItemPicture(slot.key, slot.level));
  amount->SetText(slot.amount);
  pill->SetActive(!slot.amount.empty());
}

RewardView MakeRewardView(ui::Node& parent, const std::string& name, float size) {
  RewardView view;
  view.root = parent.AddChild<ui::Node>(name);
  view.root->SetSize({size, size});
  view.picture = view.root->AddChild<ui::Image>("Picture");
  view.picture->Stretch(size * 0.08f, size * 0.04f, size * 0.08f, size * 0.18f);
  view.picture->SetPreserveAspect(true);
  // Small pictures (the cards') keep an amount that can still be read on a small phone.
  const float pillHeight = std::max(size * 0.34f, 42.0f);
  view.pill = view.root->AddChild<ui::Image>("Amount");
  // The minimums take over for small sizes: 100 would give 86 by 34 and becomes 92 by 42, while
  // 130 gives 111.8 by 44.2.
  view.pill->Place(ui::Anchor::Bottom, {0, 0}, {std::max(size * 0.86f, 92.0f), pillHeight});
  view.pill->SetColor(palette::Ink.WithAlpha(0.85f)).SetCornerRadius(pillHeight / 2);
  view.amount = &MakeLabel(*view.pill, "Text", "", std::max(size * 0.26f, 32.0f), palette::OnAccent);
  view.amount->Stretch(6, 0, 6, 0);
  view.amount->SetAutoShrink(size * 0.14f);
  return view;
}

}  // namespace plumbelle::orders
