/*
 * Builds the popup's nodes once, in the constructor, and registers a callback with the opener.
 * Each opening asks the controller for a new model, and Show writes it into those same nodes. The
 * reward plates are all made up front, so Show only fills, reveals or hides them.
 */
#include "screens/exp_level_popup.h"

#include "core/i18n.h"
#include "screens/screen_opener.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

namespace {
// A 150-wide plate with 10 free on either side.
constexpr float kRewardPitch = 170.0f;
}

ExpLevelPopup::ExpLevelPopup(ui::Node& parent, ExpLevelController& controller, ScreenOpener& opener)
    : _controller(controller), _popup(parent, kName, {.panelSize = {900, 980}, .title = _("Your level")}) {
  ui::Image& panel = _popup.Panel();
  auto* star = panel.AddChild<ui::Image>("Star");
  star->Place(ui::Anchor::Top, {0, 140}, {220, 220});
  star->SetSprite("icons/experience").SetPreserveAspect(true);
  // "1" here and "0/0" below are only placeholders: Show overwrites both from the model.
  levelText = &MakeLabel(*star, "Level", "1", font::Title, palette::OnAccent);
  levelText->Stretch();
  levelText->SetShadow(palette::AccentDark, {0, 3});
  progressSlider = &MakeBar(panel, "Progress", palette::Exp);
  progressSlider->Place(ui::Anchor::Top, {0, 400}, {700, 70});
  progressText = &MakeLabel(*progressSlider, "Text", "0/0", font::Small, palette::Ink);
  progressText->Stretch();
  auto& next = MakeLabel(panel, "NextRewards", _("Rewards of the next level"), font::Small, palette::InkSoft,
                         gfx::FontWeight::Medium);
  next.Place(ui::Anchor::Top, {0, 500}, {800, 60});
  rewardRow = panel.AddChild<ui::Node>("Rewards");
  rewardRow->Place(ui::Anchor::Top, {0, 580}, {ExpLevelController::kRewardPictures * kRewardPitch, 150});
  for (std::size_t i = 0; i < ExpLevelController::kRewardPictures; ++i) {
    auto* plate = rewardRow->AddChild<ui::Image>("Reward_" + std::to_string(i));
    // The plates start at 10, 180, 350 and 520 within the row.
    plate->Place(ui::Anchor::Left, {static_cast<float>(i) * kRewardPitch + 10, 0}, {150, 150});
    plate->SetColor(palette::Track).SetCornerRadius(radius::Plate);
    auto* picture = plate->AddChild<ui::Image>("Picture");
    picture->Stretch(14, 8, 14, 20);
    picture->SetPreserveAspect(true);
    // Show reaches the amount by the path "AmountPlate/Amount" and the image by "Picture", so
    // these child names must stay in step with it.
    MakeAmountPill(*plate);
    rewardList.push_back(plate);
  }
  _popup.AddCloseButton("Cancel", _("OK"), palette::Accent, palette::AccentDark, {360, 130});
  _popup.CloseOnBackdropTap();
  // The callback captures `this`; _registration is the last member declared, so it is destroyed
  // first, while _popup still exists.
  _registration = opener.Register<screen::ExpLevel>(_popup.Presenter(),
                                                    [this](const NoPayload&) { Show(_controller.Present()); });
}

void ExpLevelPopup::Show(const ExpLevelViewModel& model) {
  levelText->SetText(model.level);
  progressSlider->SetValue(model.progress);
  progressText->SetText(model.progressText);
  for (std::size_t i = 0; i < rewardList.size(); ++i) {
    // With two rewards, plates 0 and 1 are filled while 2 and 3 are hidden and skipped, so the
    // sprite list is never read past its end.
    const bool shown = i < model.rewards.sprites.size();
    rewardList[i]->SetActive(shown);
    if (!shown) continue;
    rewardList[i]->FindByPathAs<ui::Image>("Picture")->SetSprite(model.rewards.sprites[i]);
    rewardList[i]->FindByPathAs<ui::Text>("AmountPlate/Amount")->SetText(
        i < model.rewards.amounts.size() ? model.rewards.amounts[i] : "");
  }
  // The row is as wide as what it shows, so the pictures sit in the middle.
  const auto shown = static_cast<float>(std::min(model.rewards.sprites.size(), rewardList.size()));
  // Two rewards make the row 340 wide, none make it 0.
  rewardRow->SetSize({kRewardPitch * shown, 150});
}

}  // namespace plumbelle
