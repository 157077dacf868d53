// Whether the player has finished the tutorial: until then the board plays by the tutorial's script. The
// rules read it through this interface; the preference helper answers it in the game.
#pragma once

namespace plumbelle {

class ITutorialProgress {
 public:
  virtual ~ITutorialProgress() = default;
  virtual bool IsTutorFinished() const = 0;
};

}  // namespace plumbelle
