/*
 * Shows one plate with one text, taken from two sources: the running save problem and a one-time
 * message. The subscription and the timer only change the stored strings and then call Show, which
 * decides what is visible.
 */
#include "app/save_notice.h"

#include "engine/ui/ui_components.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

SaveNotice::SaveNotice(ui::Node& parent, rx::ReactiveProperty<std::string>& saveProblem, std::string oneTimeMessage,
                       rx::Scheduler& scheduler)
    : _oneTime(std::move(oneTimeMessage)) {
  _plate = parent.AddChild<ui::Image>("SaveNotice");
  _plate->Place(ui::Anchor::Top, {0, 300}, {960, 150});
  _plate->AddComponent<ui::KeepInSafeArea>();
  MakePlate(*_plate, radius::Plate);
  auto* stripe = _plate->AddChild<ui::Image>("Stripe");
  stripe->Place(ui::Anchor::Left, {14, 0}, {16, 110});
  stripe->SetColor(palette::Cancel).SetCornerRadius(8);
  _text = &MakeLabel(*_plate, "Text", "", font::Small, palette::Ink, gfx::FontWeight::Medium);
  _text->Stretch(56, 16, 32, 16);
  _text->SetWrap(true);
  _subscriptions.Add(saveProblem.Subscribe([this](const std::string& problem) {
    _problem = problem;
    Show();
  }));
  if (!_oneTime.empty()) {
    // When the time is up the message is dropped for good. Show then hides the plate, unless a
    // save problem is being shown, which stays.
    _subscriptions.Add(scheduler.Timer(kOneTimeSeconds, [this] {
      _oneTime.clear();
      Show();
    }));
  }
  Show();
}

// Both the subscription and the timer capture `this`, so they must end before the object does.
SaveNotice::~SaveNotice() { _subscriptions.Clear(); }

void SaveNotice::Show() {
  // A failing save matters more than news of an old one.
  const std::string& text = !_problem.empty() ? _problem : _oneTime;
  _text->SetText(text);
  _plate->SetActive(!text.empty());
}

}  // namespace plumbelle
