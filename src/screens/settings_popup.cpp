/*
 * Builds and drives the settings popup and the rating popup. Each constructor makes its nodes
 * once, keeps plain pointers to the ones that change and registers Show with the opener. In the
 * settings, a tap on a switch or a cloud save key goes to the controller, and the view is then
 * painted from a fresh view model. ShowPage moves between the main, cloud save and language pages;
 * the last two are built only when the controller offers them at construction. The rating popup
 * swaps two canvases and, on opening, starts the flight of an energy icon that ends in the gift.
 */
#include "screens/settings_popup.h"

#include "core/i18n.h"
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
  // The button hangs on the panel, not on this row, so both take the same y and have to be moved
  // together. `name` picks the icon too: "sound" gives "icons/sound", which ShowSwitches later
  // swaps for "icons/sound_off" and back.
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
// The language row, when more than one language ships, pushes what follows down by this much.
constexpr float kLanguageRow = 150;

// Takes the controller as a parameter because the constructor needs the height in its initialiser
// list, before the panel exists. An empty language list gives 0, which also means no row and no
// languages page.
float LanguageRowHeight(const SettingsController& controller) {
  return controller.Present().languages.empty() ? 0 : kLanguageRow;
}

}  // namespace

// The panel is 1470 high, or 1620 with the language row. The listeners below capture `this`, so
// the popup must stay at one address while its nodes can be tapped.
SettingsPopup::SettingsPopup(ui::Node& parent, SettingsController& controller, ScreenOpener& opener)
    : _controller(controller), _popup(parent, kName, {.panelSize = {880, 1470 + LanguageRowHeight(controller)}, .title = _("Settings")}) {
  auto& panel = _popup.Panel();
  auto& cancel = MakeIconButton(panel, "Cancel", "icons/close", 110);
  cancel.Place(ui::Anchor::TopRight, {-30, 30}, {110, 110});
  cancel.OnClick().AddListener([this] { _popup.Close(); });
  _popup.CloseOnBackdropTap();

  sounds = &SwitchRow(panel, "sound", _("Sound"), 170);
  music = &SwitchRow(panel, "music", _("Music"), 320);
  motion = &SwitchRow(panel, "motion", _("Motion"), 470);
  // Each switch asks the controller to toggle and then paints what the controller reports; nothing
  // is flipped locally, so the picture cannot drift from the setting.
  sounds->OnClick().AddListener([this] {
    _controller.ToggleSound();
    ShowSwitches(_controller.Present());
  });
  music->OnClick().AddListener([this] {
    _controller.ToggleMusic();
    ShowSwitches(_controller.Present());
  });
  motion->OnClick().AddListener([this] {
    _controller.ToggleReducedMotion();
    ShowSwitches(_controller.Present());
  });

  // The rows stand 150 apart (170, 320, 470), so this one takes the next slot at 620. Whatever
  // lies below adds languageRow to its y: the id plate moves from 650 to 800 and keeps the same
  // distance to the row above it.
  const float languageRow = LanguageRowHeight(_controller);
  if (languageRow > 0) {
    auto* row = panel.AddChild<ui::Node>("languageRow");
    row->Place(ui::Anchor::Top, {0, 620}, {720, 130});
    auto& label = MakeLabel(*row, "Label", _("Language"), font::Body, palette::Ink);
    label.SetAlignment(gfx::HAlign::Left).SetAutoShrink(font::Small);
    label.Place(ui::Anchor::Left, {0, 0}, {330, 110});
    auto& choose = MakeButton(*row, "language", "", palette::Exp, palette::ExpDark);
    choose.Place(ui::Anchor::Right, {0, 0}, {380, 120});
    // The caption starts empty and Show fills it in. languageName stays null when there is no
    // language row, so users of it must check.
    if (auto* caption = dynamic_cast<ui::Text*>(choose.FindChild("Label"))) {
      languageName = caption;
      caption->SetAutoShrink(font::Small * 0.8f);
    }
    choose.OnClick().AddListener([this] { ShowPage(Page::Languages); });
  }

  auto* idPlate = panel.AddChild<ui::Image>("Id");
  idPlate->Place(ui::Anchor::Top, {0, 650 + languageRow}, {720, 190});
  idPlate->SetColor(palette::PlateBottom).SetCornerRadius(radius::Plate);
  // The plate is an image, not a button: the ClickListener added to it below gets its taps only if
  // the plate takes the pointer.
  idPlate->SetRaycastTarget(true);
  auto& idLabel = MakeLabel(*idPlate, "Label", _("Player ID"), font::Small * 0.8f, palette::InkSoft, gfx::FontWeight::Medium);
  idLabel.Place(ui::Anchor::Top, {0, 12}, {680, 50});
  playerId = &MakeLabel(*idPlate, "Value", "", font::Small, palette::Ink);
  playerId->Place(ui::Anchor::Top, {0, 62}, {680, 60});
  playerId->SetAutoShrink(20);
  tapText = &MakeLabel(*idPlate, "Hint", _("Tap to copy"), font::Small * 0.7f, palette::InkSoft, gfx::FontWeight::Medium);
  tapText->Place(ui::Anchor::Bottom, {0, -10}, {680, 50});
  // Remembered because a tap turns the hint green; Show puts this colour back when the view model
  // no longer reports the id as copied.
  _textColor = tapText->GetColor();
  auto* copy = idPlate->AddComponent<ClickListener>();
  copy->action.AddListener([this] {
    _controller.CopyPlayerId();
    tapText->SetColor(kCopiedGreen);
    tapText->SetText(_("Copied"));
  });

  // Against a backend server the cloud save comes next to the id, and what follows moves down.
  const bool cloud = _controller.PresentCloudSave().available;
  // With both extras this is 140 + 150 = 290, so "Write to us" lands at 1180 instead of 890. The
  // cloud button uses free room at the foot of the panel; only the language row makes the panel
  // taller.
  const float below = (cloud ? 140 : 0) + languageRow;
  if (cloud) {
    auto& open = MakeButton(panel, "CloudSave", _("Cloud save"), palette::Exp, palette::ExpDark);
    open.Place(ui::Anchor::Top, {0, 880 + languageRow}, {520, 120});
    // The controller is told first, because ShowPage paints the cloud page from its view model at
    // once.
    open.OnClick().AddListener([this] {
      _controller.OpenCloudSave();
      ShowPage(Page::Cloud);
    });
  }

  auto& writeUs = MakeButton(panel, "WriteUs", _("Write to us"), palette::Accent, palette::AccentDark);
  writeUs.Place(ui::Anchor::Top, {0, 890 + below}, {520, 130});
  writeUs.OnClick().AddListener([this] { _controller.WriteUs(); });
  auto* mail = writeUs.AddChild<ui::Image>("Icon");
  mail->Place(ui::Anchor::Left, {30, 0}, {80, 80});
  mail->SetSprite("icons/mail").SetPreserveAspect(true);
  // The icon covers 30 to 110 from the left edge, so the caption starts at 110 instead of
  // MakeButton's usual inset of 16.
  if (auto* caption = writeUs.FindChild("Label")) caption->Stretch(110, 0, 20, 0);

  auto& privacy = MakeButton(panel, "Privacy", _("Privacy"), palette::Track, palette::Exp);
  privacy.Place(ui::Anchor::Top, {-180, 1070 + below}, {330, 110});
  privacy.OnClick().AddListener([this] { _controller.OpenPrivacyPolicy(); });
  auto& terms = MakeButton(panel, "Terms", _("Terms"), palette::Track, palette::Exp);
  terms.Place(ui::Anchor::Top, {180, 1070 + below}, {330, 110});
  terms.OnClick().AddListener([this] { _controller.OpenTerms(); });
  // MakeButton writes captions in white, which would hardly show on the pale Track colour.
  for (ui::Button* link : {&privacy, &terms})
    if (auto* caption = dynamic_cast<ui::Text*>(link->FindChild("Label"))) caption->SetColor(palette::Title);

  version = &MakeLabel(panel, "Version", "", font::Small * 0.8f, palette::InkSoft, gfx::FontWeight::Medium);
  version->Place(ui::Anchor::Bottom, {0, -50}, {700, 60});

  // Whatever the panel holds at this point becomes the main page, except the close button and the
  // title, which stay up on the other pages too. A main page control added after this loop would
  // not be hidden with the rest. The other two pages are built later and switched through their
  // own pointers.
  for (const auto& child : panel.Children())
    if (child.get() != &cancel && child.get() != _popup.Title()) _mainPage.push_back(child.get());
  if (cloud) BuildCloudPage(panel);
  if (languageRow > 0) BuildLanguagePage(panel);

  // The registration is the last member of the class, so it is destroyed before the popup and the
  // pointers that Show uses.
  _registration = opener.Register<screen::Settings>(_popup.Presenter(), [this](const NoPayload&) { Show(); });
}

