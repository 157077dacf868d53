/*
 * Shows the choices a player has without energy: a video, waiting, or a refill for gems. The
 * constructor builds both the video and the waiting panel, and OnShow picks one at each opening. A
 * tap on the video button goes to the offer's Watch, whose callbacks lead to Reward or close the
 * popup. Reward flies the energy icons to the header and grants the energy when they land.
 */
#include "economy/view/out_of_energy_popup.h"

#include "core/i18n.h"
#include "data/game_state.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"
#include "screens/scene_screens.h"
#include "screens/screen_opener.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

OutOfEnergyPopup::OutOfEnergyPopup(ui::Node& parent, OutOfEnergyOffer& offer, ScreenOpener& opener,
                                   std::function<GameState&()> state, std::function<Vec2()> energyPosition,
                                   EnergyRefill refill)
    : _offer(offer),
      _state(std::move(state)),
      energyPosObj(std::move(energyPosition)),
      _refill(std::move(refill)),
      _popup(parent, kName, {.panelSize = {880, 1180}, .title = _("Out of energy")}) {
  ui::Image& panel = _popup.Panel();
  auto* picture = panel.AddChild<ui::Image>("Picture");
  picture->Place(ui::Anchor::Top, {0, 150}, {220, 220});
  picture->SetSprite("icons/energy").SetPreserveAspect(true);

  // The day's video, or the word that energy comes back by itself; under it the shop's refill for gems.
  showAd = panel.AddChild<ui::Node>("ShowAd");
  showAd->Place(ui::Anchor::Top, {0, 400}, {800, 270});
  auto& offerText = MakeLabel(*showAd, "Text", _("Watch a short video and get 10 energy now."), font::Body, palette::Ink,
                              gfx::FontWeight::Medium);
  offerText.Place(ui::Anchor::Top, {0, 0}, {760, 120});
  offerText.SetWrap(true);
  watchAd = &MakeButton(*showAd, "WatchAd", _("Watch +10"), palette::Confirm, palette::ConfirmDark);
  watchAd->Place(ui::Anchor::Top, {0, 130}, {520, 130});
  if (auto* caption = watchAd->FindChild("Label")) caption->Stretch(130, 0, 30, 0);
  auto* videoIcon = watchAd->AddChild<ui::Image>("Icon");
  videoIcon->Place(ui::Anchor::Left, {40, 0}, {84, 84});
  videoIcon->SetSprite("icons/video").SetPreserveAspect(true);

  noAd = panel.AddChild<ui::Node>("NoAd");
  noAd->Place(ui::Anchor::Top, {0, 400}, {800, 270});
  auto& waitText = MakeLabel(*noAd, "Text", _("Energy comes back by itself: one point every two minutes."), font::Body,
                             palette::Ink, gfx::FontWeight::Medium);
  waitText.Place(ui::Anchor::Top, {0, 0}, {760, 200});
  waitText.SetWrap(true);

  auto* refillRow = panel.AddChild<ui::Node>("Refill");
  refillRow->Place(ui::Anchor::Top, {0, 700}, {800, 250});
  _refillText = &MakeLabel(*refillRow, "Text", "", font::Body, palette::Ink, gfx::FontWeight::Medium);
  _refillText->Place(ui::Anchor::Top, {0, 0}, {760, 110});
  _refillText->SetWrap(true);
  _refillButton = &MakeButton(*refillRow, "Buy", "", palette::Confirm, palette::ConfirmDark);
  _refillButton->Place(ui::Anchor::Top, {0, 120}, {360, 130});
  // The cast gives null when the label is missing or is not a text, so each use of the price label
  // checks it first.
  _refillPrice = dynamic_cast<ui::Text*>(_refillButton->FindChild("Label"));
  if (_refillPrice) _refillPrice->Stretch(110, 0, 40, 0);
  auto* gemIcon = _refillButton->AddChild<ui::Image>("Icon");
  gemIcon->Place(ui::Anchor::Left, {40, 0}, {76, 76});
  gemIcon->SetSprite("icons/gems").SetPreserveAspect(true);
  // The shop asks before it spends the gems (or says there are not enough); this popup makes way for it.
  _refillButton->OnClick().AddListener([this] {
    // Closing also runs the hide handler below, which cancels a pending video offer before the
    // shop takes over.
    _popup.Close();
    if (_refill.buy) _refill.buy();
  });
  // The row is built even without a refill, so OnShow can set its text without checking that it
  // exists.
  refillRow->SetActive(static_cast<bool>(_refill.buy));

  _popup.AddCloseButton("Close", _("Close"), palette::Accent, palette::AccentDark, {360, 130});

  energiesToMove = _popup.Root().AddChild<ui::Node>("EnergiesToMove");
  energiesToMove->Place(ui::Anchor::Center, {0, -200}, {240, 140});
  // The icons stand 70 apart, at -70, 0 and 70, with the middle one offset from the other two.
  for (int i = 0; i < 3; ++i) {
    auto* energy = energiesToMove->AddChild<ui::Image>("Energy" + std::to_string(i));
    energy->Place(ui::Anchor::Center, {-70.0f + 70.0f * i, i == 1 ? -20.0f : 10.0f}, {110, 110});
    energy->SetSprite("icons/energy").SetPreserveAspect(true);
  }
  energiesToMove->SetActive(false);
  // Taken after placing the node; OnShow puts it back here, since a flight leaves it at the
  // header.
  _flyStart = energiesToMove->Position();

  _popup.CloseOnBackdropTap();
  Presenter().AddOnHide([this] { _offer.Cancel(); });
  _registration = opener.Register<screen::OutOfEnergy>(Presenter(), [this](const NoPayload&) { OnShow(); });
}

