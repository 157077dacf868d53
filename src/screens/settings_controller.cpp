/*
 * Turns taps in the settings and rate-us popups into calls on the services handed in, and builds
 * the view-models the settings show. Switches read the current value, flip it and pass it on, so
 * the controller keeps no copy that could go stale. Only the cloud page has state of its own,
 * `_cloud`: a request sets it busy, and the server's answer ends in CloudAnswered, which frees the
 * page and tells the listener.
 */
#include "screens/settings_controller.h"

#include "analytics/analytics_manager.h"
#include "core/i18n.h"
#include "data/game_state.h"
#include "data/global_constant.h"
#include "data/player_data_access.h"
#include "data/outside_apps.h"
#include "data/audio_preferences.h"
#include "engine/log/log.h"

namespace plumbelle {

// Each marker is replaced once, where it first occurs; a body without the marker stays as it is.
// The values go in as plain text before MailtoUrl builds the link.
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
// Defined here because the header only declares IReviewService, and destroying the unique_ptr
// needs the whole type.
StoreReview::~StoreReview() = default;

// If the factory yields nothing, the call ends quietly and the next one tries the factory again.
// The answer uses `_service` through `this`, so this object must still exist when it comes.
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

namespace {

// Only marked for translation here; OpenCloudSave translates it each time, so the hint follows the
// language in use.
constexpr const char* kCloudHint = N_("Enter the code of your other device to play its game here.");

// The same error code means a bad code only when joining; for a code request it gets the general
// message.
std::string CloudProblem(const BackendError& error, bool joining) {
  if (joining && error.Code == BackendErrorCode::InvalidRequest) return _("That code is not valid or has expired.");
  return _("The server cannot be reached. Try again in a moment.");
}

}  // namespace

// `available` and `canJoin` are worked out afresh on each call and never stored in `_cloud`, so
// they can't lag behind the typed symbols or the busy flag.
CloudSaveViewModel SettingsController::PresentCloudSave() const {
  CloudSaveViewModel model = _cloud;
  model.available = _s.cloudSave.Available();
  model.canJoin = model.available && !model.busy && model.typed.size() == kLinkCodeLength;
  return model;
}

void SettingsController::OpenCloudSave() {
  _cloud = {};
  _cloud.status = _(kCloudHint);
}

void SettingsController::RequestLinkCode() {
  if (!_s.cloudSave.Available() || _cloud.busy) return;
  _cloud.busy = true;
  _cloud.status = _("Asking the server…");
  // `_alive` dies with the controller, so an expired pointer means `this` is gone. Each answer has
  // to test it before touching a member.
  std::weak_ptr<bool> alive = _alive;
  _s.cloudSave.requestCode(
      [this, alive](const std::string& code) {
        if (alive.expired()) return;
        _cloud.shownCode = code;
        CloudAnswered(_("On your other device, enter this code within 10 minutes."));
      },
      [this, alive](const BackendError& error) {
        if (alive.expired()) return;
        log::Warning("No link code: " + error.Report());
        CloudAnswered(CloudProblem(error, false));
      });
}

// Symbols are also refused while busy, so the code on the page stays the one that was sent.
void SettingsController::TypeCodeSymbol(char symbol) {
  const std::string alphabet = kLinkCodeAlphabet;
  if (_cloud.busy || _cloud.typed.size() >= kLinkCodeLength || alphabet.find(symbol) == std::string::npos) return;
  _cloud.typed += symbol;
}

void SettingsController::EraseCodeSymbol() {
  if (!_cloud.busy && !_cloud.typed.empty()) _cloud.typed.pop_back();
}

// Uses the same `canJoin` the page shows, so the button and this check can't disagree. A failed
// join keeps the typed symbols, and the player can erase and correct them.
void SettingsController::JoinWithCode() {
  if (!PresentCloudSave().canJoin) return;
  _cloud.busy = true;
  _cloud.status = _("Linking…");
  std::weak_ptr<bool> alive = _alive;
  _s.cloudSave.joinWithCode(
      _cloud.typed,
      [this, alive] {
        if (alive.expired()) return;
        CloudAnswered(_("Linked! Loading that game…"));
      },
      [this, alive](const BackendError& error) {
        if (alive.expired()) return;
        log::Warning("The link code was not taken: " + error.Report());
        CloudAnswered(CloudProblem(error, true));
      });
}

void SettingsController::CloudAnswered(std::string status) {
  _cloud.busy = false;
  _cloud.status = std::move(status);
  if (_cloudChanged) _cloudChanged();
}

SettingsViewModel SettingsController::Present() const {
  SettingsViewModel model;
  model.playerId = _s.playerData.PlayerId();
  // An empty id never counts as copied, even if the clipboard is empty too.
  model.idCopied = !model.playerId.empty() && _s.clipboard.GetText() == model.playerId;
  model.version = _s.version;
  model.soundOn = _s.preferences.IsSoundEnabled();
  model.musicOn = _s.preferences.IsMusicEnabled();
  model.language = i18n::CurrentLanguage().name;
  model.languageCode = i18n::CurrentLanguage().code;
  // With one language, or no way to switch, the list stays empty. Codes that FindLanguage doesn't
  // know are left out.
  if (_s.chooseLanguage && _s.languages.size() > 1)
    for (const auto& code : _s.languages)
      if (const i18n::Language* language = i18n::FindLanguage(code)) model.languages.emplace_back(code, language->name);
  model.reducedMotion = _s.reducedMotion && _s.reducedMotion();
  return model;
}

// Picking the language already in use does nothing.
void SettingsController::ChooseLanguage(const std::string& code) {
  if (_s.chooseLanguage && code != i18n::CurrentLanguage().code) _s.chooseLanguage(code);
}

// The saved preference decides the new value. The hook applies it to the running game and may be
// unset; the preference is saved either way.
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

// Needs both hooks: one to read the current value, one to set its opposite.
void SettingsController::ToggleReducedMotion() {
  if (_s.reducedMotion && _s.setReducedMotion) _s.setReducedMotion(!_s.reducedMotion());
}

void SettingsController::CopyPlayerId() {
  const std::string id = _s.playerData.PlayerId();
  if (!id.empty()) _s.clipboard.SetText(id);
}

void SettingsController::WriteUs() { _s.urls.OpenUrl(FeedbackMailUrl(_s.platform, _s.version)); }
void SettingsController::OpenPrivacyPolicy() {
  if (_s.privacyUrl) _s.urls.OpenUrl(_s.privacyUrl());
}
void SettingsController::OpenTerms() {
  if (_s.termsUrl) _s.urls.OpenUrl(_s.termsUrl());
}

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
// Each call adds another 10 energy and nothing here remembers an earlier one, so the caller must
// call it once per gift.
void RateUsController::GiveGift() { _playerData.GetCurrentState().IncrementEnergy(kGiftEnergy); }

// The click is recorded whatever becomes of the review request, which reports its failure only to
// the log.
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