// The cloud save page: this account's code on top, another device's code below on a keypad of the code's
// symbols (the same on a phone, in a browser and with a mouse), then Back and Join.
void SettingsPopup::BuildCloudPage(ui::Node& panel) {
  // Runs once, from the constructor, and only when cloud save is available; otherwise _cloudPage
  // stays null and ShowCloudSave returns early. The page stretches over the whole panel, so the y
  // values below count from the panel's top, as on the main page.
  _cloudPage = panel.AddChild<ui::Node>("Cloud");
  _cloudPage->Stretch();

  auto* mine = _cloudPage->AddChild<ui::Image>("Mine");
  mine->Place(ui::Anchor::Top, {0, 160}, {760, 300});
  mine->SetColor(palette::PlateBottom).SetCornerRadius(radius::Plate);
  auto& mineLabel = MakeLabel(*mine, "Label", _("Play this game on another device"), font::Small * 0.8f, palette::InkSoft,
                              gfx::FontWeight::Medium);
  mineLabel.Place(ui::Anchor::Top, {0, 14}, {720, 50});
  _shownCode = &MakeLabel(*mine, "Code", "", font::Title, palette::Title);
  _shownCode->Place(ui::Anchor::Top, {0, 70}, {720, 90});
  _showCode = &MakeButton(*mine, "ShowCode", _("Show my code"), palette::Exp, palette::ExpDark);
  _showCode->Place(ui::Anchor::Bottom, {0, -24}, {440, 110});
  // Painting right after the request lets the button lock if the controller is now busy; a code
  // that comes later is shown through the callback set at the end of this method.
  _showCode->OnClick().AddListener([this] {
    _controller.RequestLinkCode();
    ShowCloudSave();
  });

  auto& enterLabel = MakeLabel(*_cloudPage, "EnterLabel", _("Or enter the code of another device"), font::Small * 0.8f,
                               palette::InkSoft, gfx::FontWeight::Medium);
  enterLabel.Place(ui::Anchor::Top, {0, 490}, {760, 50});
  auto* field = _cloudPage->AddChild<ui::Image>("Field");
  field->Place(ui::Anchor::Top, {0, 550}, {560, 110});
  MakePlate(*field);
  _typedCode = &MakeLabel(*field, "Text", "", font::Title * 0.9f, palette::Ink);
  _typedCode->Stretch();

  // 31 symbols and an erase key: 8 keys a row, 4 rows.
  auto* keypad = _cloudPage->AddChild<ui::Node>("Keys");
  // The keypad is 8 * 82 + 7 * 10 = 726 wide and 4 * 82 + 3 * 10 = 358 high, so from 690 it ends
  // at 1048, just above the status text at 1062.
  constexpr float kKey = 82, kGap = 10;
  keypad->Place(ui::Anchor::Top, {0, 690}, {8 * kKey + 7 * kGap, 4 * kKey + 3 * kGap});
  const std::string symbols = kLinkCodeAlphabet;
  // The loop runs one step past the last symbol, and that extra step makes the erase key. With 31
  // symbols it is i = 31: column 7, row 3, placed at (644, 276). More than 31 symbols would start
  // a fifth row, which runs into the status text.
  for (std::size_t i = 0; i <= symbols.size(); ++i) {
    const bool erase = i == symbols.size();
    const std::string name = erase ? "Erase" : std::string(1, symbols[i]);
    auto& key = MakeButton(*keypad, name, erase ? "<" : name, erase ? palette::Cancel : palette::Track,
                           erase ? palette::CancelDark : palette::Exp);
    key.Place(ui::Anchor::TopLeft, {static_cast<float>(i % 8) * (kKey + kGap), static_cast<float>(i / 8) * (kKey + kGap)},
              {kKey, kKey});
    if (auto* caption = dynamic_cast<ui::Text*>(key.FindChild("Label"))) {
      caption->SetColor(erase ? palette::OnAccent : palette::Title);
    }
    // The symbol is captured by value because `symbols` is gone by the time a key is tapped. The
    // '\0' on the erase key is a filler and is never typed.
    key.OnClick().AddListener([this, erase, symbol = erase ? '\0' : symbols[i]] {
      if (erase) _controller.EraseCodeSymbol();
      else _controller.TypeCodeSymbol(symbol);
      ShowCloudSave();
    });
    // Kept so that ShowCloudSave can lock the keypad, erase key included, while the controller is
    // busy.
    _keys.push_back(&key);
  }

  _cloudStatus = &MakeLabel(*_cloudPage, "Status", "", font::Small * 0.75f, palette::Ink, gfx::FontWeight::Medium);
  _cloudStatus->Place(ui::Anchor::Top, {0, 1062}, {760, 88});
  _cloudStatus->SetWrap(true);

  auto& back = MakeButton(*_cloudPage, "Back", _("Back"), palette::Track, palette::Exp);
  back.Place(ui::Anchor::Top, {-190, 1160}, {340, 110});
  if (auto* caption = dynamic_cast<ui::Text*>(back.FindChild("Label"))) caption->SetColor(palette::Title);
  back.OnClick().AddListener([this] { ShowPage(Page::Main); });
  _join = &MakeButton(*_cloudPage, "Join", _("Join"), palette::Confirm, palette::ConfirmDark);
  _join->Place(ui::Anchor::Top, {190, 1160}, {340, 110});
  _join->OnClick().AddListener([this] {
    _controller.JoinWithCode();
    ShowCloudSave();
  });
  // Covers changes that do not come from a tap on this page. It is set after the labels and
  // buttons above exist, since ShowCloudSave uses them without checking each one.
  _controller.SetOnCloudSaveChanged([this] { ShowCloudSave(); });
  _cloudPage->SetActive(false);
}

