// Animator: named animations of a view ("ThunderAnim", ...), each made from tweens when played. Rebind puts the
// node back in the pose it had before the first animation played and stops everything.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/node.h"

namespace plumbelle::ui {

class Animator final : public Component {
 public:
  using StateFactory = std::function<tween::TweenPtr(Node& node)>;

  void AddState(std::string name, StateFactory factory);
  bool HasState(const std::string& name) const { return _states.count(name) > 0; }
  // Stops the current animation and starts `name`; unknown names only stop.
  void Play(const std::string& name);
  void Stop();
  // Stops and restores the default pose.
  void Rebind();
  const std::string& CurrentState() const { return _current; }
  bool IsPlaying() const;

 protected:
  void OnDisable() override { Stop(); }

 private:
  struct Pose {
    Vec2 position, scale;
    float rotation;
    std::optional<Color> color;
    std::optional<float> alpha;
  };
  void CapturePose();

  std::map<std::string, StateFactory> _states;
  std::string _current;
  tween::TweenPtr _tween;
  std::optional<Pose> _pose;
};

}  // namespace plumbelle::ui
