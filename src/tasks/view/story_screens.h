// The story's popups. BakeryDialogScreen plays an accepted order's story over the place's backdrop, Emily on
// the left and the order's character on the right, the speaker stepping forward with a speech box in their
// colour, then the order's wants and rewards. NextTaskPopup introduces a follow-up order in two speech
// bubbles. RewardsPopup celebrates a hand-in (rays, the rewards with their amounts, the experience star
// flying to the header). NextDayPopup closes a day. Each opens with `const TaskData*` (NextDay: the finished
// day's id as text) and closes itself; the opener's callback runs after.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/rx/disposable.h"
#include "engine/rx/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "screens/popup_screen.h"
#include "screens/screen_opener.h"
#include "screens/screen_presenter.h"
#include "tasks/orders/task_card_model.h"
#include "tasks/story_dialogs.h"
#include "tasks/view/order_pictures.h"

namespace plumbelle {

// Wanted items and rewards of an order in one row each, as the dialogs show them.
class OrderSummaryView {
 public:
  OrderSummaryView(ui::Node& parent, const std::string& name, float width);
  ui::Image& Root() const { return *_root; }
  void Show(const TaskData& task, const ISettings& settings);

 private:
  ui::Image* _root;
  std::vector<ui::Image*> _wants;
  std::vector<orders::RewardView> _rewards;
};

class BakeryDialogScreen {
 public:
  static constexpr const char* kName = "BakeryDialog";
  BakeryDialogScreen(ui::Node& parent, std::function<const ISettings&()> settings, ScreenOpener& opener);
  ScreenPresenter& Presenter() const { return *_presenter; }
  const StoryDialog& Dialog() const { return _dialog; }

 private:
  void Draw(bool popBox);
  void Tap();

  std::function<const ISettings&()> _settings;
  StoryDialog _dialog;
  ScreenPresenter* _presenter;
  rx::Subscription _registration;
  ui::Image* _backdrop;
  ui::Image* _left;
  ui::Image* _right;
  ui::Node* _box;
  ui::Image* _boxPlate;
  ui::Image* _nameTag;
  ui::Text* _nameText;
  ui::Text* _message;
  ui::Text* _hint;
  std::unique_ptr<OrderSummaryView> _summary;
};

class NextTaskPopup {
 public:
  static constexpr const char* kName = "NextTaskPopup";
  static constexpr double kGrowSeconds = 0.25;
  NextTaskPopup(ui::Node& parent, std::function<const ISettings&()> settings, ScreenOpener& opener);
  ~NextTaskPopup();
  ScreenPresenter& Presenter() const { return _popup.Presenter(); }

 private:
  struct Bubble {
    ui::Image* root;
    ui::Image* header;
    ui::Image* portrait;
    ui::Text* name;
    ui::Text* message;
  };
  void Draw();
  void Tap();
  void Close();
  // The panel as tall as what it shows (`rows` bubbles, the order once it shows), its top where the top of
  // the whole exchange's panel stands, so it only grows downwards.
  float PanelHeight(int rows, bool summary) const;
  void SetPanelHeight(float height);

  std::function<const ISettings&()> _settings;
  NextTaskDialog _dialog;
  PopupScreen _popup;
  rx::Subscription _registration;
  std::array<Bubble, 4> _bubbles;
  std::array<bool, 4> _wasVisible{};
  std::unique_ptr<OrderSummaryView> _summary;
  ui::Text* _hint;
  float _fullHeight = 0;  // the panel's height once everything of this exchange shows
  tween::TweenPtr _grow;
};

class RewardsPopup {
 public:
  static constexpr const char* kName = "RewardsPopup";
  static constexpr double kRaysSeconds = 1.0;
  static constexpr double kShrinkSeconds = 0.5;
  static constexpr double kFlightSeconds = 1.0;
  // `expTarget` is the canvas point of the header's experience star; `inputEnabled` switches touches.
  RewardsPopup(ui::Node& parent, std::function<const ISettings&()> settings, std::function<Vec2()> expTarget,
               std::function<void(bool)> inputEnabled, ScreenOpener& opener);
  ~RewardsPopup();
  ScreenPresenter& Presenter() const { return _popup.Presenter(); }

 private:
  void Play();

  std::function<const ISettings&()> _settings;
  std::function<Vec2()> _expTarget;
  std::function<void(bool)> _inputEnabled;
  PopupScreen _popup;
  rx::Subscription _registration;
  ui::Image* _rays;
  ui::Image* _exp;
  Vec2 _expStart;
  std::vector<orders::RewardView> _rewards;
  tween::TweenPtr _sequence;
};

class NextDayPopup {
 public:
  static constexpr const char* kName = "NextDayPopup";
  NextDayPopup(ui::Node& parent, ScreenOpener& opener);
  ScreenPresenter& Presenter() const { return _popup.Presenter(); }

 private:
  PopupScreen _popup;
  rx::Subscription _registration;
  ui::Text* _dayText;
  ui::Text* _nextText;
};

}  // namespace plumbelle

namespace plumbelle {

// The word that pops over the board for a second when a wanted item arrives ("Awesome!"), one of seven.
// It stays out of the screen stack: it closes by itself whatever opened meanwhile, and a second arrival
// while it shows changes nothing.
class MergeWordPopup {
 public:
  static constexpr const char* kName = "MergeWordPopup";
  static constexpr int kWords = 7;
  static constexpr double kSeconds = 1.0;
  // `pick(n)` draws a whole number below n.
  MergeWordPopup(ui::Node& parent, std::function<int(int)> pick);
  ~MergeWordPopup();
  void Pop();
  bool Showing() const { return _root->ActiveSelf(); }

 private:
  std::function<int(int)> _pick;
  ui::Node* _root;
  ui::Node* _panel;
  ui::Text* _word;
  tween::TweenPtr _pop;
};

}  // namespace plumbelle
