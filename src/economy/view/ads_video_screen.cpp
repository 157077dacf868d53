/*
 * Draws the in-game rewarded video and follows the provider's state without deciding anything
 * itself. The provider's playing flag drives Show, which opens or hides the screen, and its
 * seconds drive ShowSecondsLeft, which updates the text and the bar. The nodes are built once and
 * reused for each video.
 */
#include "economy/view/ads_video_screen.h"

#include <algorithm>

#include "core/i18n.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"
#include "economy/ads_provider.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

AdsVideoScreen::AdsVideoScreen(ui::Node& sceneRoot, IInGameAdsVideo& provider) : _provider(provider) {
  _root = sceneRoot.AddChild<ui::Image>(kName);
  _root->Stretch();
  _root->SetColor(Color::Hex(0x2B1F38));
  _root->SetRaycastTarget(true);  // nothing beneath takes a touch while the video plays

  auto& label = MakeLabel(*_root, "Label", _("Rewarded video"), font::Small, palette::OnAccent.WithAlpha(0.7f),
                          gfx::FontWeight::Medium);
  label.Place(ui::Anchor::Top, {0, 120}, {700, 70});
  _picture = _root->AddChild<ui::Image>("Picture");
  _picture->Place(ui::Anchor::Center, {0, -120}, {420, 420});
  // The same video plays for every reward (energy, the end of a cool-down): it shows none of them.
  _picture->SetSprite("icons/play").SetPreserveAspect(true);
  _countdown = &MakeLabel(*_root, "Countdown", "", font::Title, palette::OnAccent);
  _countdown->Place(ui::Anchor::Center, {0, 230}, {900, 110});
  auto* track = _root->AddChild<ui::Image>("Track");
  track->Place(ui::Anchor::Bottom, {0, -160}, {800, 24});
  track->SetColor(palette::OnAccent.WithAlpha(0.2f)).SetCornerRadius(12);
  _progress = track->AddChild<ui::Image>("Fill");
  _progress->Stretch();
  _progress->SetColor(palette::Accent).SetCornerRadius(12);
  _progress->SetFillMethod(gfx::FillMethod::Horizontal).SetFillAmount(0.0f);

  auto& close = MakeIconButton(*_root, "Close", "icons/close", 120);
  close.Place(ui::Anchor::TopRight, {-60, 90}, {120, 120});
  // Only tells the provider; the screen hides when the playing flag changes in answer.
  close.OnClick().AddListener([this] { _provider.CloseVideo(); });

  _root->SetActive(false);
  _subscriptions.Add(_provider.VideoPlaying().SubscribeChanges([this](const bool& playing) { Show(playing); }));
  _subscriptions.Add(_provider.VideoSecondsLeft().SubscribeChanges([this](const int& s) { ShowSecondsLeft(s); }));
}

AdsVideoScreen::~AdsVideoScreen() {
  // Unsubscribed first, so that no late change can start a new pulse after the old one is killed.
  _subscriptions.Dispose();
  tween::KillAndReset(_pulse);
}

void AdsVideoScreen::Show(bool playing) {
  // Killed on both paths: hiding must stop the endless pulse, and showing again must not stack a
  // second one.
  tween::KillAndReset(_pulse);
  _root->SetActive(playing);
  if (!playing) return;
  _root->SetAsLastSibling();
  // At least 1, because ShowSecondsLeft divides by it. It must be set before the call below.
  _totalSeconds = std::max(1, _provider.VideoSecondsLeft().Value());
  ShowSecondsLeft(_provider.VideoSecondsLeft().Value());
  // A pulse killed halfway may leave the picture enlarged, and the new punch starts from the
  // current scale.
  _picture->SetScale({1, 1});
  auto pulse = ui::DoPunchScale(*_picture, 0.12f, 1.0);
  pulse->SetLoops(tween::kInfiniteLoops);
  _pulse = pulse;
}

void AdsVideoScreen::ShowSecondsLeft(int seconds) {
  if (seconds > 0) {
    _countdown->SetText(i18n::Format(_("Reward in {0} s"), seconds));
  } else {
    _countdown->SetText(_("Reward earned! Close the video."));
  }
  // With 5 seconds in total, 5 left gives an empty bar, 2 left gives 0.6 and 0 left a full one.
  _progress->SetFillAmount(1.0f - static_cast<float>(seconds) / static_cast<float>(_totalSeconds));
}

}  // namespace plumbelle