// The languages page: one button per language the game offers, in its own words; the one shown is marked.
void SettingsPopup::BuildLanguagePage(ui::Node& panel) {
  _languagePage = panel.AddChild<ui::Node>("Languages");
  _languagePage->Stretch();
  // A local copy of the list, so the references taken in the loop stay valid until it ends.
  const auto languages = _controller.Present().languages;
  for (std::size_t i = 0; i < languages.size(); ++i) {
    const auto& [code, name] = languages[i];
    auto& button = MakeButton(*_languagePage, code, name, palette::Track, palette::Exp);
    // Buttons are 130 high with a gap of 30: 190, 350, 510 and so on. In the 1620 panel the eighth
    // ends at 1440, where Back begins, so a ninth language needs another layout.
    button.Place(ui::Anchor::Top, {0, 190 + 160.0f * static_cast<float>(i)}, {560, 130});
    // `code = code` gives the listener its own string; the binding refers into the local list,
    // which does not outlive this method.
    button.OnClick().AddListener([this, code = code] { _controller.ChooseLanguage(code); });
    _languageButtons.emplace_back(code, &button);
  }
  auto& back = MakeButton(*_languagePage, "Back", _("Back"), palette::Accent, palette::AccentDark);
  back.Place(ui::Anchor::Bottom, {0, -60}, {360, 120});
  back.OnClick().AddListener([this] { ShowPage(Page::Main); });
  _languagePage->SetActive(false);
}

