// A small notice over the game that never stops play: shown while saves fail, with the reason ("Progress
// isn't being saved: the disk is full"), until a save succeeds; and once, for a while, after a damaged save
// was replaced by a new game, naming where the old one was kept.
#pragma once

#include <string>

#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/scheduler.h"
#include "engine/ui/node.h"

namespace plumbelle {

namespace ui {
class Image;
class Text;
}  // namespace ui

class SaveNotice {
 public:
  static constexpr double kOneTimeSeconds = 12.0;

  // `saveProblem` is "" while saves succeed; `oneTimeMessage` ("" for none) shows first, for kOneTimeSeconds.
  SaveNotice(ui::Node& parent, rx::ReactiveProperty<std::string>& saveProblem, std::string oneTimeMessage,
             rx::Scheduler& scheduler);
  ~SaveNotice();
  SaveNotice(const SaveNotice&) = delete;
  SaveNotice& operator=(const SaveNotice&) = delete;

 private:
  void Show();

  ui::Image* _plate = nullptr;
  ui::Text* _text = nullptr;
  std::string _problem;
  std::string _oneTime;
  rx::CompositeDisposable _subscriptions;
};

}  // namespace plumbelle
