#include "screens/settings_popup.h"

#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"
#include "screens/click_listener.h"
#include "screens/scene_screens.h"
#include "screens/screen_opener.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

namespace {

// A row of the settings: a label on the left and a round switch showing its state on the right.
ui::Button& SwitchRow(ui::Node& panel, const std::string& name, const std::string& label, float y) {
  auto* row = panel.AddChild<ui::Node>(name + "Row");
  row->Place(ui::Anchor::Top, {0, y}, {720, 130});
  auto& text = MakeLabel(*row, "Label", label, font::Body, palette::Ink);
  text.SetAlignment(gfx::HAlign::Left);
  text.Place(ui::Anchor::Left, {0, 0}, {420, 110});
  auto& button = MakeIconButton(panel, name, "icons/" + name, 130);
  button.Place(ui::Anchor::Top, {250, y}, {130, 130});
  return button;
}

constexpr Color kCopiedGreen = Color::Hex(0x3E9E50);

}  // namespace

SettingsPopup::SettingsPopup(ui::Node& parent, SettingsController& controller, ScreenOpener& opener)
    : _controller(controller), _popup(parent, kName, {.panelSize = {880, 1320}, .title = "Settings"}) {
  auto& panel = _popup.Panel();
  auto& cancel = MakeIconButton(panel, "Cancel", "icons/close", 110);
  cancel.Place(ui::Anchor::TopRight, {-30, 30}, {110, 110});
  cancel.OnClick().AddListener([this] { _popup.Close(); });
  _popup.CloseOnBackdropTap();

  sounds = &SwitchRow(panel, "sound", "Sound", 170);
  music = &SwitchRow(panel, "music", "Music", 320);
  sounds->OnClick().AddListener([this] {
    _controller.ToggleSound();
    ShowSwitches(_controller.Present());
  });
  music->OnClick().AddListener([this] {
    _controller.ToggleMusic();
    ShowSwitches(_controller.Present());
  });

  auto* idPlate = panel.AddChild<ui::Image>("Id");
  idPlate->Place(ui::Anchor::Top, {0, 500}, {720, 190});
  idPlate->SetColor(palette::PlateBottom).SetCornerRadius(radius::Plate);
  idPlate->SetRaycastTarget(true);
  auto& idLabel = MakeLabel(*idPlate, "Label", "Player ID", font::Small * 0.8f, palette::InkSoft, gfx::FontWeight::Medium);
  idLabel.Place(ui::Anchor::Top, {0, 12}, {680, 50});
  playerId = &MakeLabel(*idPlate, "Value", "", font::Small, palette::Ink);
  playerId->Place(ui::Anchor::Top, {0, 62}, {680, 60});
  playerId->SetAutoShrink(20);
  tapText = &MakeLabel(*idPlate, "Hint", "Tap to copy", font::Small * 0.7f, palette::InkSoft, gfx::FontWeight::Medium);
  tapText->Place(ui::Anchor::Bottom, {0, -10}, {680, 50});
  _textColor = tapText->GetColor();
  auto* copy = idPlate->AddComponent<ClickListener>();
  copy->action.AddListener([this] {
    _controller.CopyPlayerId();
    tapText->SetColor(kCopiedGreen);
    tapText->SetText("Copied");
  });

  auto& writeUs = MakeButton(panel, "WriteUs", "Write to us", palette::Accent, palette::AccentDark);
  writeUs.Place(ui::Anchor::Top, {0, 740}, {520, 130});
  writeUs.OnClick().AddListener([this] { _controller.WriteUs(); });
  auto* mail = writeUs.AddChild<ui::Image>("Icon");
  mail->Place(ui::Anchor::Left, {30, 0}, {80, 80});
  mail->SetSprite("icons/mail").SetPreserveAspect(true);
  if (auto* caption = writeUs.FindChild("Label")) caption->Stretch(110, 0, 20, 0);

  auto& privacy = MakeButton(panel, "Privacy", "Privacy", palette::Track, palette::Exp);
  privacy.Place(ui::Anchor::Top, {-180, 920}, {330, 110});
  privacy.OnClick().AddListener([this] { _controller.OpenPrivacyPolicy(); });
  auto& terms = MakeButton(panel, "Terms", "Terms", palette::Track, palette::Exp);
  terms.Place(ui::Anchor::Top, {180, 920}, {330, 110});
  terms.OnClick().AddListener([this] { _controller.OpenTerms(); });
  for (ui::Button* link : {&privacy, &terms})
    if (auto* caption = dynamic_cast<ui::Text*>(link->FindChild("Label"))) caption->SetColor(palette::Title);

  version = &MakeLabel(panel, "Version", "", font::Small * 0.8f, palette::InkSoft, gfx::FontWeight::Medium);
  version->Place(ui::Anchor::Bottom, {0, -50}, {700, 60});

  _registration = opener.Register<screen::Settings>(_popup.Presenter(), [this](const NoPayload&) { Show(); });
}

