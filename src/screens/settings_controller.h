// The settings popup's and the rate-us popup's logic: sound and music switches that persist and take effect
// at once, the player's id for support (the backend's player id: the custom id is the account's login and
// stays private), the feedback mail, the legal links and the store-review request.
#pragma once

#include <functional>
#include <memory>
#include <string>


namespace plumbelle {

class AnalyticsManager;
class IClipboard;
class IReviewService;
class IUrlOpener;
class PlayerDataAccess;
class PreferenceHelper;

// "mailto:<support>?subject=Plumbelle%20feedback&body=platform%3A%20<platform>%2C%20version<version>"
std::string FeedbackMailUrl(const std::string& platform, const std::string& version);

// Asks the review service (made on first use, then reused) for a flow and launches it; a failed request is
// only logged ("RATEUS " and the error's name).
class StoreReview {
 public:
  using Factory = std::function<std::unique_ptr<IReviewService>()>;
  explicit StoreReview(Factory factory);
  ~StoreReview();
  void RateUs();

 private:
  Factory _factory;
  std::unique_ptr<IReviewService> _service;
};

struct SettingsViewModel {
  std::string playerId;
  bool idCopied = false;  // the clipboard holds the id: the hint under it turns green
  std::string version;
  bool soundOn = true;
  bool musicOn = true;
};

struct SettingsServices {
  PlayerDataAccess& playerData;
  PreferenceHelper& preferences;
  IUrlOpener& urls;
  IClipboard& clipboard;
  std::function<void(bool)> setSoundEnabled;  // the sound manager's switches
  std::function<void(bool)> setMusicEnabled;
  std::string platform;
  std::string version;
};

class SettingsController {
 public:
  explicit SettingsController(SettingsServices services) : _s(std::move(services)) {}
  SettingsViewModel Present() const;
  void ToggleSound();
  void ToggleMusic();
  void CopyPlayerId();
  void WriteUs();
  void OpenPrivacyPolicy();
  void OpenTerms();

 private:
  SettingsServices _s;
};

class RateUsController {
 public:
  static constexpr int kGiftEnergy = 10;
  RateUsController(PlayerDataAccess& playerData, AnalyticsManager& analytics, StoreReview& review, IUrlOpener& urls,
                   std::string platform, std::string version);
  void OnShown();
  // The gift's energy, when its picture reaches the header.
  void GiveGift();
  void Rate();
  void Cancel();
  void No();
  void Feedback();

 private:
  PlayerDataAccess& _playerData;
  AnalyticsManager& _analytics;
  StoreReview& _review;
  IUrlOpener& _urls;
  std::string _platform;
  std::string _version;
};

}  // namespace plumbelle
