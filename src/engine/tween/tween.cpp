/*
 * Turns elapsed time into drawn state and callbacks, and lays children along a shared timeline for
 * sequences. Advance, Complete and Goto set _elapsed and hand it to Render, which works out the
 * loop and the local time, calls the virtual Apply and then fires the callbacks. A sequence's
 * Apply passes its local time down through each child's Render, so sequences can nest. Render
 * calls shared_from_this, so a tween must be held by a shared_ptr before it is driven.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

namespace plumbelle::tween {

Tween::Tween(double duration) : _duration(std::max(duration, 0.0)) {}

Tween& Tween::SetEase(Ease ease) {
  _ease = ease;
  return *this;
}
Tween& Tween::SetDelay(double seconds) {
  _delay = std::max(seconds, 0.0);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  // Zero becomes one loop and any negative count means endless, so _loops is either -1 or at least
  // 1.
  _loops = loops < 0 ? kInfiniteLoops : std::max(loops, 1);
  _loopType = type;
  return *this;
}
Tween& Tween::SetLink(std::weak_ptr<const void> target) {
  _link = std::move(target);
  // Recorded apart from _link because an empty weak_ptr also reports expired, which would kill
  // tweens that were never linked.
  _hasLink = true;
  return *this;
}
Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  _ignoreTimeScale = ignore;
  return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
  _autoKill = autoKill;
  return *this;
}

Tween& Tween::SetEssentialMotion(bool essential) {
  _essentialMotion = essential;
  return *this;
}

Tween& Tween::OnStart(Callback callback) {
  _onStart = std::move(callback);
  return *this;
}
Tween& Tween::OnUpdate(Callback callback) {
  _onUpdate = std::move(callback);
  return *this;
}
Tween& Tween::OnStepComplete(Callback callback) {
  _onStepComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnComplete(Callback callback) {
  _onComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnKill(Callback callback) {
  _onKill = std::move(callback);
  return *this;
}

void Tween::Play() { _paused = false; }
void Tween::Pause() { _paused = true; }
void Tween::TogglePause() { _paused = !_paused; }

void Tween::Rewind() {
  if (_killed) return;
  _elapsed = 0.0;
  // Drawn before ResetProgress, because a zero-length tween without delay marks itself complete in
  // Render. _started stays true, so the captured start values are kept.
  if (_started) Render(0.0, false);
  ResetProgress();
  _paused = true;
}

void Tween::Restart() {
  Rewind();
  _paused = false;
}

void Tween::Complete() {
  if (_killed || _loops == kInfiniteLoops || _completed) return;
  _elapsed = FullDuration();
  Render(_elapsed, true);
}

void Tween::Kill(bool complete) {
  if (_killed) return;
  if (complete) Complete();
  _killed = true;
  Fire(_onKill);
}

void Tween::Goto(double seconds, bool andPlay) {
  if (_killed) return;
  _elapsed = std::clamp(seconds, 0.0, FullDuration());
  // Reset first, unlike in Rewind, so that a jump to the very end leaves the tween marked
  // complete.
  ResetProgress();
  Render(_elapsed, false);
  _paused = !andPlay;
}

double Tween::FullDuration() const {
  if (_loops == kInfiniteLoops) return std::numeric_limits<double>::infinity();
  return _delay + _duration * _loops;
}

bool Tween::LinkExpired() const { return _hasLink && _link.expired(); }

void Tween::Advance(double dt) {
  if (_killed || _paused || _completed) return;
  _elapsed += std::max(dt, 0.0);
  Render(_elapsed, true);
}

void Tween::Fire(const Callback& callback) {
  if (callback) callback();
}

void Tween::ResetProgress() {
  _completed = false;
  _completedLoops = 0;
  OnResetProgress();
}

void Tween::Render(double time, bool fireCallbacks) {
  if (_killed) return;
  if (LinkExpired()) {
    _killed = true;  // the target is gone: nothing left to animate or to tell
    return;
  }
  _firing = fireCallbacks;
  auto self = shared_from_this();  // a callback may drop the last owner
  if (time < _delay) {
    if (_started) Apply(0.0, 0, false);
    return;
  }
  if (!_started) {
    _started = true;
    Begin();
    if (fireCallbacks) Fire(_onStart);
  }
  const double active = time - _delay;
  bool finished;
  int loop;
  double local;
  // Zero length finishes at once, even when endless, which also keeps the code below from dividing
  // by zero.
  if (_duration <= 0.0) {
    finished = true;
    loop = std::max(_loops, 1) - 1;
    local = 0.0;
  } else if (_loops != kInfiniteLoops && active >= _duration * _loops) {
    finished = true;
    loop = _loops - 1;
    local = _duration;
  } else {
    finished = false;
    // With delay 1, duration 2 and four loops, time 4.5 gives active 3.5, loop 1 and local 1.5.
    // Under Yoyo, loop 1 is odd and runs backwards, so Apply receives 0.5.
    loop = static_cast<int>(std::floor(active / _duration));
    local = active - loop * _duration;
  }
  const bool backwards = _loopType == LoopType::Yoyo && loop % 2 == 1;
  Apply(backwards ? _duration - local : local, loop, backwards);
  if (_killed) return;
  const int completedLoops = finished ? std::max(_loops, 1) : loop;
  if (fireCallbacks) {
    Fire(_onUpdate);
    for (; _completedLoops < completedLoops; ++_completedLoops) Fire(_onStepComplete);
  }
  // A silent render counts its loops too, so a later render that fires callbacks does not announce
  // them.
  _completedLoops = std::max(_completedLoops, completedLoops);
  if (finished && !_completed) {
    // Set before the callback, so an OnComplete that restarts the tween is not overwritten on
    // return.
    _completed = true;
    if (fireCallbacks) Fire(_onComplete);
  }
}

// ---- Sequence ----

void Sequence::Add(double at, TweenPtr tween) {
  if (!tween) return;
  tween->_inSequence = true;
  // An endless child counts as its delay plus one loop, since its full duration is infinite and
  // would stretch the sequence forever.
  const double length = tween->Loops() == kInfiniteLoops ? tween->Delay() + tween->Duration() : tween->FullDuration();
  _items.push_back({at, std::move(tween), nullptr});
  Extend(at + length);
}

void Sequence::Extend(double end) {
  if (end > Duration()) SetDuration(end);
}

Sequence& Sequence::Append(TweenPtr tween) {
  _lastStart = Duration();
  Add(_lastStart, std::move(tween));
  return *this;
}

Sequence& Sequence::Join(TweenPtr tween) {
  Add(_lastStart, std::move(tween));
  return *this;
}

Sequence& Sequence::Insert(double at, TweenPtr tween) {
  Add(std::max(at, 0.0), std::move(tween));
  return *this;
}

Sequence& Sequence::Prepend(TweenPtr tween) {
  if (!tween) return *this;
  const double shift = tween->Loops() == kInfiniteLoops ? tween->Delay() + tween->Duration() : tween->FullDuration();
  for (auto& item : _items) item.at += shift;
  SetDuration(Duration() + shift);
  _lastStart += shift;
  tween->_inSequence = true;
  _items.insert(_items.begin(), {0.0, std::move(tween), nullptr});
  return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
  SetDuration(Duration() + std::max(seconds, 0.0));
  return *this;
}

Sequence& Sequence::PrependInterval(double seconds) {
  seconds = std::max(seconds, 0.0);
  for (auto& item : _items) item.at += seconds;
  _lastStart += seconds;
  SetDuration(Duration() + seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) { return InsertCallback(Duration(), std::move(callback)); }

Sequence& Sequence::InsertCallback(double at, Callback callback) {
  _items.push_back({std::max(at, 0.0), nullptr, std::move(callback)});
  Extend(at);
  return *this;
}

void Sequence::OnResetProgress() {
  // -1 lies before every item, so a callback at 0 plays again.
  _lastLocal = -1.0;
  _appliedLoop = -1;
  for (auto& item : _items)
    if (item.tween) item.tween->ResetProgress();
}

void Sequence::RenderChildren(double local, bool backwards) {
  const bool fire = Firing() && !backwards;
  auto visit = [&](Item& item) {
    if (!item.tween) {
      // The window leaves out the last drawn time and includes the current one: going from 0.4 to
      // 0.6 runs a callback at 0.5, and the next frame starts from 0.6 and does not repeat it.
      if (fire && item.callback && _lastLocal < item.at && item.at <= local) item.callback();
      return;
    }
    const double childTime = local - item.at;
    // A child whose time has not come stays unstarted, so it captures its start value only when
    // its turn arrives.
    if (childTime < 0.0 && !item.tween->HasStarted()) return;
    const double length =
        item.tween->Loops() == kInfiniteLoops ? item.tween->Delay() + item.tween->Duration() : item.tween->FullDuration();
    item.tween->Render(std::clamp(childTime, 0.0, length), fire);
  };
  // Index loops: a callback may append to the sequence while it runs.
  if (backwards) {
    // Last to first, so where children drive the same value the earlier one writes last.
    for (std::size_t i = _items.size(); i-- > 0;) visit(_items[i]);
  } else {
    for (std::size_t i = 0; i < _items.size(); ++i) visit(_items[i]);
  }
  if (!backwards) _lastLocal = local;
}

void Sequence::Apply(double local, int loopIndex, bool backwards) {
  if (loopIndex != _appliedLoop) {
    if (_appliedLoop >= 0) {
      // Close the pass that just ended so no end state or callback is skipped, then start the new one.
      if (!_appliedBackwards) RenderChildren(Duration(), false);
      // Children forget their progress but stay started, so they replay from the start values
      // captured the first time.
      for (auto& item : _items)
        if (item.tween) item.tween->ResetProgress();
      _lastLocal = -1.0;
    }
    _appliedLoop = loopIndex;
    _appliedBackwards = backwards;
  }
  RenderChildren(local, backwards);
}

}  // namespace plumbelle::tween