// Watch was given callbacks that capture this popup, so the offer is cancelled before the popup
// goes. The flight's completion captures it too and is killed for the same reason.
OutOfEnergyPopup::~OutOfEnergyPopup() {
  _offer.Cancel();
  tween::KillAndReset(_flight);
}

void OutOfEnergyPopup::OnShow() {
  tween::KillAndReset(_flight);
  energiesToMove->SetActive(false);
  energiesToMove->SetPosition(_flyStart);
  // Asked once, so that the visible panel and the button's listener rest on the same answer.
  const bool offers = _offer.OffersVideo();
  // The price can change between openings, so it is asked for each time. The plural form follows
  // the number: 1 takes "gem" and 20 takes "gems" in English.
  if (_refill.price) {
    const int price = _refill.price();
    _refillText->SetText(i18n::Format(NP_("Or refill 100 energy now for {0} gem.", "Or refill 100 energy now for {0} gems.",
                                          price),
                                      price));
    if (_refillPrice) _refillPrice->SetText(std::to_string(price));
  }
  showAd->SetActive(offers);
  noAd->SetActive(!offers);
  // The button outlives each opening. Without this, a second opening would add a second listener
  // and one tap would call Watch twice.
  watchAd->OnClick().RemoveAllListeners();
  if (offers) {
    watchAd->OnClick().AddListener([this] {
      _offer.Watch([this] { Reward(); }, [this] { _popup.Close(); });
    });
  }
}

void OutOfEnergyPopup::Reward() {
  energiesToMove->SetActive(true);
  // Without a position function the target is the icons' own place: they stay put for the flight
  // time, and the energy is still granted at the end.
  const Vec2 target = energyPosObj ? energyPosObj() : energiesToMove->CanvasPivot();
  auto flight = ui::DoMoveToCanvasPoint(*energiesToMove, target, kFlightSeconds);
  flight->OnComplete([this] {
    energiesToMove->SetActive(false);
    // The state is fetched at landing and not at the start, so the energy goes to the state that
    // is current then, just as the icons reach the counter.
    OutOfEnergyOffer::GrantReward(_state());
    _popup.Close();
  });
  _flight = flight;
}

}  // namespace plumbelle
