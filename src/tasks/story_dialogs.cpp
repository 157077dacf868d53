/*
 * Steps through an order's story as plain state that a view can read after each tap. StoryLinesOf
 * turns the linked story into sorted lines, and both dialogs take their lines from it in Show. The
 * dialogs keep a pointer to the order, which must outlive their use of it; the lines are copies.
 */
#include "tasks/story_dialogs.h"

namespace plumbelle {

std::vector<DialogLine> StoryLinesOf(const TaskData& task) {
  std::vector<DialogLine> lines;
  const Story* story = task.GetCurrentStory();
  if (!story) return lines;
  for (const Dialog& d : SortedDialogs(*story)) lines.push_back({d.text, d.character, d.emotion, d.isLeft});
  return lines;
}

void StoryDialog::Show(const TaskData& task) {
  _task = &task;
  _lines = StoryLinesOf(task);
  _lineShown = false;
  _rewardPanel = false;
  _complete = false;
  _step = 0;
  _left = Character::Emily;
  _right = task.character;
  _leftEmotion = _rightEmotion = Emotion::Default;
  _leftScale = _rightScale = 1.0f;
  Next();
}

void StoryDialog::Next() {
  const int n = static_cast<int>(_lines.size());
  if (_step < n) {
    _current = _lines[static_cast<std::size_t>(_step)];
    _lineShown = true;
    // The speaker steps forward; a second line in a row from the same side brings them closer still.
    const float left = _leftScale;
    const float right = _rightScale;
    // Both portraits go back to 1 and only the speaker grows from the saved scale: two left lines
    // in a row give 1.12 and then about 1.25, and a right line after that puts the left back to 1.
    _leftScale = _rightScale = 1.0f;
    if (_current.isLeft) {
      _leftScale = left * kSpeakerGrowth;
      _left = _current.character;
      _leftEmotion = _current.emotion;
    } else {
      _rightScale = right * kSpeakerGrowth;
      _right = _current.character;
      _rightEmotion = _current.emotion;
    }
  } else if (_step == n) {
    _lineShown = false;
    _rewardPanel = true;
  } else {
    _complete = true;
  }
  ++_step;
}

bool StoryDialog::Tap() {
  if (_complete || !_task) return false;
  Next();
  if (!_complete) return true;
  // `_complete` stays set, so further taps answer false until Show runs again.
  _step = 0;
  return false;
}

void NextTaskDialog::Show(const TaskData& task) {
  _task = &task;
  _bubbles = {};
  _current = 0;
  _rewardPanel = false;
  _complete = false;
  const auto lines = StoryLinesOf(task);
  if (lines.empty()) {
    // Nothing to say: the rewards show and the next tap closes.
    _steps = 0;
    _rewardPanel = true;
    _complete = true;
    return;
  }
  // Only the first two lines are used; the second is stored hidden until a tap reveals it.
  const DialogLine& first = lines[0];
  _bubbles[first.isLeft ? Left1 : Right1] = {true, first};
  _steps = 1;
  if (lines.size() >= 2) {
    _steps = 2;
    // The second line sits low on its own side (a reply usually comes from the other side).
    const DialogLine& second = lines[1];
    _bubbles[second.isLeft ? Left2 : Right2] = {false, second};
  }
}

bool NextTaskDialog::Tap() {
  if (_complete || !_task) return false;
  ++_current;
  if (_steps <= 1) {
    _complete = true;
    return true;
  }
  if (_current == 1) {
    for (int b : {Left2, Right2})
      if (!_bubbles[b].line.text.empty()) _bubbles[b].visible = true;
  }
  if (_current >= 2) {
    _rewardPanel = true;
    _complete = true;
  }
  return true;
}

void NextTaskDialog::Skip() {
  _current = 0;
  _complete = true;
}

}  // namespace plumbelle