// Leaves one page active and sets the shared title to match. The pointers to optional pages may be
// null, but the only buttons that ask for such a page are built together with it.
void SettingsPopup::ShowPage(Page page) {
  for (ui::Node* node : _mainPage) node->SetActive(page == Page::Main);
  if (_cloudPage) _cloudPage->SetActive(page == Page::Cloud);
  if (_languagePage) _languagePage->SetActive(page == Page::Languages);
  if (auto* title = _popup.Title())
    title->SetText(page == Page::Cloud ? _("Cloud save") : page == Page::Languages ? _("Language") : _("Settings"));
  if (page == Page::Cloud) ShowCloudSave();
  if (page != Page::Languages) return;
  // The mark is worked out on each visit to the page, by comparing language codes rather than the
  // names shown. Button and caption change together: white on green for the current language, dark
  // on pale for the others.
  const std::string shown = _controller.Present().languageCode;
  for (const auto& [code, button] : _languageButtons) {
    const bool current = code == shown;
    button->SetColor(current ? palette::Confirm : palette::Track);
    if (auto* caption = dynamic_cast<ui::Text*>(button->FindChild("Label")))
      caption->SetColor(current ? palette::OnAccent : palette::Title);
  }
}

void SettingsPopup::ShowCloudSave() {
  if (!_cloudPage) return;
  // The whole page is painted from one view model, so the method can be called after any change
  // and in any order.
  const CloudSaveViewModel model = _controller.PresentCloudSave();
  _shownCode->SetText(model.shownCode.empty() ? "—" : model.shownCode);
  _showCode->SetInteractable(!model.busy);
  // ABCD-EF__: what is typed, the rest of the code as blanks.
  std::string shown = model.typed + std::string(kLinkCodeLength - model.typed.size(), '_');
  _typedCode->SetText(shown.substr(0, 4) + "-" + shown.substr(4));
  for (ui::Button* key : _keys) key->SetInteractable(!model.busy);
  // Join follows canJoin alone; `busy` is not looked at here. Back is never locked, so the player
  // can leave the page during a request.
  _join->SetInteractable(model.canJoin);
  _cloudStatus->SetText(model.status);
}

