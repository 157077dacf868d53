#include "screens/header_view.h"

#include "data/player_data_access.h"
#include "core/game_settings.h"
#include "data/game_state.h"
#include "data/global_constant.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_helpers.h"
#include "screens/click_listener.h"
#include "screens/exp_level_model.h"
#include "screens/main_screen_navigation_system.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

namespace {

// Pointers to the nodes of one counter, handed back together so the constructor can pick out those
// it keeps; the node tree holds the nodes themselves.
struct Counter {
  ui::Image* plate;
  ui::Image* icon;
  ui::Text* value;
  ui::Button* plus;
};

// A rounded counter plate with its icon overlapping the left end and a "+" (to the shop) at the right end.
Counter MakeCounter(ui::Node& parent, const std::string& name, const std::string& icon, float x, float width) {
  auto* plate = parent.AddChild<ui::Image>(name);
  plate->Place(ui::Anchor::Left, {x, 7}, {width, 92});  // whole pixels at 540 × 960
  MakePlate(*plate, 46);
  plate->SetRaycastTarget(true);
  auto* picture = plate->AddChild<ui::Image>("Icon");
  picture->Place(ui::Anchor::Left, {-28, -4}, {112, 112});
  picture->SetSprite(icon).SetPreserveAspect(true);
  auto& value = MakeLabel(*plate, "Value", "", font::Counter, palette::Ink);
  value.Stretch(80, 0, 70, 0);  // a gap before the "+", whatever the count
  value.SetWrap(false);
  value.SetAutoShrink(24);
  auto& plus = MakeIconButton(*plate, "Plus", "icons/plus", 60);
  plus.Place(ui::Anchor::Right, {-8, 0}, {60, 60});
  return {plate, picture, &value, &plus};
}

// Long numbers get a smaller size so they stay on one line inside their plate; thousands are grouped the
// language's way (1,234 / 1.234).
void SetCounterText(ui::Text& text, std::int32_t value) {
  const std::string digits = i18n::FormatNumber(value);
  text.SetText(digits);
  const std::size_t n = digits.size();
  text.SetFontSize(n <= 3 ? font::Counter : n == 4 ? 40.0f : n == 5 ? 34.0f : 28.0f);
}

// The experience plate: the numbers on its upper part, the bar on a strip of its own below them, so the fill
// never runs under the numbers. The star covers the plate's left end; the strip starts right of the star.
constexpr Vec2 kExpPlateSize = {220, 80};
constexpr float kExpUnderStar = 44.0f;
constexpr float kExpStripLeft = kExpUnderStar + 8, kExpStripRight = 18, kExpStripHeight = 14, kExpStripBottom = 12;

}  // namespace

HeaderView::HeaderView(ui::Node& parent) {
  _root = parent.AddChild<ui::Image>(kName);
  _root->Place(ui::Anchor::Top, {0, 24}, {1040, 150});
  _root->SetColor(Color::Clear());
  _root->AddComponent<ui::KeepInSafeArea>();  // under a phone's notch, never behind it

  // Level star and experience plate.
  auto* expPlate = _root->AddChild<ui::Image>("ExpPlate");
  expPlate->Place(ui::Anchor::Left, {96, 7}, kExpPlateSize);
  MakePlate(*expPlate, kExpPlateSize.y / 2);
  expValue = &MakeBar(*_root, "Exp", palette::Exp);
  expValue->Place(ui::Anchor::Left, {96, 7}, kExpPlateSize);
  const float stripTop = kExpPlateSize.y - kExpStripBottom - kExpStripHeight;
  for (ui::Image* strip : {&expValue->Background(), &expValue->Fill()}) {
    strip->Stretch(kExpStripLeft, stripTop, kExpStripRight, kExpStripBottom);
    strip->SetCornerRadius(kExpStripHeight / 2);
  }
  // Above nothing the fill stays empty; from the first point on it shows at least its round end.
  expValue->SetMinimumVisibleFill(kExpStripHeight / (kExpPlateSize.x - kExpStripLeft - kExpStripRight));
  expText = &MakeLabel(*expValue, "Value", "", 30, palette::Ink);
  expText->Stretch(kExpUnderStar, 4, 8, kExpPlateSize.y - stripTop);
  expText->SetWrap(false);
  expText->SetAutoShrink(20);
  expButton = expValue->AddChild<ui::Button>("Button");
  expButton->Stretch(-96, -20, 0, -20);
  expButton->SetPressedScale(1.0f);
  expButton->SetColor(Color::Clear());
  expButton->SetRaycastTarget(true);
  expIcon = _root->AddChild<ui::Image>("Level");
  expIcon->Place(ui::Anchor::Left, {0, 4}, {140, 140});
  expIcon->SetSprite("icons/experience").SetPreserveAspect(true);
  levelText = &MakeLabel(*expIcon, "Value", "", font::Counter, palette::OnAccent);
  levelText->Stretch(0, 8, 0, 0);
  levelText->SetShadow(palette::AccentDark, {0, 3});

  auto energy = MakeCounter(*_root, "Energy", "icons/energy", 344, 232);
  auto gold = MakeCounter(*_root, "Gold", "icons/gold", 606, 210);
  auto gems = MakeCounter(*_root, "Gems", "icons/gems", 846, 194);
  energyValue = energy.value;
  EnergyIcon = energy.icon;
  goldValue = gold.value;
  goldIcon = gold.icon;
  gemValue = gems.value;
  GemIcon = gems.icon;
  plusButtons = {energy.plus, gold.plus, gems.plus};

  // The countdown hangs under the energy counter.
  ticketsTimerPlate = energy.plate->AddChild<ui::Image>("Timer");
  ticketsTimerPlate->Place(ui::Anchor::Bottom, {10, 58}, {152, 48});
  ticketsTimerPlate->SetColor(palette::Exp).SetCornerRadius(24);
  ticketsTimerText = &MakeLabel(*ticketsTimerPlate, "Text", "", 34, palette::OnAccent);
  ticketsTimerText->Stretch();
  ticketsTimerPlate->SetActive(false);

  for (auto* counter : {energy.plate, gold.plate, gems.plate}) counter->AddComponent<ClickListener>();
}

