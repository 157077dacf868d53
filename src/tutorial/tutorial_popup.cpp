/*
 * Builds the opening popup's nodes once and then lets the controller decide what they show. Taps
 * and the button's click go to the controller, which flips its two page flags, and the
 * subscriptions here switch the nodes to match. The opener runs Show through the registration;
 * Show resets the controller and starts the button's pulse, and hiding the popup ends it.
 */
#include "tutorial/tutorial_popup.h"

#include "core/i18n.h"
#include "core/utils.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/pointer.h"
#include "screens/scene_screens.h"
#include "screens/screen_opener.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

namespace {

// Counts a tap anywhere on the popup that no button took.
class PopupTap final : public ui::Component, public ui::PointerHandler {
 public:
  explicit PopupTap(std::function<void()> onTap) : _onTap(std::move(onTap)) {}
  void OnPointerClick(const ui::PointerEvent&) override {
    if (_onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
};

ui::Text& Paragraph(ui::Node& parent, const std::string& text, float top, float height) {
  auto& label = MakeLabel(parent, "Text", text, font::Body, palette::Ink, gfx::FontWeight::Medium);
  label.SetWrap(true);
  label.Place(ui::Anchor::Top, {0, top}, {780, height});
  return label;
}

}  // namespace

TutorialPopUp::TutorialPopUp(ui::Node& parent, TutorialPopUpController& controller, ScreenOpener& opener)
    : _controller(controller), _popup(parent, kName, {.panelSize = {900, 1100}, .title = _("Welcome to Plumbelle!")}) {
  ui::Image& panel = _popup.Panel();
  // Valery in her bakery, the very picture her story dialogs show, so she has one look from the first popup on.
  auto* frame = panel.AddChild<ui::Image>("Valery");
  frame->Place(ui::Anchor::Top, {0, 136}, {600, 380});
  frame->SetColor(Extension::GetCharacterColor(Character::Valery)).SetCornerRadius(24);
  auto* scene = frame->AddChild<ui::Image>("Scene");
  scene->Stretch(8, 8, 8, 8);
  scene->SetColor(palette::Plate);
  // The scene is 380 - 16 = 364 high and the figure's box 788, starting 24 above it, so clipping
  // shows that box from 24 to 388 and cuts the rest.
  scene->SetClipsChildren(true);
  auto* backdrop = scene->AddChild<ui::Image>("Backdrop");
  backdrop->Stretch();
  backdrop->SetSprite("backgrounds/bakery").SetCoverAspect(true);
  auto* figure = scene->AddChild<ui::Image>("Figure");
  figure->Place(ui::Anchor::Top, {-30, -24}, {450, 788});
  figure->SetSprite("full/1.1").SetPreserveAspect(true);
  for (ui::Image* image : {frame, scene, backdrop, figure}) image->SetRaycastTarget(false);

  _message = panel.AddChild<ui::Node>("Message");
  _message->Place(ui::Anchor::Top, {0, 530}, {800, 400});
  Paragraph(*_message, _("I'm Valery, and my little bakery has just opened. Customers are already at the door!"), 0, 300);
  // Hangs on the panel and not on _message, so the page subscription has to switch it separately.
  _tapToCont = &MakeLabel(panel, "TapToContinue", _("Tap to continue"), font::Small, palette::InkSoft);
  _tapToCont->Place(ui::Anchor::Bottom, {0, -60}, {700, 70});

  // Takes the same place as _message, 530 down, because the two pages are shown in turn.
  _helpPanel = panel.AddChild<ui::Node>("HelpPanel");
  _helpPanel->Place(ui::Anchor::Top, {0, 530}, {800, 520});
  Paragraph(*_helpPanel, _("Will you help me fill my first orders?"), 0, 200);
  _helpHer = &MakeButton(*_helpPanel, "HelpHer", _("Help her!"), palette::Confirm, palette::ConfirmDark);
  _helpHer->Place(ui::Anchor::Top, {0, 300}, {380, 120});
  _helpHer->OnClick().AddListener([this] { _controller.OnHelpHer(); });

  _popup.Root().AddComponent<PopupTap>([this] { _controller.OnPopupTap(); });
  // OnHelpHer skips an unset close, so without this the step would move on with the popup still
  // open.
  _controller.SetClose([this] { _popup.Close(); });
  // The pulse loops without end, so hiding has to kill it.
  _popup.Presenter().AddOnHide([this] {
    if (_pulse) _pulse->Kill();
    _pulse.reset();
  });
  _subscriptions.Add(_controller.messagePage.Subscribe([this](const bool& shown) {
    _message->SetActive(shown);
    _tapToCont->SetActive(shown);
  }));
  _subscriptions.Add(_controller.helpPanel.Subscribe([this](const bool& shown) { _helpPanel->SetActive(shown); }));
  // Comes last because Show needs _helpHer to be built.
  _registration = opener.Register<screen::Tutorial>(_popup.Presenter(), [this](const NoPayload&) { Show(); });
}

TutorialPopUp::~TutorialPopUp() {
  // Page changes and the pulse both reach into the nodes, so they end before the nodes go.
  _subscriptions.Dispose();
  if (_pulse) _pulse->Kill();
}

void TutorialPopUp::Show() {
  _controller.Start();
  if (_pulse) _pulse->Kill();
  // A killed pulse can leave the button part-way, say at 1.3; starting from there, the new one
  // would swing between 1.3 and 1.5 instead of 1 and 1.5.
  _helpHer->SetScale(1.0f);
  _pulse = ui::DoScale(*_helpHer, kPulse, kPulseTime);
  _pulse->SetEase(tween::Ease::OutSine).SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
}

}  // namespace plumbelle