void SettingsPopup::Show() {
  // One view model serves the whole refresh, so the texts and switches agree with each other.
  const SettingsViewModel model = _controller.Present();
  playerId->SetText(model.playerId.empty() ? "—" : model.playerId);
  tapText->SetColor(model.idCopied ? kCopiedGreen : _textColor);
  tapText->SetText(model.idCopied ? _("Copied") : _("Tap to copy"));
  version->SetText(i18n::Format(_("Version {0}"), model.version));
  if (languageName) languageName->SetText(model.language);
  ShowSwitches(model);
  // Opening always starts on the main page, even if the popup was closed on another one. This also
  // restores the title.
  ShowPage(Page::Main);
}

void SettingsPopup::ShowSwitches(const SettingsViewModel& model) {
  auto picture = [](ui::Button& button, const std::string& name, bool on) {
    button.SetSprite("icons/" + name + (on ? "" : "_off"));
  };
  picture(*sounds, "sound", model.soundOn);
  picture(*music, "music", model.musicOn);
  // The setting is stored as "reduced", the switch shows motion as on, hence the negation:
  // reducedMotion = true gives "icons/motion_off".
  picture(*motion, "motion", !model.reducedMotion);
}

// ---- RateUsPopup ----

RateUsPopup::RateUsPopup(ui::Node& parent, RateUsController& controller, ScreenOpener& opener,
                         std::function<Vec2()> energyPosition)
    : _controller(controller),
      _popup(parent, kName, {.panelSize = {880, 1180}}),
      energyPos(std::move(energyPosition)) {
  auto& panel = _popup.Panel();
  // Both pages share this layout and lie over the same panel. Each brings its own heading, which
  // is why the popup itself is made without a title.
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
  canvas1 = page("Page1", "characters/1.1", _("Enjoying Plumbelle?"), _("A few stars from you help the little town grow."));
  canvas2 = page("Page2", "characters/2.0", _("What could be better?"), _("Tell us in a short mail; we read every one."));

  auto& rate = MakeButton(*canvas1, "Rate", _("Rate us"), palette::Confirm, palette::ConfirmDark);
  rate.Place(ui::Anchor::Bottom, {0, -210}, {460, 130});
  rate.OnClick().AddListener([this] {
    _controller.Rate();
    _popup.Close();
  });
  auto& notReally = MakeButton(*canvas1, "Cancel", _("Not really"), palette::Track, palette::Exp);
  notReally.Place(ui::Anchor::Bottom, {0, -60}, {460, 120});
  // The popup stays open here and turns to the feedback page; the other three buttons close it.
  notReally.OnClick().AddListener([this] {
    ShowPage(2);
    _controller.Cancel();
  });
  auto& feedback = MakeButton(*canvas2, "Feedback", _("Write to us"), palette::Accent, palette::AccentDark);
  feedback.Place(ui::Anchor::Bottom, {0, -210}, {460, 130});
  feedback.OnClick().AddListener([this] {
    _controller.Feedback();
    _popup.Close();
  });
  auto& no = MakeButton(*canvas2, "No", _("No, thanks"), palette::Track, palette::Exp);
  no.Place(ui::Anchor::Bottom, {0, -60}, {460, 120});
  // The popup closes before the controller hears of it, the other way round from Rate and
  // Feedback.
  no.OnClick().AddListener([this] {
    _popup.Close();
    _controller.No();
  });
  for (ui::Button* b : {&notReally, &no})
    if (auto* caption = dynamic_cast<ui::Text*>(b->FindChild("Label"))) caption->SetColor(palette::Title);
  ShowPage(1);

  // A child of the root rather than of a page, so turning to the second page during the flight
  // does not hide it.
  energyToMove = _popup.Root().AddChild<ui::Image>("Gift");
  energyToMove->Place(ui::Anchor::Center, {0, 0}, {140, 140});
  energyToMove->SetSprite("icons/energy").SetPreserveAspect(true);
  energyToMove->SetActive(false);
  // The flight moves the node itself, so the starting place is saved for the next Show.
  _giftStart = energyToMove->Position();
  // Taps on the backdrop do nothing here.
  _registration = opener.Register<screen::RateUs>(_popup.Presenter(), [this](const NoPayload&) { Show(); });
}

