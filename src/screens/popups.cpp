/*
 * Builds the nodes of each popup once, in its constructor, and registers the popup with the
 * opener. Except for the loading blocker, each registration carries a callback that writes the
 * payload into those same nodes on every opening, so whatever one opening changes must be reset
 * before or during the next. The level-up popup also watches the player's level and asks the
 * navigation to open it, which leads back to its own OnShow. The callbacks capture `this`, so a
 * popup object has to stay at its address while it is registered.
 */
#include "screens/popups.h"

#include <cmath>
#include <numbers>

#include "core/i18n.h"
#include "data/player_data_access.h"
#include "core/game_settings.h"
#include "data/game_state.h"
#include "engine/ui/node_tweens.h"
#include "screens/exp_level_controller.h"
#include "screens/main_screen_navigation_system.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

// ---- SimpleMessagePopup ----

SimpleMessagePopup::SimpleMessagePopup(ui::Node& parent, ScreenOpener& opener)
    : _popup(parent, kName, {.panelSize = {880, 300}}) {
  _popup.Root().SetColor(Color::Clear());  // a message does not dim the game
  // Root and plate are both taken out of hit testing; a root left as a target would catch taps
  // although it is invisible.
  _popup.Root().SetRaycastTarget(false);
  ui::Image& panel = _popup.Panel();
  panel.SetRaycastTarget(false);
  panel.SetPosition({0, -260});
  // A toast over the game: dark plate, light text, readable on any board.
  panel.SetColor(palette::Ink.WithAlpha(0.94f)).SetShadow(palette::Shadow, {0, 10}, 16);
  messageUI = &MakeLabel(panel, "Message", "", font::Body, palette::OnAccent);
  messageUI->Stretch(50, 30, 50, 30);
  // Emptied on hiding, so the label carries no old message into the next opening.
  Presenter().AddOnHide([this] { messageUI->SetText(""); });
  _registration = opener.Register<screen::SimpleMessage>(
      Presenter(), [this](const SimpleMessageViewModel& model) { messageUI->SetText(model.message); });
}

// ---- ConfirmationPopup ----

ConfirmationPopup::ConfirmationPopup(ui::Node& parent, ScreenOpener& opener, std::function<Vec2()> energyPositionOf)
    // It appears and goes at once: the energy flight is its motion.
    : _popup(parent, kName, {.panelSize = {880, 900}, .title = " ", .transitions = false}),
      energyPosition(std::move(energyPositionOf)) {
  ui::Image& panel = _popup.Panel();
  // The title passed above is a single blank because an empty one would build no title line, and
  // OnShow writes through this pointer without a check.
  title = _popup.Title();
  itemShown = panel.AddChild<ui::Image>("Item");
  itemShown->Place(ui::Anchor::Top, {0, 160}, {320, 320});
  itemShown->SetPreserveAspect(true);
  auto* row = panel.AddChild<ui::Node>("Price");
  row->Place(ui::Anchor::Top, {0, 510}, {500, 90});
  amountIcon = row->AddChild<ui::Image>("Currency");
  amountIcon->Place(ui::Anchor::Center, {-70, 0}, {84, 84});
  amountIcon->SetPreserveAspect(true);
  amount = &MakeLabel(*row, "Amount", "", font::Title, palette::Ink);
  amount->Place(ui::Anchor::Center, {60, 0}, {180, 90});
  okButton = &MakeButton(panel, "Ok", _("OK"), palette::Confirm, palette::ConfirmDark);
  // The two buttons sit 340 apart and are 320 wide, which leaves a gap of 20 between them.
  okButton->Place(ui::Anchor::Bottom, {170, -60}, {320, 130});
  cancelButton = &MakeButton(panel, "Cancel", _("Cancel"), palette::Cancel, palette::CancelDark);
  cancelButton->Place(ui::Anchor::Bottom, {-170, -60}, {320, 130});
  // A child of the root, not of the panel, and added after it, so the icon can travel beyond the
  // panel towards the header.
  itemToMove = _popup.Root().AddChild<ui::Image>("Flying");
  itemToMove->Place(ui::Anchor::Center, {0, -150}, {140, 140});
  itemToMove->SetPreserveAspect(true);
  itemToMove->SetActive(false);
  // Read after Place, since a flight moves the node and OnShow has to put it back.
  _flyStart = itemToMove->Position();

  okButton->OnClick().AddListener([this] { Ok(); });
  // Cancelling closes the popup without running toCall.
  cancelButton->OnClick().AddListener([this] { _popup.Close(); });
  _registration = opener.Register<screen::Confirmation>(
      Presenter(), [this](const ConfirmationModel& model) { OnShow(model); });
}

