// The settings popup's and the rate-us popup's logic: sound and music switches that persist and take effect
// at once, the player's id for support (the backend's player id: the custom id is the account's login and
// stays private), the feedback mail, the legal links and the store-review request.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/backend.h"

namespace plumbelle {

class AnalyticsManager;
class IClipboard;
class IReviewService;
class IUrlOpener;
class PlayerDataAccess;
class AudioPreferences;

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
  std::string language;  // the language shown, in its own words ("Deutsch")
  // The languages the game offers (code, own name), English first; empty when only English ships.
  std::vector<std::pair<std::string, std::string>> languages;
  std::string languageCode;
  bool reducedMotion = false;
};

// The cloud save on a backend server: a one-time code that lets another device play this account, and
// entering the code of another device to play its account here. Both empty with the embedded local backend.
struct CloudSaveHooks {
  std::function<void(std::function<void(const std::string&)> onCode, BackendErrorCallback onError)> requestCode;
  std::function<void(const std::string& code, std::function<void()> onJoined, BackendErrorCallback onError)> joinWithCode;
  bool Available() const { return requestCode && joinWithCode; }
};

struct CloudSaveViewModel {
  bool available = false;
  std::string shownCode;  // this account's code ("ABCD-EFGH") once the server gave one
  std::string typed;      // the symbols of another device's code entered so far
  bool busy = false;      // waiting for the server
  bool canJoin = false;   // a whole code is entered and nothing waits
  std::string status;     // one short sentence: what to do, what happened or what went wrong
};

struct SettingsServices {
  PlayerDataAccess& playerData;
  AudioPreferences& preferences;
  IUrlOpener& urls;
  IClipboard& clipboard;
  std::function<void(bool)> setSoundEnabled;  // the sound manager's switches
  std::function<void(bool)> setMusicEnabled;
  std::string platform;
  std::string version;
  CloudSaveHooks cloudSave;
  // The codes of the languages the game offers, and the switch to one of them.
  std::vector<std::string> languages;
  std::function<void(const std::string&)> chooseLanguage;
  // Where the terms of use and the privacy policy open (they come with the content).
  std::function<std::string()> termsUrl;
  std::function<std::string()> privacyUrl;
  // The reduced-motion switch: what it is, and flipping it (kept, in effect at once).
  std::function<bool()> reducedMotion;
  std::function<void(bool)> setReducedMotion;
};

class SettingsController {
 public:
  explicit SettingsController(SettingsServices services) : _s(std::move(services)) {}
  SettingsViewModel Present() const;
  void ToggleSound();
  void ToggleMusic();
  void ToggleReducedMotion();
  void CopyPlayerId();
  void WriteUs();
  void OpenPrivacyPolicy();
  void OpenTerms();
  void ChooseLanguage(const std::string& code);

  // ---- Cloud save ----
  CloudSaveViewModel PresentCloudSave() const;
  // Opening the page starts afresh: nothing typed, no code shown.
  void OpenCloudSave();
  void RequestLinkCode();
  // One symbol of the code alphabet (others, and a ninth symbol, are ignored); Erase takes the last back.
  void TypeCodeSymbol(char symbol);
  void EraseCodeSymbol();
  void JoinWithCode();
  // Called whenever an answer of the server changed the page.
  void SetOnCloudSaveChanged(std::function<void()> changed) { _cloudChanged = std::move(changed); }

 private:
  // The server answered: the page is no longer busy and says `status`.
  void CloudAnswered(std::string status);

  SettingsServices _s;
  CloudSaveViewModel _cloud;
  std::function<void()> _cloudChanged;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // answers after the scene ended are dropped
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