// The flight's completion callback uses `this`, so the flight has to be stopped before the popup
// goes.
RateUsPopup::~RateUsPopup() { tween::KillAndReset(_gift); }

// Pages count from 1; a number other than 1 or 2 would hide both.
void RateUsPopup::ShowPage(int page) {
  canvas1->SetActive(page == 1);
  canvas2->SetActive(page == 2);
}

void RateUsPopup::Show() {
  _controller.OnShown();
  // A flight still under way is stopped before the icon goes back to its start, so two flights
  // never pull at the same node.
  tween::KillAndReset(_gift);
  energyToMove->SetPosition(_giftStart);
  energyToMove->SetActive(true);
  // The target is asked for at each opening, not stored. Without an energyPos function the icon
  // heads for its own pivot: it stays in place for the second the flight lasts, and the gift still
  // follows.
  auto flight = ui::DoMoveToCanvasPoint(*energyToMove, energyPos ? energyPos() : energyToMove->CanvasPivot(),
                                        kGiftFlightSeconds);
  // The gift is given when the icon arrives, not when the popup opens.
  flight->OnComplete([this] {
    energyToMove->SetActive(false);
    _controller.GiveGift();
  });
  // Kept so that the next Show or the destructor can stop it.
  _gift = flight;
}

}  // namespace plumbelle
