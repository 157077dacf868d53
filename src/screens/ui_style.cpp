#include "screens/ui_style.h"

#include "engine/ui/ui_components.h"

namespace plumbelle::style {

ui::Image& MakePlate(ui::Image& image, float cornerRadius) {
  // Plain plates: the renderer lays gradients and outlines in strips whose seams show on light colours.
  image.SetColor(palette::Plate).SetCornerRadius(cornerRadius).SetShadow(palette::Shadow, {0, 10}, 16);
  return image;
}

ui::Text& MakeLabel(ui::Node& parent, const std::string& name, const std::string& text, float size, Color color,
                    gfx::FontWeight weight) {
  auto* label = parent.AddChild<ui::Text>(name);
  label->SetText(text).SetFontSize(size).SetWeight(weight).SetColor(color);
  // A longer translation or number shrinks to fit its box (down to this share of the size) instead of spilling.
  label->SetAutoShrink(size * font::kShrinkToFit);
  return *label;
}

ui::Button& MakeButton(ui::Node& parent, const std::string& name, const std::string& caption, Color color,
                       Color dark) {
  auto* button = parent.AddChild<ui::Button>(name);
  button->SetColor(color).SetCornerRadius(radius::Button);
  // Shadow steps of whole pixels at the default window size: no seams between the steps.
  button->SetShadow(palette::Shadow, {0, 8}, 16);
  button->SetRaycastTarget(true);
  auto& label = MakeLabel(*button, "Label", caption, font::Body, palette::OnAccent);
  label.Stretch(16, 0, 16, 0);
  label.SetShadow(dark.WithAlpha(0.6f), {0, 3});
  label.SetWrap(false);  // a caption stays on one line and shrinks when a translation is longer
  return *button;
}

ui::Button& MakeIconButton(ui::Node& parent, const std::string& name, const std::string& sprite, float size) {
  auto* button = parent.AddChild<ui::Button>(name);
  button->SetSprite(sprite).SetPreserveAspect(true);
  button->SetSize({size, size});
  button->SetRaycastTarget(true);
  return *button;
}

ui::Text& MakeAmountPill(ui::Node& picture) {
  auto* pill = picture.AddChild<ui::Image>("AmountPlate");
  pill->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  pill->SetPivot({0.5f, 0.5f});
  pill->SetSize({124, 54});
  pill->SetPosition({0, -6});
  pill->SetColor(palette::Plate).SetCornerRadius(27).SetOutline(3, palette::PlateOutline);
  auto& amount = MakeLabel(*pill, "Amount", "", 38, palette::Ink);
  amount.Stretch(6, 0, 6, 0);
  amount.SetWrap(false);
  amount.SetAutoShrink(24);
  return amount;
}

ui::Slider& MakeBar(ui::Node& parent, const std::string& name, Color fill) {
  auto* bar = parent.AddChild<ui::Slider>(name);
  bar->SetInteractable(false);
  bar->Background().SetColor(palette::Track).SetCornerRadius(radius::Plate);
  bar->Fill().SetColor(fill).SetCornerRadius(radius::Plate);
  return *bar;
}

PopupParts MakePopup(ui::Node& parent, const std::string& name, Vec2 panelSize, const std::string& title) {
  auto* root = parent.AddChild<ui::Image>(name);
  root->Stretch();
  root->SetColor(palette::Backdrop);
  root->SetRaycastTarget(true);  // a popup that is up keeps touches away from what lies beneath
  root->Group().SetAlpha(0.0f);
  auto* panel = root->AddChild<ui::Image>("Panel");
  panel->Place(ui::Anchor::Center, {0, 0}, panelSize);
  MakePlate(*panel, radius::Panel);
  // On the dimmed backdrop a shadow hardly shows, and four extra panel-sized layers cost frame time.
  panel->ClearShadow();
  panel->SetRaycastTarget(true);
  ui::Text* titleText = nullptr;
  if (!title.empty()) {
    titleText = &MakeLabel(*panel, "Title", title, font::Title, palette::Title);
    titleText->Place(ui::Anchor::Top, {0, 40}, {panelSize.x - 80, 90});
  }
  return {root, panel, titleText};
}

void MoveWithTheBoard(ui::Node& node) { node.AddComponent<ui::KeepInSafeArea>()->spareShare = 0.25f; }

}  // namespace plumbelle::style
