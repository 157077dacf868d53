#include "tutorial/tutorial_popup.h"

#include "engine/ui/node_tweens.h"
#include "engine/ui/pointer.h"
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

}  // namespace

TutorialPopUp::TutorialPopUp(ui::Node& parent, rx::ReactiveProperty<int>& tutorialStep)
    : _controller(tutorialStep, [this] {
        if (_presenter->OnClose) _presenter->OnClose();
      }) {
  auto parts = MakePopup(parent, kName, {900, 1080}, "Welcome to Plumbelle!");
  auto* portrait = parts.panel->AddChild<ui::Image>("Valery");
  portrait->Place(ui::Anchor::Top, {0, 150}, {340, 340});
  portrait->SetSprite("characters/1.0").SetPreserveAspect(true);

  auto* message = parts.panel->AddChild<ui::Node>("Message");
  message->Place(ui::Anchor::Top, {0, 520}, {800, 520});
  auto& text = MakeLabel(*message, "Text", "I'm Valery, and my little bakery has just opened its doors. Customers are already waiting!",
                         font::Body, palette::Ink, gfx::FontWeight::Medium);
  text.SetWrap(true);
  text.Place(ui::Anchor::Top, {0, 0}, {780, 300});
  _message = message;
  auto& hint = MakeLabel(*parts.panel, "TapToContinue", "Tap to continue", font::Small, palette::InkSoft);
  hint.Place(ui::Anchor::Bottom, {0, -60}, {700, 70});
  _tapToCont = &hint;

  _helpPanel = parts.panel->AddChild<ui::Node>("HelpPanel");
  _helpPanel->Place(ui::Anchor::Top, {0, 520}, {800, 520});
  auto& ask = MakeLabel(*_helpPanel, "Text", "Will you help me fill my first orders?", font::Body, palette::Ink,
                        gfx::FontWeight::Medium);
  ask.SetWrap(true);
  ask.Place(ui::Anchor::Top, {0, 0}, {780, 200});
  _helpHer = &MakeButton(*_helpPanel, "HelpHer", "Help her!", palette::Confirm, palette::ConfirmDark);
  _helpHer->Place(ui::Anchor::Top, {0, 300}, {380, 120});
  _helpHer->OnClick().AddListener([this] { _controller.OnHelpHer(); });

  parts.root->AddComponent<PopupTap>([this] { _controller.OnPopupTap(); });
  _presenter = &PresenterOf(*parts.root);
  _presenter->InstallPopupTransitions();
  _presenter->AddOnShow([this](const std::any&) {
    _controller.Start();
    if (_pulse) _pulse->Kill();
    _helpHer->SetScale(1.0f);
    _pulse = ui::DoScale(*_helpHer, kPulse, kPulseTime);
    _pulse->SetEase(tween::Ease::OutSine).SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
  });
  _presenter->AddOnHide([this] {
    if (_pulse) _pulse->Kill();
    _pulse.reset();
  });
  _subscriptions.Add(_controller.messagePage.Subscribe([this](const bool& shown) {
    _message->SetActive(shown);
    _tapToCont->SetActive(shown);
  }));
  _subscriptions.Add(_controller.helpPanel.Subscribe([this](const bool& shown) { _helpPanel->SetActive(shown); }));
}

TutorialPopUp::~TutorialPopUp() {
  _subscriptions.Dispose();
  if (_pulse) _pulse->Kill();
}

}  // namespace plumbelle
