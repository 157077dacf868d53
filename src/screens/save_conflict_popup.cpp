/*
 * Builds two alike cards and hands the player's pick back to whoever opened the popup. The opener
 * passes a model to Show, which fills the cards and keeps the model's answer function; a card's
 * button goes through Choose, which closes the popup and then calls that function. The cards must
 * exist before the screen is registered, as Show writes through their label pointers.
 */
#include "screens/save_conflict_popup.h"

#include "core/i18n.h"
#include "screens/screen_opener.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

namespace {
// Down the panel, the text ends at 150 + 150 = 300, the first card spans 330 to 730 and the second
// 770 to 1170.
constexpr Vec2 kPanel = {920, 1240};
constexpr Vec2 kCard = {820, 400};
}  // namespace

SaveConflictPopup::SaveConflictPopup(ui::Node& parent, ScreenOpener& opener)
    : _popup(parent, kName, {.panelSize = kPanel, .title = _("Which game to keep?")}) {
  ui::Image& panel = _popup.Panel();
  auto& intro = MakeLabel(panel, "Intro",
                          _("This game was also played on another device. Keep one of the two games: the other one "
                            "is replaced."),
                          font::Small, palette::InkSoft, gfx::FontWeight::Regular);
  intro.SetWrap(true);
  intro.Place(ui::Anchor::Top, {0, 150}, {kPanel.x - 120, 150});
  Presenter().ClosesOnBack = false;
  _thisDevice = MakeCard("ThisDevice", "emoji:📱", 330, true);
  _otherDevice = MakeCard("OtherDevice", "emoji:☁️", 770, false);
  // `_registration` is the last member and so the first destroyed: the registration ends before
  // the cards go.
  _registration = opener.Register<screen::SaveConflict>(Presenter(), [this](const SaveConflictModel& model) { Show(model); });
}

SaveConflictPopup::Card SaveConflictPopup::MakeCard(const std::string& name, const std::string& picture, float y,
                                                    bool thisDevice) {
  auto* card = _popup.Panel().AddChild<ui::Image>(name);
  card->Place(ui::Anchor::Top, {0, y}, kCard);
  MakePlate(*card, radius::Plate);
  card->SetColor(thisDevice ? palette::Background : palette::Track);
  auto* icon = card->AddChild<ui::Image>("Picture");
  icon->Place(ui::Anchor::TopLeft, {40, 40}, {150, 150});
  icon->SetSprite(picture).SetPreserveAspect(true);
  auto& heading = MakeLabel(*card, "Heading", "", font::Body, palette::Title);
  heading.SetAlignment(gfx::HAlign::Left);
  heading.Place(ui::Anchor::TopLeft, {230, 40}, {kCard.x - 270, 70});
  auto& details = MakeLabel(*card, "Details", "", font::Body, palette::Ink, gfx::FontWeight::Regular);
  details.SetAlignment(gfx::HAlign::Left).SetAutoShrink(font::Small - 8);
  details.Place(ui::Anchor::TopLeft, {230, 115}, {kCard.x - 270, 70});
  auto& keep = MakeButton(*card, "Keep", thisDevice ? _("Keep this device's game") : _("Keep the other game"),
                          thisDevice ? palette::Confirm : palette::Exp, thisDevice ? palette::ConfirmDark : palette::ExpDark);
  keep.Place(ui::Anchor::Bottom, {0, -40}, {kCard.x - 100, 130});
  keep.OnClick().AddListener([this, thisDevice] { Choose(thisDevice); });
  return {&heading, &details};
}

void SaveConflictPopup::Show(const SaveConflictModel& model) {
  _thisDevice.heading->SetText(model.thisDevice.heading);
  _thisDevice.details->SetText(model.thisDevice.details);
  _otherDevice.heading->SetText(model.otherDevice.heading);
  _otherDevice.details->SetText(model.otherDevice.details);
  _choose = model.choose;
}

// Takes the function out before anything else, so a second tap finds none and answers nothing, and
// a new model shown from within the answer keeps its own function.
void SaveConflictPopup::Choose(bool keepThisDevice) {
  auto choose = std::exchange(_choose, nullptr);
  _popup.Close();
  if (choose) choose(keepThisDevice);
}

}  // namespace plumbelle
