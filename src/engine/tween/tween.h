// Tweens: values animated over game time with an easing curve, delays, loops, pause/rewind/kill and callbacks.
// A tween is owned by a TweenManager (or by the Sequence it was put in) and handed out as a shared pointer;
// holding the pointer only lets you control it. Link a tween to its target with SetLink so it dies with it.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/tween/easing.h"

namespace plumbelle::tween {

enum class LoopType { Restart, Yoyo };
inline constexpr int kInfiniteLoops = -1;

class Sequence;
class TweenManager;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void()>;

  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Settings (chainable).
  Tween& SetEase(Ease ease);
  Tween& SetDelay(double seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // kInfiniteLoops (-1) loops forever
  Tween& SetLink(std::weak_ptr<const void> target);               // killed silently once the target is gone
  Tween& SetIgnoreTimeScale(bool ignore = true);
  Tween& SetAutoKill(bool autoKill);                              // false: stays controllable after completing
  // An endless loop that tells the player something (the tutorial's slide from one cell to another) keeps
  // moving when the player asked for reduced motion; every other endless loop then holds at its start.
  Tween& SetEssentialMotion(bool essential = true);
  Tween& OnStart(Callback callback);
  Tween& OnUpdate(Callback callback);
  Tween& OnStepComplete(Callback callback);
  Tween& OnComplete(Callback callback);
  Tween& OnKill(Callback callback);

  // Control.
  void Play();
  void Pause();
  void TogglePause();
  void Rewind();   // back to the start values (delay included), paused
  void Restart();  // back to the start, playing
  void Complete(); // jump to the end (no effect on infinite loops)
  void Kill(bool complete = false);
  void Goto(double seconds, bool andPlay = false);  // seconds since start, delay included

  // State.
  bool IsActive() const { return !_killed; }
  bool IsPlaying() const { return !_killed && !_paused && !_completed; }
  bool IsPaused() const { return _paused; }
  bool IsComplete() const { return _completed; }
  bool HasStarted() const { return _started; }
  double Duration() const { return _duration; }  // one loop, without the delay
  double Delay() const { return _delay; }
  int Loops() const { return _loops; }
  double FullDuration() const;  // delay + all loops; infinity for endless loops
  double Elapsed() const { return _elapsed; }
  bool IgnoresTimeScale() const { return _ignoreTimeScale; }
  bool IsInSequence() const { return _inSequence; }

  // Moves time forward; called by the manager or the owning sequence.
  void Advance(double dt);

 protected:
  explicit Tween(double duration);
  // The tween has just started (after its delay): capture start values.
  virtual void Begin() {}
  // Show the state at `local` seconds into one loop (already mirrored when a yoyo runs backwards).
  virtual void Apply(double local, int loopIndex, bool backwards) = 0;
  void SetDuration(double duration) { _duration = duration; }
  bool LinkExpired() const;
  bool Firing() const { return _firing; }
  // Forget loop and completion progress so a rewound tween plays its callbacks again.
  virtual void OnResetProgress() {}

 private:
  friend class Sequence;
  friend class TweenManager;
  void Render(double time, bool fireCallbacks);
  void Fire(const Callback& callback);
  void ResetProgress();

  double _duration = 0.0;
  double _delay = 0.0;
  int _loops = 1;
  LoopType _loopType = LoopType::Restart;
  Ease _ease = kDefaultEase;
  bool _hasLink = false;
  std::weak_ptr<const void> _link;
  bool _ignoreTimeScale = false;
  bool _autoKill = true;
  bool _essentialMotion = false;
  Callback _onStart, _onUpdate, _onStepComplete, _onComplete, _onKill;

  double _elapsed = 0.0;
  int _completedLoops = 0;
  bool _firing = false;
  bool _started = false;
  bool _completed = false;
  bool _paused = false;
  bool _killed = false;
  bool _inSequence = false;

 protected:
  Ease CurrentEase() const { return _ease; }
};

using TweenPtr = std::shared_ptr<Tween>;

template <typename T>
T Lerp(const T& a, const T& b, float t) {
  return a + (b - a) * t;
}

// Animates one value from its value at start (or a fixed "from") to `to`.
template <typename T>
class ValueTween final : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  ValueTween(Getter getter, Setter setter, T to, double duration)
      : Tween(duration), _getter(std::move(getter)), _setter(std::move(setter)), _to(to) {}

  ValueTween& From(T from) {
    _from = from;
    _hasFixedFrom = true;
    return *this;
  }
  const T& StartValue() const { return _from; }
  const T& EndValue() const { return _to; }

 protected:
  void Begin() override {
    if (!_hasFixedFrom && _getter) _from = _getter();
  }
  void Apply(double local, int, bool) override {
    if (LinkExpired() || !_setter) return;
    const float progress = Duration() <= 0.0 ? 1.0f : static_cast<float>(local / Duration());
    using tween::Lerp;
    _setter(Lerp(_from, _to, Evaluate(CurrentEase(), progress)));
  }

 private:
  Getter _getter;
  Setter _setter;
  T _from{};
  T _to;
  bool _hasFixedFrom = false;
};

// A timeline of tweens and callbacks. Children are driven by the sequence, never by the manager.
class Sequence final : public Tween {
 public:
  Sequence() : Tween(0.0) {}

  Sequence& Append(TweenPtr tween);
  Sequence& Join(TweenPtr tween);  // starts with the last appended or joined tween
  Sequence& Insert(double at, TweenPtr tween);
  Sequence& Prepend(TweenPtr tween);
  Sequence& AppendInterval(double seconds);
  Sequence& PrependInterval(double seconds);
  Sequence& AppendCallback(Callback callback);
  Sequence& InsertCallback(double at, Callback callback);

 protected:
  void Apply(double local, int loopIndex, bool backwards) override;

 private:
  struct Item {
    double at;
    TweenPtr tween;   // null for callbacks
    Callback callback;
  };
  void Add(double at, TweenPtr tween);
  void Extend(double end);
  void RenderChildren(double local, bool backwards);
  void OnResetProgress() override;

  std::vector<Item> _items;
  double _lastStart = 0.0;
  double _lastLocal = -1.0;
  int _appliedLoop = -1;
  bool _appliedBackwards = false;
};

using SequencePtr = std::shared_ptr<Sequence>;

}  // namespace plumbelle::tween