void ConfirmationPopup::OnShow(const ConfirmationModel& model) {
  itemShown->SetSprite(model.toShow);
  title->SetText(model.title);
  toCall = model.toCall;
  itemToMove->SetActive(false);
  itemToMove->SetPosition(_flyStart);
  // A flight left over from an earlier opening must stop here: its completion reads toCall when it
  // runs, so it would call the one just stored.
  tween::KillAndReset(tween);
  _flightPrepared = false;
  switch (model.type) {
    case ElementKey::EnergyChest:
      // Switched on explicitly in the priced cases, because an earlier free confirmation may have
      // hidden the icon.
      amountIcon->SetSprite("icons/gold").SetActive(true);
      amount->SetText(model.amount);
      break;
    case ElementKey::Energy:
      amountIcon->SetSprite("icons/gems").SetActive(true);
      amount->SetText(model.amount);
      itemToMove->SetSprite("icons/energy");
      _flightPrepared = true;
      break;
    case ElementKey::Gem:  // gems spent on the board: the price only
      amountIcon->SetSprite("icons/gems").SetActive(true);
      amount->SetText(model.amount);
      break;
    // Types without a case of their own show as free and model.amount is ignored, so a new priced
    // type needs its own case.
    default:
      amount->SetText(P_("price", "FREE"));
      amountIcon->SetActive(false);
      break;
  }
}

void ConfirmationPopup::Ok() {
  auto finish = [this] {
    // Runs while the popup is still on the stack, so a screen that it opens at once lands above
    // this one.
    if (toCall) toCall();
    _popup.Close();
  };
  if (!_flightPrepared) {
    finish();
    return;
  }
  _flightPrepared = false;
  itemToMove->SetActive(true);
  // Asked at the tap, not at construction, so the flight ends where the counter is now. Without a
  // function the target is the icon's own place, and the flight still takes its 0.7 seconds.
  const Vec2 target = energyPosition ? energyPosition() : itemToMove->CanvasPivot();
  auto flight = ui::DoMoveToCanvasPoint(*itemToMove, target, 0.7);
  flight->OnComplete([this, finish] {
    itemToMove->SetActive(false);
    finish();
  });
  tween = flight;
}

// ---- LoadingPopup ----

