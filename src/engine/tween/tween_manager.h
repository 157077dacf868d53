// TweenManager: owns the running tweens and moves them with the frame's game time (time scale 0 stops them,
// except tweens that ignore the time scale). The runtime installs its manager as the current one, so views
// create tweens with the free functions below; tests install their own with ScopedCurrent.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace plumbelle::tween {

class TweenManager {
 public:
  TweenManager() = default;
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Starts driving a tween (from the next Update on). Tweens put in a sequence are dropped from here.
  TweenPtr Add(TweenPtr tween);

  template <typename T>
  std::shared_ptr<ValueTween<T>> To(std::function<T()> getter, std::function<void(const T&)> setter, T to,
                                    double duration) {
    auto t = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), to, duration);
    Add(t);
    return t;
  }
  std::shared_ptr<Sequence> NewSequence();
  // A tween that only waits and then runs `callback`.
  TweenPtr DelayedCall(double delay, std::function<void()> callback);

  // scaledDt is game time (time scale applied), unscaledDt the real frame time.
  void Update(double scaledDt, double unscaledDt);
  void Update(double dt) { Update(dt, dt); }

  void KillAll(bool complete = false);
  std::size_t ActiveCount() const;

  // The player asked for less motion: views leave out what only moves (a bob, a wobble, a burst of sparkles)
  // and flights arrive at once. Every change of state still shows.
  bool ReducedMotion() const { return _reducedMotion; }
  void SetReducedMotion(bool reduced) { _reducedMotion = reduced; }

  static TweenManager& Current();
  // Makes `manager` current; nullptr restores the process-wide default.
  static void SetCurrent(TweenManager* manager);

  class ScopedCurrent {
   public:
    explicit ScopedCurrent(TweenManager& manager);
    ~ScopedCurrent();
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;

   private:
    TweenManager* _previous;
  };

 private:
  static void HoldAtStart(Tween& tween);

  std::vector<TweenPtr> _tweens;
  bool _reducedMotion = false;
};

// Shorthands on the current manager.
template <typename T>
std::shared_ptr<ValueTween<T>> To(std::function<T()> getter, std::function<void(const T&)> setter, T to,
                                  double duration) {
  return TweenManager::Current().To<T>(std::move(getter), std::move(setter), to, duration);
}
std::shared_ptr<Sequence> NewSequence();
TweenPtr DelayedCall(double delay, std::function<void()> callback);
inline bool ReducedMotion() { return TweenManager::Current().ReducedMotion(); }

// Kills a tween held in a pointer and clears the pointer (the common "kill the running bounce" move).
void KillAndReset(TweenPtr& tween, bool complete = false);
template <typename T>
void KillAndReset(std::shared_ptr<T>& tween, bool complete = false) {
  if (tween) tween->Kill(complete);
  tween.reset();
}

}  // namespace plumbelle::tween
