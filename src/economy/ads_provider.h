// What the game needs of an ads mediation provider for rewarded videos. RewardedAdsHelper drives it; the
// simulated provider (platform/ads) and any real one implement it. Every callback comes on the main thread.
#pragma once

#include <functional>
#include <string>

#include "engine/rx/reactive_property.h"

namespace plumbelle {

struct AdsProviderCallbacks {
  std::function<void(const std::string& adUnit)> OnLoaded;
  std::function<void(const std::string& adUnit, int errorCode)> OnLoadFailed;
  std::function<void(const std::string& adUnit, int errorCode)> OnDisplayFailed;
  std::function<void(const std::string& adUnit)> OnDisplayed;
  std::function<void(const std::string& adUnit)> OnClicked;
  std::function<void(const std::string& adUnit)> OnHidden;
  std::function<void(const std::string& adUnit, const std::string& label, int amount)> OnRewardReceived;
};

class IAdsProvider {
 public:
  virtual ~IAdsProvider() = default;
  virtual void SetSdkKey(const std::string& key) = 0;
  // Starts the provider; `onInitialized` runs once it is ready to load videos.
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  virtual void SetCallbacks(AdsProviderCallbacks callbacks) = 0;
  virtual void LoadRewardedAd(const std::string& adUnit) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnit) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnit) = 0;
  virtual void SetHasUserConsent(bool consent) = 0;
};

// A provider that plays its videos inside the game's own window (the simulated one): the video screen draws
// what it plays and offers the close button.
class IInGameAdsVideo {
 public:
  virtual ~IInGameAdsVideo() = default;
  virtual rx::ReactiveProperty<bool>& VideoPlaying() = 0;
  virtual rx::ReactiveProperty<int>& VideoSecondsLeft() = 0;
  virtual void CloseVideo() = 0;
};

}  // namespace plumbelle
