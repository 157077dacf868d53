// The video of an ads provider that plays inside the game (the simulated one), full screen above everything: a countdown to the reward and a close
// button ("AdsVideo/Close") that is there from the first second; closing early forfeits the reward.
#pragma once

#include "engine/rx/disposable.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace plumbelle {

class IInGameAdsVideo;

class AdsVideoScreen {
 public:
  static constexpr const char* kName = "AdsVideo";
  AdsVideoScreen(ui::Node& sceneRoot, IInGameAdsVideo& provider);
  ~AdsVideoScreen();
  AdsVideoScreen(const AdsVideoScreen&) = delete;
  AdsVideoScreen& operator=(const AdsVideoScreen&) = delete;

 private:
  void Show(bool playing);
  void ShowSecondsLeft(int seconds);

  IInGameAdsVideo& _provider;
  ui::Image* _root;
  ui::Image* _picture;
  ui::Text* _countdown;
  ui::Image* _progress;
  rx::CompositeDisposable _subscriptions;
  tween::TweenPtr _pulse;
  int _totalSeconds = 0;
};

}  // namespace plumbelle
