/*
 * Drives a list of tweens each frame and keeps track of which manager the free functions use.
 * Update advances the tweens and then erases those that were killed, finished with auto-kill on,
 * or taken over by a sequence. Callbacks run inside Update and KillAll and may add or kill tweens,
 * which is why both walk a snapshot.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>

namespace plumbelle::tween {

namespace {
TweenManager& DefaultManager() {
  static TweenManager manager;
  return manager;
}
TweenManager* g_current = nullptr;

class IntervalTween final : public Tween {
 public:
  explicit IntervalTween(double duration) : Tween(duration) {}

 protected:
  void Apply(double, int, bool) override {}
};
}  // namespace

TweenManager::~TweenManager() {
  // The pointer must not outlive this manager; Current then falls back to the default.
  if (g_current == this) g_current = nullptr;
}

TweenPtr TweenManager::Add(TweenPtr tween) {
  if (tween) _tweens.push_back(tween);
  return tween;
}

std::shared_ptr<Sequence> TweenManager::NewSequence() {
  auto s = std::make_shared<Sequence>();
  Add(s);
  return s;
}

TweenPtr TweenManager::DelayedCall(double delay, std::function<void()> callback) {
  auto t = std::make_shared<IntervalTween>(delay);
  t->OnComplete(std::move(callback));
  return Add(t);
}

// An endless loop under reduced motion: shown at its start values (a pulse at rest, a bob on its cell) and not
// moved on; it goes on from there once motion is back.
void TweenManager::HoldAtStart(Tween& t) {
  if (t.LinkExpired()) {
    t.Kill();
    return;
  }
  if (t._elapsed == 0.0) return;
  // Set by hand because Rewind would also pause the tween, and it has to move on by itself once
  // motion is back.
  t._elapsed = 0.0;
  if (t._started) t.Render(0.0, false);
  t.ResetProgress();
}

void TweenManager::Update(double scaledDt, double unscaledDt) {
  const auto snapshot = _tweens;
  for (const auto& t : snapshot) {
    if (!t->IsActive() || t->IsInSequence()) continue;
    if (_reducedMotion && t->_loops == kInfiniteLoops && !t->_essentialMotion) {
      HoldAtStart(*t);
      continue;
    }
    t->Advance(t->IgnoresTimeScale() ? unscaledDt : scaledDt);
  }
  std::erase_if(_tweens, [](const TweenPtr& t) {
    return !t->IsActive() || t->IsInSequence() || (t->IsComplete() && t->_autoKill);
  });
}

void TweenManager::KillAll(bool complete) {
  // Taking the list first means a tween added by a kill callback lands in the emptied list and
  // survives.
  const auto snapshot = std::move(_tweens);
  _tweens.clear();
  for (const auto& t : snapshot) t->Kill(complete);
}

std::size_t TweenManager::ActiveCount() const {
  return static_cast<std::size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](const TweenPtr& t) {
    return t->IsActive() && !t->IsInSequence() && !(t->IsComplete() && t->_autoKill);
  }));
}

TweenManager& TweenManager::Current() { return g_current ? *g_current : DefaultManager(); }
void TweenManager::SetCurrent(TweenManager* manager) { g_current = manager; }

// Scopes nest, so they must end in reverse order of creation for the right manager to come back.
TweenManager::ScopedCurrent::ScopedCurrent(TweenManager& manager) : _previous(g_current) { g_current = &manager; }
TweenManager::ScopedCurrent::~ScopedCurrent() { g_current = _previous; }

std::shared_ptr<Sequence> NewSequence() { return TweenManager::Current().NewSequence(); }
TweenPtr DelayedCall(double delay, std::function<void()> callback) {
  return TweenManager::Current().DelayedCall(delay, std::move(callback));
}

void KillAndReset(TweenPtr& tween, bool complete) {
  if (tween) tween->Kill(complete);
  // Drops this holder only; a manager may still list the killed tween until its next Update.
  tween.reset();
}

}  // namespace plumbelle::tween
