// The two story screens without their looks. The story dialog plays an order's story line by line when the
// order is accepted (Emily on the left, the order's character on the right, the speaker enlarged), then shows
// the order's rewards; the next-order exchange introduces a follow-up order in up to two speech bubbles.
// A tap moves either one step on; `Tap` answers false once the screen should close.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/element_key.h"
#include "tasks/task_data.h"

namespace plumbelle {

struct DialogLine {
  std::string text;
  Character character = static_cast<Character>(0);
  Emotion emotion = Emotion::Default;
  bool isLeft = false;
};

class StoryDialog {
 public:
  static constexpr float kSpeakerGrowth = 1.12f;

  // Starts on the order's story and shows its first line.
  void Show(const TaskData& task);
  // The next line, then the rewards; false when the dialog is over (the counters start again).
  bool Tap();

  const TaskData* Task() const { return _task; }
  // The line in the speech box; none once the rewards show.
  const DialogLine* CurrentLine() const { return _lineShown ? &_current : nullptr; }
  bool RewardPanelShown() const { return _rewardPanel; }
  bool Complete() const { return _complete; }
  // Who stands where, with which face, and each portrait's scale relative to its resting size.
  Character LeftCharacter() const { return _left; }
  Character RightCharacter() const { return _right; }
  Emotion LeftEmotion() const { return _leftEmotion; }
  Emotion RightEmotion() const { return _rightEmotion; }
  float LeftScale() const { return _leftScale; }
  float RightScale() const { return _rightScale; }
  // Bumped at every step, so views can pop the speech box in again.
  int Step() const { return _step; }
  int LineCount() const { return static_cast<int>(_lines.size()); }

 private:
  void Next();

  const TaskData* _task = nullptr;
  std::vector<DialogLine> _lines;
  DialogLine _current;
  bool _lineShown = false;
  bool _rewardPanel = false;
  bool _complete = false;
  int _step = 0;
  Character _left = Character::Emily;
  Character _right = static_cast<Character>(0);
  Emotion _leftEmotion = Emotion::Default;
  Emotion _rightEmotion = Emotion::Default;
  float _leftScale = 1.0f;
  float _rightScale = 1.0f;
};

class NextTaskDialog {
 public:
  enum Bubble { Left1 = 0, Right1 = 1, Left2 = 2, Right2 = 3 };
  struct BubbleState {
    bool visible = false;
    DialogLine line;
  };

  void Show(const TaskData& task);
  // Shows the second line, then the rewards; false when the exchange is over and the popup should close.
  bool Tap();
  // The skip button: over at once.
  void Skip();

  const TaskData* Task() const { return _task; }
  const std::array<BubbleState, 4>& Bubbles() const { return _bubbles; }
  bool RewardPanelShown() const { return _rewardPanel; }
  bool Complete() const { return _complete; }

 private:
  const TaskData* _task = nullptr;
  std::array<BubbleState, 4> _bubbles{};
  int _steps = 0;
  int _current = 0;
  bool _rewardPanel = false;
  bool _complete = false;
};

// The order's story lines in playing order (none without a story).
std::vector<DialogLine> StoryLinesOf(const TaskData& task);

}  // namespace plumbelle