void SettingsPopup::Show() {
  const SettingsViewModel model = _controller.Present();
  playerId->SetText(model.playerId.empty() ? "—" : model.playerId);
  tapText->SetColor(model.idCopied ? kCopiedGreen : _textColor);
  tapText->SetText(model.idCopied ? "Copied" : "Tap to copy");
  version->SetText("Version " + model.version);
  ShowSwitches(model);
}

void SettingsPopup::ShowSwitches(const SettingsViewModel& model) {
  auto picture = [](ui::Button& button, const std::string& name, bool on) {
    button.SetSprite("icons/" + name + (on ? "" : "_off"));
  };
  picture(*sounds, "sound", model.soundOn);
  picture(*music, "music", model.musicOn);
}

// ---- RateUsPopup ----

RateUsPopup::RateUsPopup(ui::Node& parent, RateUsController& controller, ScreenOpener& opener,
                         std::function<Vec2()> energyPosition)
    : _controller(controller),
      _popup(parent, kName, {.panelSize = {880, 1180}}),
      energyPos(std::move(energyPosition)) {
  auto& panel = _popup.Panel();
  auto page = [&](const std::string& name, const std::string& character, const std::string& title,
                  const std::string& text) {
    auto* canvas = panel.AddChild<ui::Node>(name);
    canvas->Stretch();
    auto* picture = canvas->AddChild<ui::Image>("Character");
    picture->Place(ui::Anchor::Top, {0, 40}, {380, 380});
    picture->SetSprite(character).SetPreserveAspect(true);
    auto& heading = MakeLabel(*canvas, "Title", title, font::Title, palette::Title);
    heading.Place(ui::Anchor::Top, {0, 440}, {800, 90});
    auto& body = MakeLabel(*canvas, "Text", text, font::Body * 0.9f, palette::Ink, gfx::FontWeight::Medium);
    body.Place(ui::Anchor::Top, {0, 540}, {780, 160});
    body.SetWrap(true);
    return canvas;
  };
  canvas1 = page("Page1", "characters/1.1", "Enjoying Plumbelle?", "A few stars from you help the little town grow.");
  canvas2 = page("Page2", "characters/2.0", "What could be better?", "Tell us in a short mail; we read every one.");

  auto& rate = MakeButton(*canvas1, "Rate", "Rate us", palette::Confirm, palette::ConfirmDark);
  rate.Place(ui::Anchor::Bottom, {0, -210}, {460, 130});
  rate.OnClick().AddListener([this] {
    _controller.Rate();
    _popup.Close();
  });
  auto& notReally = MakeButton(*canvas1, "Cancel", "Not really", palette::Track, palette::Exp);
  notReally.Place(ui::Anchor::Bottom, {0, -60}, {460, 120});
  notReally.OnClick().AddListener([this] {
    ShowPage(2);
    _controller.Cancel();
  });
  auto& feedback = MakeButton(*canvas2, "Feedback", "Write to us", palette::Accent, palette::AccentDark);
  feedback.Place(ui::Anchor::Bottom, {0, -210}, {460, 130});
  feedback.OnClick().AddListener([this] {
    _controller.Feedback();
    _popup.Close();
  });
  auto& no = MakeButton(*canvas2, "No", "No, thanks", palette::Track, palette::Exp);
  no.Place(ui::Anchor::Bottom, {0, -60}, {460, 120});
  no.OnClick().AddListener([this] {
    _popup.Close();
    _controller.No();
  });
  for (ui::Button* b : {&notReally, &no})
    if (auto* caption = dynamic_cast<ui::Text*>(b->FindChild("Label"))) caption->SetColor(palette::Title);
  ShowPage(1);

  energyTomove = _popup.Root().AddChild<ui::Image>("Gift");
  energyTomove->Place(ui::Anchor::Center, {0, 0}, {140, 140});
  energyTomove->SetSprite("icons/energy").SetPreserveAspect(true);
  energyTomove->SetActive(false);
  _giftStart = energyTomove->Position();
  // Taps on the backdrop do nothing here.
  _registration = opener.Register<screen::RateUs>(_popup.Presenter(), [this](const NoPayload&) { Show(); });
}

RateUsPopup::~RateUsPopup() { tween::KillAndReset(_gift); }

void RateUsPopup::ShowPage(int page) {
  canvas1->SetActive(page == 1);
  canvas2->SetActive(page == 2);
}

void RateUsPopup::Show() {
  _controller.OnShown();
  tween::KillAndReset(_gift);
  energyTomove->SetPosition(_giftStart);
  energyTomove->SetActive(true);
  auto flight = ui::DoMoveToCanvasPoint(*energyTomove, energyPos ? energyPos() : energyTomove->CanvasPivot(),
                                        kGiftFlightSeconds);
  flight->OnComplete([this] {
    energyTomove->SetActive(false);
    _controller.GiveGift();
  });
  _gift = flight;
}

}  // namespace plumbelle
