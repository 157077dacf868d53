/*
 * Runs one tween-built animation at a time on a node and remembers the pose to return to. Play
 * kills the running tween before the state's factory builds the next; Rebind kills it and writes
 * the saved pose back.
 */
#include "engine/ui/animator.h"

#include "engine/ui/image.h"

namespace plumbelle::ui {

void Animator::AddState(std::string name, StateFactory factory) { _states[std::move(name)] = std::move(factory); }

void Animator::CapturePose() {
  // Only the first capture counts: a later Play may find the node mid-animation, and that must not
  // become the pose Rebind restores.
  if (_pose) return;
  Node& n = GetNode();
  Pose p{n.Position(), n.LocalScale(), n.Rotation(), std::nullopt, std::nullopt};
  if (auto* image = dynamic_cast<Image*>(&n)) p.color = image->GetColor();
  if (auto* group = n.GetCanvasGroup()) p.alpha = group->Alpha();
  _pose = p;
}

void Animator::Play(const std::string& name) {
  Stop();
  auto it = _states.find(name);
  if (it == _states.end()) return;
  CapturePose();
  _current = name;
  _tween = it->second(GetNode());
}

void Animator::Stop() {
  if (_tween) _tween->Kill();
  _tween.reset();
  _current.clear();
}

void Animator::Rebind() {
  Stop();
  if (!_pose) return;
  Node& n = GetNode();
  n.SetPosition(_pose->position);
  n.SetScale(_pose->scale);
  n.SetRotation(_pose->rotation);
  if (auto* image = dynamic_cast<Image*>(&n); image && _pose->color) image->SetColor(*_pose->color);
  if (auto* group = n.GetCanvasGroup(); group && _pose->alpha) group->SetAlpha(*_pose->alpha);
}

bool Animator::IsPlaying() const { return _tween && _tween->IsActive() && !_tween->IsComplete(); }

}  // namespace plumbelle::ui