LoadingPopup::LoadingPopup(ui::Node& parent, ScreenOpener& opener) {
  auto* root = parent.AddChild<ui::Image>(kName);
  root->Stretch();
  root->SetColor(palette::Backdrop);
  // The backdrop takes the taps, which keeps the game beneath from being used during loading.
  root->SetRaycastTarget(true);
  root->Group().SetAlpha(0.0f);
  auto* plate = root->AddChild<ui::Image>("Panel");
  // One column, the same margin above the spinner as below the text.
  constexpr float kMargin = 40, kSpinner = 110, kGap = 16, kLabel = 70;
  // The height adds up to 40 + 110 + 16 + 70 + 40 = 276.
  plate->Place(ui::Anchor::Center, {0, 0}, {460, kMargin + kSpinner + kGap + kLabel + kMargin});
  MakePlate(*plate, radius::Panel);
  auto& label = MakeLabel(*plate, "Label", _("Please wait…"), font::Body, palette::Ink);
  label.Place(ui::Anchor::Bottom, {0, -kMargin}, {420, kLabel});
  // A ring of dots, each a little fainter and smaller than the one ahead of it, turning.
  auto* spinner = plate->AddChild<ui::Node>("Spinner");
  // With the pivot in the middle, y is the spinner's centre: 40 + 55 = 95, so its upper edge lies
  // 40 below the plate's.
  spinner->Place(ui::Anchor::Top, {0, kMargin + kSpinner / 2}, {kSpinner, kSpinner});
  spinner->SetPivot({0.5f, 0.5f});  // it turns about its middle
  for (int i = 0; i < kSpinnerDots; ++i) {
    const float turn = static_cast<float>(i) / kSpinnerDots * 2.0f * std::numbers::pi_v<float>;
    // Size runs from 26 for dot 0 to 15.5 for dot 7, and alpha below from 1.0 to 0.3. With more
    // than 10 dots, alpha would reach zero at dot 10.
    const float size = 26.0f - 1.5f * static_cast<float>(i);
    auto* dot = spinner->AddChild<ui::Image>("Dot_" + std::to_string(i));
    dot->Place(ui::Anchor::Center, {-42.0f * std::sin(turn), -42.0f * std::cos(turn)}, {size, size});
    dot->SetSprite("builtin:circle").SetColor(palette::Accent.WithAlpha(1.0f - 0.1f * static_cast<float>(i)));
  }
  // Linear easing keeps the speed even where one turn joins the next.
  ui::DoRotate(*spinner, 360.0f, 1.0)->SetEase(tween::Ease::Linear).SetLoops(tween::kInfiniteLoops);
  _presenter = &PresenterOf(*root);
  _registration = opener.Register<screen::Loading>(*_presenter);
}

// ---- LevelUpPopup ----

LevelUpPopup::LevelUpPopup(ui::Node& parent, PlayerDataAccess& playerData, MainScreenNavigationSystem& navigation,
                           std::function<void(int)> onLevelAchieved)
    : _popup(parent, kName, {.panelSize = {900, 1000}, .title = _("Level up!")}),
      _playerData(playerData),
      _navigation(navigation),
      _onLevelAchieved(std::move(onLevelAchieved)) {
  ui::Image& panel = _popup.Panel();
  auto* rays = panel.AddChild<ui::Image>("Rays");
  rays->Place(ui::Anchor::Top, {0, 300}, {420, 420});
  // The centre at 300 matches the star's: its top at 170 plus half of its 260.
  rays->SetPivot({0.5f, 0.5f});  // it turns about its middle, behind the star
  rays->SetSprite("ui/sun_rays").SetPreserveAspect(true);
  ui::DoRotate(*rays, 360.0f, 12.0)->SetEase(tween::Ease::Linear).SetLoops(tween::kInfiniteLoops);
  auto* star = panel.AddChild<ui::Image>("Star");
  star->Place(ui::Anchor::Top, {0, 170}, {260, 260});
  star->SetSprite("icons/experience").SetPreserveAspect(true);
  for (int i = 0; i < 8; ++i) {
    auto* sparkle = panel.AddChild<ui::Image>("Sparkle_" + std::to_string(i));
    const float angle = static_cast<float>(i) * 0.785398f;  // eighths of a turn
    // Even sparkles sit 160 from the star's centre and odd ones 200. Sparkle 2, at a quarter turn,
    // lands at about (0, 460).
    const float reach = i % 2 ? 200.0f : 160.0f;
    sparkle->Place(ui::Anchor::Top, {reach * std::cos(angle), 300 + reach * std::sin(angle)}, {72, 72});
    sparkle->SetPivot({0.5f, 0.5f});
    sparkle->SetSprite("ui/sparkle").SetPreserveAspect(true).SetColor(i % 2 ? palette::Accent : Color::Hex(0xFFD84D));
    sparkle->SetRaycastTarget(false);
    // Scale zero hides the sparkles until PlayFireworks; with reduced motion they stay hidden.
    sparkle->SetScale(0.0f);
    _fireworks.push_back(sparkle);
  }
  levelText = &MakeLabel(*star, "Level", "", font::Huge, palette::OnAccent);
  levelText->Stretch();
  levelText->SetShadow(palette::AccentDark, {0, 4});
  auto& caption = MakeLabel(panel, "Caption", _("Your rewards"), font::Small, palette::InkSoft,
                            gfx::FontWeight::Medium);
  caption.Place(ui::Anchor::Top, {0, 520}, {800, 60});
  auto* row = panel.AddChild<ui::Node>("Rewards");
  row->Place(ui::Anchor::Top, {0, 600}, {3 * 190, 170});
  for (int i = 0; i < kRewardPictures; ++i) {
    auto* picture = row->AddChild<ui::Image>("Reward_" + std::to_string(i));
    picture->Place(ui::Anchor::Left, {i * 190.0f + 10, 0}, {170, 170});
    picture->SetPreserveAspect(true);
    MakeAmountPill(*picture);
    rewards.push_back(picture);
  }
  collectButton = &_popup.AddCloseButton("Collect", _("Collect"), palette::Confirm, palette::ConfirmDark, {400, 130},
                                         [this] { HideRewards(); });
  // Registered before the data subscription below, so a level change reported while subscribing
  // already finds the popup under its key.
  _registration = _navigation.Register<screen::LevelUp>(Presenter(), [this](const int& level) { OnShow(level); });
  HideRewards();
  _dataReady.Add(_playerData.IsDataReady().Subscribe([this](const bool& ready) {
    if (!ready) return;
    // Each time the data becomes ready, the old level subscription is dropped first; otherwise one
    // change could be handled twice.
    _levelSubscription.Clear();
    auto& state = _playerData.GetCurrentState();
    // The baseline is read before subscribing, so the level the player already had opens nothing.
    // Loaded at 5, a report of 5 is ignored, while 6 and then 7 each open the popup.
    initialLevel = state.level.Value();
    _levelSubscription.Add(state.level.Subscribe([this](const std::int32_t& level) {
      if (level != initialLevel) _navigation.ShowLevelUpPopup(level);
    }));
  }));
}