HeaderView::~HeaderView() {
  // The callbacks capture this and write to the labels, so both sets end with the view.
  _subscriptions.Dispose();
  _dataReady.Dispose();
}

// Call it once: a second call would add the tap listeners again. The three objects are kept by
// pointer and must outlive the view. The pointers are stored before subscribing, because a
// callback that runs during Subscribe already needs them.
void HeaderView::Construct(PlayerDataAccess& playerData, MainScreenNavigationSystem& mainScreenNavigationSystem,
                           rx::ReactiveProperty<int>& energyCountdown) {
  _playerData = &playerData;
  _mainScreenNavigationSystem = &mainScreenNavigationSystem;
  _energyCountdown = &energyCountdown;
  expButton->OnClick().AddListener([this] { _mainScreenNavigationSystem->Open<screen::ExpLevel>(); });
  for (auto* icon : {EnergyIcon, goldIcon, GemIcon}) {
    auto* listener = icon->Parent()->GetComponent<ClickListener>();
    listener->action.AddListener([this] { _mainScreenNavigationSystem->Open<screen::Shop>(); });
  }
  for (auto* plus : plusButtons) plus->OnClick().AddListener([this] { _mainScreenNavigationSystem->ShowShop(); });
  _dataReady.Add(playerData.IsDataReady().Subscribe([this](const bool& ready) {
    if (ready) ConfigureView();
  }));
}

void HeaderView::ConfigureView() {
  // Drops the bindings of an earlier run first; otherwise a second ready signal would leave two
  // callbacks on each value. Clear leaves the set usable for the new ones.
  _subscriptions.Clear();
  ConfigureTimerText();
  auto& state = _playerData->GetCurrentState();
  _subscriptions.Add(state.level.Subscribe([this](const std::int32_t& level) {
    levelText->SetText(std::to_string(level));
    // The target comes first, as RefreshExpBar divides by it and a new level brings a new
    // requirement.
    GetNextExpTarget();
    RefreshExpBar();
  }));
  _subscriptions.Add(state.exp.Subscribe([this](const std::int32_t&) { RefreshExpBar(); }));
  _subscriptions.Add(_energyCountdown->Subscribe([this](const int&) { ConfigureTimerText(); }));
  _subscriptions.Add(state.energy.Subscribe([this](const std::int32_t& energy) {
    SetCounterText(*energyValue, energy);
    // A change of energy can cross the maximum, which shows or hides the countdown without waiting
    // for its next tick.
    ConfigureTimerText();
  }));
  _subscriptions.Add(state.gold.Subscribe([this](const std::int32_t& gold) { SetCounterText(*goldValue, gold); }));
  _subscriptions.Add(state.gems.Subscribe([this](const std::int32_t& gems) { SetCounterText(*gemValue, gems); }));
}

void HeaderView::RefreshExpBar() {
  const std::int32_t exp = _playerData->GetCurrentState().exp.Value();
  // 5 points towards 8 give 0.625 and the text "5 / 8". The casts matter, as whole-number division
  // would give 0 until the target is reached. _expTarget is never zero: it starts at 8 and
  // GetNextExpTarget replaces values of zero or less.
  expValue->SetValue(static_cast<float>(exp) / static_cast<float>(_expTarget));
  // At the top level there is no next target: the bar stays empty and shows the points alone.
  expText->SetText(_expTarget == kNoExpTarget ? std::to_string(exp)
                                              : std::to_string(exp) + " / " + std::to_string(_expTarget));
}

void HeaderView::GetNextExpTarget() {
  const auto info = _playerData->GetCurrentGameSettings().FindLevelProgressInfo(_playerData->GetCurrentState().level);
  // A level without a table entry gets the largest 32-bit number as its target, so the division
  // still works and yields almost nothing.
  _expTarget = info ? info->exp_req : kNoExpTarget;
  if (_expTarget <= 0) _expTarget = kNoExpTarget;  // a zero requirement would divide by zero
}

void HeaderView::ConfigureTimerText() {
  if (!_playerData || !_energyCountdown) return;
  if (_playerData->GetCurrentState().energy.Value() >= GlobalConstant::maxEnergy) {
    ticketsTimerPlate->SetActive(false);
    return;
  }
  ticketsTimerPlate->SetActive(true);
  // At zero a point has just come in and the next one's wait begins: never "0m".
  const int left = _energyCountdown->Value() > 0 ? _energyCountdown->Value() : GlobalConstant::timeToRechargeEnergy;
  ticketsTimerText->SetText(Utils::GenerateShortTimeTextHours(left));
}

// These positions are worked out at each call and not stored, so they follow the strip when
// KeepInSafeArea moves it.
Vec2 HeaderView::GetEnergyIconWorldPos() const { return ui::WorldToCanvasPosition(*EnergyIcon, EnergyIcon->LocalRect().Center()); }
Vec2 HeaderView::GetGemIconWorldPos() const { return ui::WorldToCanvasPosition(*GemIcon, GemIcon->LocalRect().Center()); }
Vec2 HeaderView::GetGoldIconWorldPos() const { return ui::WorldToCanvasPosition(*goldIcon, goldIcon->LocalRect().Center()); }
Vec2 HeaderView::GetExpIconWorldPos() const { return ui::WorldToCanvasPosition(*expIcon, expIcon->LocalRect().Center()); }

}  // namespace plumbelle
