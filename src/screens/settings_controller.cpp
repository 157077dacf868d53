#include "screens/settings_controller.h"

#include "app/analytics/analytics_manager.h"
#include "data/game_state.h"
#include "data/global_constant.h"
#include "data/player_data_access.h"
#include "data/preference_helper.h"
#include "engine/log/log.h"
#include "platform/system/external_apps.h"
#include "platform/system/review.h"

namespace plumbelle {

std::string FeedbackMailUrl(const std::string& platform, const std::string& version) {
  std::string body(GlobalConstant::writeUsBody);
  auto fill = [&body](const std::string& marker, const std::string& value) {
    if (const auto at = body.find(marker); at != std::string::npos) body.replace(at, marker.size(), value);
  };
  fill("{0}", platform);
  fill("{1}", version);
  return MailtoUrl(std::string(GlobalConstant::writeUsEmail), std::string(GlobalConstant::writeUsSubject), body);
}

StoreReview::StoreReview(Factory factory) : _factory(std::move(factory)) {}
StoreReview::~StoreReview() = default;

void StoreReview::RateUs() {
  if (!_service && _factory) _service = _factory();
  if (!_service) return;
  _service->RequestReviewFlow([this](ReviewErrorCode error, const ReviewInfo& info) {
    if (error != ReviewErrorCode::NoError) {
      log::Warning(std::string("RATEUS ") + ReviewErrorName(error));
      return;
    }
    _service->LaunchReviewFlow(info);
  });
}

// ---- Settings ----

SettingsViewModel SettingsController::Present() const {
  SettingsViewModel model;
  model.playerId = _s.playerData.PlayerId();
  model.idCopied = !model.playerId.empty() && _s.clipboard.GetText() == model.playerId;
  model.version = _s.version;
  model.soundOn = _s.preferences.IsSoundEnabled();
  model.musicOn = _s.preferences.IsMusicEnabled();
  return model;
}

void SettingsController::ToggleSound() {
  const bool on = !_s.preferences.IsSoundEnabled();
  if (_s.setSoundEnabled) _s.setSoundEnabled(on);
  _s.preferences.SaveSoundEnabled(on);
}

void SettingsController::ToggleMusic() {
  const bool on = !_s.preferences.IsMusicEnabled();
  if (_s.setMusicEnabled) _s.setMusicEnabled(on);
  _s.preferences.SaveMusicEnabled(on);
}

void SettingsController::CopyPlayerId() {
  const std::string id = _s.playerData.PlayerId();
  if (!id.empty()) _s.clipboard.SetText(id);
}

void SettingsController::WriteUs() { _s.urls.OpenUrl(FeedbackMailUrl(_s.platform, _s.version)); }
void SettingsController::OpenPrivacyPolicy() { _s.urls.OpenUrl(std::string(GlobalConstant::privacyPolicyUrl)); }
void SettingsController::OpenTerms() { _s.urls.OpenUrl(std::string(GlobalConstant::termsUrl)); }

// ---- Rate us ----

RateUsController::RateUsController(PlayerDataAccess& playerData, AnalyticsManager& analytics, StoreReview& review,
                                   IUrlOpener& urls, std::string platform, std::string version)
    : _playerData(playerData),
      _analytics(analytics),
      _review(review),
      _urls(urls),
      _platform(std::move(platform)),
      _version(std::move(version)) {}

void RateUsController::OnShown() { _analytics.SetEventWith("progression.rate_us.shown"); }
void RateUsController::GiveGift() { _playerData.GetCurrentState().IncrementEnergy(kGiftEnergy); }

void RateUsController::Rate() {
  _review.RateUs();
  _analytics.SetEventWith("progression.rate_us.rate_button.clicked");
}

void RateUsController::Cancel() { _analytics.SetEventWith("progression.rate_us.no_button.clicked"); }
void RateUsController::No() { _analytics.SetEventWith("progression.rate_us.cancel_button.clicked"); }

void RateUsController::Feedback() {
  _urls.OpenUrl(FeedbackMailUrl(_platform, _version));
  _analytics.SetEventWith("progression.rate_us.feedback_button.clicked");
}

}  // namespace plumbelle