// OnShow only switches pictures on, so this must run between openings, or a level with fewer
// rewards would still show the earlier ones.
void LevelUpPopup::HideRewards() {
  for (auto* picture : rewards) picture->SetActive(false);
}

void LevelUpPopup::OnShow(int level) {
  levelText->SetText(std::to_string(level));
  // The number of pictures goes in as the limit; the loop relies on getting no more sprites than
  // that, and an amount for each.
  const LevelRewards reached = PresentLevelRewards(_playerData.GetCurrentGameSettings(), level, rewards.size());
  for (std::size_t i = 0; i < reached.sprites.size(); ++i) {
    rewards[i]->SetSprite(reached.sprites[i]).SetActive(true);
    // The label was made by MakeAmountPill, so this path must match its node names; the result is
    // used unchecked.
    rewards[i]->FindByPathAs<ui::Text>("AmountPlate/Amount")->SetText(reached.amounts[i]);
  }
  // The row shrinks to the pictures in use and so stays centred: two rewards give 380, with
  // pictures at 10 and 200.
  rewards.front()->Parent()->SetSize({190.0f * static_cast<float>(reached.sprites.size()), 170});
  if (_onLevelAchieved) _onLevelAchieved(level);
  _navigation.Sound(Audio::level_up);
  PlayFireworks();
}

void LevelUpPopup::PlayFireworks() {
  if (tween::ReducedMotion()) return;  // a burst of sparkles is only motion
  for (std::size_t i = 0; i < _fireworks.size(); ++i) {
    ui::Image& sparkle = *_fireworks[i];
    // The previous burst left each sparkle turned by 90 degrees, so both values start afresh.
    sparkle.SetScale(0.0f).SetRotation(0.0f);
    const double delay = 0.25 + 0.06 * static_cast<double>(i);
    // Growing and shrinking back take 0.35 seconds each, matching the 0.7 of the turn, and end at
    // scale zero. Delays run from 0.25 for the first sparkle to 0.67 for the eighth.
    ui::DoScale(sparkle, 1.0f, 0.35)->SetEase(tween::Ease::OutBack).SetDelay(delay).SetLoops(2, tween::LoopType::Yoyo);
    ui::DoRotate(sparkle, 90.0f, 0.7)->SetDelay(delay);
  }
}

}  // namespace plumbelle
