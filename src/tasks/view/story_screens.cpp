/*
 * Builds the story dialog, the follow-up order, the reward celebration, the end of day and the
 * word that pops up over the board. The screens create their nodes once in the constructor and
 * register a handler with the ScreenOpener, which refills those nodes from the payload at each
 * opening. The two dialogs pass taps to a dialog model, redraw while it reports more to show and
 * close when it does not. The celebration closes itself at the end of a timed sequence, and the
 * word is started directly through Pop(). Tweens kept in members are killed in the destructors,
 * since they work on the object's nodes.
 */
#include "tasks/view/story_screens.h"

#include <algorithm>

#include "core/i18n.h"
#include "core/utils.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"
#include "screens/scene_screens.h"
#include "screens/ui_style.h"
#include "tasks/view/order_screens.h"
#include "tasks/requirement_slots.h"

namespace plumbelle {

using namespace style;

namespace {

// A full-screen popup whose first child ("Scene") is what the popup transition scales.
ui::Image* MakeFullScreen(ui::Node& parent, const std::string& name) {
  auto* root = parent.AddChild<ui::Image>(name);
  root->Stretch();
  root->SetColor(palette::Backdrop);
  root->SetRaycastTarget(true);
  // It is built fully transparent, so nothing shows until the group's alpha is raised.
  root->Group().SetAlpha(0.0f);
  return root;
}

// A see-through button over the whole node: a tap anywhere moves the story on.
ui::Button& MakeTapArea(ui::Node& parent) {
  auto* tap = parent.AddChild<ui::Button>("Continue");
  tap->Stretch();
  tap->SetColor(Color::Clear());
  tap->SetPressedScale(1.0f);
  tap->SetRaycastTarget(true);
  return *tap;
}

ui::Text& MakeHint(ui::Node& parent, const std::string& text) {
  return MakeLabel(parent, "Hint", text, font::Small, palette::InkSoft, gfx::FontWeight::Medium);
}

// A presenter without a close handler is left as it is.
void Close(ScreenPresenter& presenter) {
  if (presenter.OnClose) presenter.OnClose();
}

}  // namespace

// ---- OrderSummaryView ----

namespace {
constexpr float kSummaryRewardSize = 130;
}  // namespace

OrderSummaryView::OrderSummaryView(ui::Node& parent, const std::string& name, float width) {
  _root = parent.AddChild<ui::Image>(name);
  _root->SetSize({width, 250});
  MakePlate(*_root, radius::Plate);
  auto& wants = MakeLabel(*_root, "WantsTitle", _("Wants"), 36, palette::InkSoft);
  wants.Place(ui::Anchor::TopLeft, {30, 16}, {300, 44});
  wants.SetAlignment(gfx::HAlign::Left);
  auto& pays = MakeLabel(*_root, "PaysTitle", _("Rewards"), 36, palette::InkSoft);
  pays.Place(ui::Anchor::TopRight, {-30, 16}, {360, 44});
  pays.SetAlignment(gfx::HAlign::Right);
  for (int i = 0; i < kMaxRequirementSlots; ++i) {
    auto* slot = _root->AddChild<ui::Image>("Want_" + std::to_string(i));
    slot->SetColor(palette::PlateBottom).SetCornerRadius(radius::Plate).SetOutline(3, palette::PlateOutline);
    // Show() reaches this picture as Child(0), so it has to stay the slot's first child.
    auto* picture = slot->AddChild<ui::Image>("Picture");
    picture->Stretch(12, 12, 12, 12);
    picture->SetPreserveAspect(true);
    _wants.push_back(slot);
  }
  for (int i = 0; i < 3; ++i) {
    _rewards.push_back(orders::MakeRewardView(*_root, "Reward_" + std::to_string(i), kSummaryRewardSize));
    _rewards.back().root->SetAnchor(ui::Anchor::TopRight);
  }
}

// Reuses the nodes from the constructor: slots the order does not need are hidden, the others get
// a new place and picture. It can be called again for another order without clearing anything
// first.
void OrderSummaryView::Show(const TaskData& task, const ISettings& settings) {
  const auto slots = RequirementSlotsOf(task.requirements);
  const auto count = static_cast<int>(slots.size());
  // Up to three wants are 130 wide and start at 30, 170 and 310. With four they shrink to 90 and
  // start at 30, 130, 230 and 330, which leaves room for the rewards on the right.
  const float size = count > 3 ? 90.0f : 130.0f;
  for (int i = 0; i < kMaxRequirementSlots; ++i) {
    ui::Image* slot = _wants[static_cast<std::size_t>(i)];
    slot->SetActive(i < count);
    if (i >= count) continue;
    const RequirementSlot& want = slots[static_cast<std::size_t>(i)];
    slot->Place(ui::Anchor::TopLeft, {30 + i * (size + 10), 80}, {size, size});
    static_cast<ui::Image*>(slot->Child(0))
        ->SetSprite(want.IsGold() ? "icons/gold" : orders::ItemPicture(want.key, want.level));
  }
  // The rewards stand together at the right, however many there are.
  const auto rewards = RewardSlotsOf(task, settings);
  // Rewards beyond the views built in the constructor are not drawn.
  const auto shown = std::min(rewards.size(), _rewards.size());
  for (std::size_t i = 0; i < _rewards.size(); ++i) {
    if (i >= shown) {
      _rewards[i].root->SetActive(false);
      continue;
    }
    _rewards[i].Show(rewards[i]);
    // Positions count back from the right edge in steps of 140. Three rewards stand at -310, -170
    // and -30, a single one at -30.
    _rewards[i].root->SetPosition({-30.0f - static_cast<float>(shown - 1 - i) * (kSummaryRewardSize + 10), 80});
  }
}

// ---- BakeryDialogScreen ----

BakeryDialogScreen::BakeryDialogScreen(ui::Node& parent, std::function<const ISettings&()> settings,
                                       ScreenOpener& opener)
    : _settings(std::move(settings)) {
  auto* root = MakeFullScreen(parent, kName);
  // This has to be the root's first child, because that is the node the popup transition scales.
  auto* scene = root->AddChild<ui::Image>("Scene");
  scene->Stretch();
  scene->SetColor(Color::Clear());
  _backdrop = scene->AddChild<ui::Image>("Backdrop");
  _backdrop->Stretch();

  // Figures stand on the floor, feet at the bottom, growing from their feet when they speak.
  auto figure = [&](const char* name, ui::Anchor anchor, float x) {
    auto* image = scene->AddChild<ui::Image>(name);
    image->Place(anchor, {x, 40}, {600, 1050});
    image->SetPivot({0.5f, 1.0f});
    image->SetPreserveAspect(true);
    return image;
  };
  _left = figure("Left", ui::Anchor::BottomLeft, 290);
  _right = figure("Right", ui::Anchor::BottomRight, -290);

  _box = scene->AddChild<ui::Node>("Speech");
  _box->Place(ui::Anchor::Bottom, {0, -110}, {1000, 430});
  _boxPlate = _box->AddChild<ui::Image>("Box");
  _boxPlate->Stretch();
  MakePlate(*_boxPlate, radius::Panel);
  _nameTag = _box->AddChild<ui::Image>("Name");
  _nameTag->SetCornerRadius(36);
  _nameText = &MakeLabel(*_nameTag, "Text", "", 44, palette::OnAccent);
  _nameText->Stretch(20, 0, 20, 0);
  _nameText->SetAutoShrink(26);
  _nameText->SetShadow(palette::Shadow, {0, 3});
  _message = &MakeLabel(*_boxPlate, "Message", "", font::Body, palette::Ink, gfx::FontWeight::Medium);
  _message->Stretch(56, 70, 56, 50);
  _message->SetWrap(true).SetAutoShrink(30);
  // Over the figures and the floor the hint needs its own light plate to be read.
  auto* hintPlate = scene->AddChild<ui::Image>("HintPlate");
  hintPlate->Place(ui::Anchor::Bottom, {0, -30}, {420, 70});
  hintPlate->SetColor(palette::Plate.WithAlpha(0.85f)).SetCornerRadius(35);
  _hint = &MakeHint(*hintPlate, _("Tap to continue"));
  _hint->Stretch();

  _summary = std::make_unique<OrderSummaryView>(*scene, "Order", 1000);
  _summary->Root().Place(ui::Anchor::Bottom, {0, -150}, {1000, 250});

  // Added after the scene's other children, so it lies over them and a tap on a figure or the
  // speech box also moves the story on.
  auto& tap = MakeTapArea(*scene);
  tap.OnClick().AddListener([this] { Tap(); });

  _presenter = &PresenterOf(*root);
  _presenter->InstallPopupTransitions();
  // A null task leaves the screen's content untouched. The settings are fetched at each opening,
  // so the rewards follow the current ones. The dialog has to take the task before Draw(), which
  // reads everything from it.
  _registration = opener.Register<screen::BakeryDialog>(*_presenter, [this](const TaskData* const& task) {
    if (!task) return;
    _backdrop->SetSprite(orders::BackdropPicture(task->story_type));
    _summary->Show(*task, _settings());
    _dialog.Show(*task);
    Draw(true);
  });
}

// Copies the dialog's current state into the nodes. The figures ease from whatever scale they have
// now, so a quick tap does not make them jump; popBox makes the speech box spring up from nothing.
void BakeryDialogScreen::Draw(bool popBox) {
  _left->SetSprite(orders::FigurePicture(_dialog.LeftCharacter(), _dialog.LeftEmotion()));
  _right->SetSprite(orders::FigurePicture(_dialog.RightCharacter(), _dialog.RightEmotion()));
  ui::DoScale(*_left, _dialog.LeftScale(), 0.2)->SetEase(tween::Ease::OutSine);
  ui::DoScale(*_right, _dialog.RightScale(), 0.2)->SetEase(tween::Ease::OutSine);
  const DialogLine* line = _dialog.CurrentLine();
  _box->SetActive(line != nullptr);
  _summary->Root().SetActive(_dialog.RewardPanelShown());
  _hint->SetText(_dialog.RewardPanelShown() ? _("Tap to start") : _("Tap to continue"));
  // Without a current line the box is already hidden and there is no speaker to draw. The return
  // comes after the summary and hint are set, so those are up to date in both cases.
  if (!line) return;
  const Color colour = Extension::GetCharacterColor(line->character);
  _boxPlate->SetOutline(8, colour);
  _nameTag->SetColor(colour);
  // The tag moves to the speaker's side of the box. Its y of -34 lets 34 of its 76 units stand out
  // above the box's top edge.
  _nameTag->Place(line->isLeft ? ui::Anchor::TopLeft : ui::Anchor::TopRight, {line->isLeft ? 50.0f : -50.0f, -34},
                  {360, 76});
  _nameText->SetText(CharacterDisplayName(line->character));
  // The line is translated only here, so the dialog data holds the untranslated text.
  _message->SetText(_(line->text));
  if (popBox) {
    _box->SetScale(0.0f);
    ui::DoScale(*_box, 1.0f, 0.3)->SetEase(tween::Ease::OutBack);
  }
}

// Taps before a task has been shown are ignored. The model advances first; true means there is a
// new state to draw, false that the story is over and the screen closes.
void BakeryDialogScreen::Tap() {
  if (!_dialog.Task()) return;
  if (_dialog.Tap()) {
    Draw(true);
  } else {
    Close(*_presenter);
  }
}

// ---- NextTaskPopup ----

namespace {

constexpr float kBubblesTop = 150;         // below the title
constexpr float kBubbleRow = 330;         // a speech bubble and the gap below it
constexpr float kOrderRow = 280;  // the order and the gap below it
constexpr float kButtonsRow = 170;      // the hint and the skip button

// The rows of speech bubbles of the exchange (`shownOnly`: of those showing now); the second line of an
// exchange takes the second row.
int BubbleRows(const std::array<NextTaskDialog::BubbleState, 4>& bubbles, bool shownOnly) {
  int rows = 0;
  for (std::size_t i = 0; i < bubbles.size(); ++i) {
    // When not limited to the visible ones, a bubble counts as soon as it has text, so lines still
    // to come are included.
    const bool there = bubbles[i].visible || (!shownOnly && !bubbles[i].line.text.empty());
    // Bubbles 0 and 1 share the first row, 2 and 3 the second. If bubble 2 is the only one there,
    // the result is still 2, since its row keeps its place.
    if (there) rows = std::max(rows, static_cast<int>(i / 2) + 1);
  }
  return rows;
}

}  // namespace

NextTaskPopup::NextTaskPopup(ui::Node& parent, std::function<const ISettings&()> settings, ScreenOpener& opener)
    : _settings(std::move(settings)), _popup(parent, kName, {.panelSize = {1000, 1380}, .title = _("Next order")}) {
  // From the top: the title, a row for each speech bubble, the order once the exchange is over, then the
  // hint and the skip button along the bottom.
  ui::Image* panel = &_popup.Panel();
  // The views are stored in the same order as the dialog's bubbles, because Draw() pairs them by
  // index. Indices 0 and 1 go in the upper row, 2 and 3 in the lower, and the side comes from the
  // dialog's own constants.
  for (int i = 0; i < 4; ++i) {
    const bool left = i == NextTaskDialog::Left1 || i == NextTaskDialog::Left2;
    const int row = i < 2 ? 0 : 1;
    Bubble b;
    b.root = panel->AddChild<ui::Image>(std::string(left ? "Left" : "Right") + std::to_string(row + 1));
    b.root->Place(left ? ui::Anchor::TopLeft : ui::Anchor::TopRight, {left ? 30.0f : -30.0f, kBubblesTop + row * kBubbleRow},
                  {800, 300});
    b.root->SetColor(palette::PlateBottom).SetCornerRadius(radius::Plate);
    b.header = b.root->AddChild<ui::Image>("Header");
    b.header->Place(ui::Anchor::Top, {0, 0}, {800, 80});
    b.header->SetCornerRadius(radius::Plate);
    b.portrait = b.root->AddChild<ui::Image>("Portrait");
    b.portrait->Place(left ? ui::Anchor::TopLeft : ui::Anchor::TopRight, {left ? 16.0f : -16.0f, 8}, {170, 170});
    b.portrait->SetPreserveAspect(true);
    b.name = &MakeLabel(*b.header, "Name", "", 42, palette::OnAccent);
    b.name->Place(left ? ui::Anchor::Left : ui::Anchor::Right, {left ? 200.0f : -200.0f, 0}, {560, 70});
    b.name->SetAlignment(left ? gfx::HAlign::Left : gfx::HAlign::Right);
    b.name->SetShadow(palette::Shadow, {0, 3});
    b.message = &MakeLabel(*b.root, "Message", "", 40, palette::Ink, gfx::FontWeight::Medium);
    // The message covers 604 units from the far side of the 800 wide bubble, which leaves 196 for
    // the portrait that ends at 186. Its top at 92 clears the header, which is 80 high.
    b.message->Place(left ? ui::Anchor::TopRight : ui::Anchor::TopLeft, {left ? -24.0f : 24.0f, 92}, {580, 196});
    b.message->SetWrap(true).SetAutoShrink(26).SetAlignment(gfx::HAlign::Left, gfx::VAlign::Top);
    _bubbles[static_cast<std::size_t>(i)] = b;
  }
  _summary = std::make_unique<OrderSummaryView>(*panel, "Order", 940);
  auto& tap = MakeTapArea(*panel);
  tap.OnClick().AddListener([this] { Tap(); });
  // The panel is only as tall as what it shows: a tap beside it moves the exchange on as well.
  auto& around = MakeTapArea(_popup.Root());
  // Index 0 puts this area behind the panel, so the panel's own tap area and button are reached
  // first.
  around.SetSiblingIndex(0);
  around.OnClick().AddListener([this] { Tap(); });
  _hint = &MakeHint(*panel, _("Tap to continue"));
  _hint->Place(ui::Anchor::Bottom, {-170, -50}, {520, 70});
  // Created after the panel's tap area, so it lies above it: a tap here skips the exchange instead
  // of advancing it by one line.
  auto& skip = MakeButton(*panel, "Skip", _("Skip"), palette::Accent, palette::AccentDark);
  skip.Place(ui::Anchor::BottomRight, {-40, -30}, {260, 110});
  skip.OnClick().AddListener([this] {
    _dialog.Skip();
    Close();
  });

  _registration = opener.Register<screen::NextTask>(_popup.Presenter(), [this](const TaskData* const& task) {
    if (!task) return;
    _summary->Show(*task, _settings());
    _dialog.Show(*task);
    // Forgets which bubbles were showing, so those of the new exchange pop up again.
    _wasVisible = {};
    // The height of the finished exchange, with all its rows and the order. SetPanelHeight()
    // measures against it, so it must be known before the first call below.
    _fullHeight = PanelHeight(BubbleRows(_dialog.Bubbles(), false), true);
    // A growth left over from the last opening would go on overwriting the height set on the next
    // line.
    tween::KillAndReset(_grow);
    // Sets the opening height at once, without a tween. Draw() then computes the same height and
    // starts no growth of its own.
    SetPanelHeight(PanelHeight(BubbleRows(_dialog.Bubbles(), true), _dialog.RewardPanelShown()));
    Draw();
  });
}

// Brings bubbles, order, hint and panel height in line with the dialog. It runs at opening and
// after each tap that changed something.
void NextTaskPopup::Draw() {
  const auto& bubbles = _dialog.Bubbles();
  for (std::size_t i = 0; i < bubbles.size(); ++i) {
    const auto& state = bubbles[i];
    Bubble& view = _bubbles[i];
    view.root->SetActive(state.visible);
    if (!state.visible) continue;
    const Color colour = Extension::GetCharacterColor(state.line.character);
    view.header->SetColor(colour);
    view.root->SetOutline(5, colour);
    view.portrait->SetSprite("characters/" + std::to_string(static_cast<int>(state.line.character)) + "." +
                             std::to_string(static_cast<int>(state.line.emotion)));
    view.name->SetText(CharacterDisplayName(state.line.character, false));
    view.message->SetText(_(state.line.text));
    // Only a bubble that was not there at the last draw pops up; those already showing keep their
    // scale. The flags are cleared at the next opening.
    if (!_wasVisible[i]) {
      view.root->SetScale(0.0f);
      ui::DoScale(*view.root, 1.0f, 0.3)->SetEase(tween::Ease::OutBack);
    }
    _wasVisible[i] = true;
  }
  const int rows = BubbleRows(bubbles, true);
  _summary->Root().SetActive(_dialog.RewardPanelShown());
  // The order goes right below the rows showing now: with two rows its top is at 150 + 2 * 330 =
  // 810. It is 250 high, which leaves a gap of 30 in its row.
  _summary->Root().Place(ui::Anchor::Top, {0, kBubblesTop + rows * kBubbleRow}, {940, kOrderRow - 30});
  _hint->SetText(_dialog.Complete() ? _("Tap to close") : _("Tap to continue"));
  const float height = PanelHeight(rows, _dialog.RewardPanelShown());
  if (height != _popup.Panel().Size().y) {
    // Only one growth may drive the height at a time. The new one starts from the panel's present
    // height, so a tap in the middle of a growth carries on smoothly from there.
    tween::KillAndReset(_grow);
    auto grow = tween::To<float>([this] { return _popup.Panel().Size().y; },
                                 [this](const float& h) { SetPanelHeight(h); }, height, kGrowSeconds);
    grow->SetEase(tween::Ease::OutSine);
    _grow = grow;
  }
}

// One row without the order gives 150 + 330 + 170 = 650; two rows with it give 150 + 660 + 280 +
// 170 = 1260.
float NextTaskPopup::PanelHeight(int rows, bool summary) const {
  return kBubblesTop + static_cast<float>(rows) * kBubbleRow + (summary ? kOrderRow : 0) + kButtonsRow;
}

// Keeps the panel's top edge still while its height changes, by shifting its centre by half the
// difference to the full height. With a full height of 1260, a panel of 650 sits at -305 and its
// top at -305 - 325 = -630, the same as at full height. The width is left alone.
void NextTaskPopup::SetPanelHeight(float height) {
  _popup.Panel().Place(ui::Anchor::Center, {0, (height - _fullHeight) / 2}, {_popup.Panel().Size().x, height});
}

// The growth calls back into this object, so it must not outlive it.
NextTaskPopup::~NextTaskPopup() { tween::KillAndReset(_grow); }

// Both tap areas, on the panel and around it, lead here. The dialog's answer decides between
// drawing the next state and closing.
void NextTaskPopup::Tap() {
  if (!_dialog.Task()) return;
  if (_dialog.Tap()) {
    Draw();
  } else {
    Close();
  }
}

void NextTaskPopup::Close() { _popup.Close(); }

// ---- RewardsPopup ----

RewardsPopup::RewardsPopup(ui::Node& parent, std::function<const ISettings&()> settings,
                           std::function<Vec2()> expTarget, std::function<void(bool)> inputEnabled,
                           ScreenOpener& opener)
    : _settings(std::move(settings)),
      _expTarget(std::move(expTarget)),
      _inputEnabled(std::move(inputEnabled)),
      _popup(parent, kName, {.panelSize = {900, 900}, .title = _("Order complete!")}) {
  ui::Image* panel = &_popup.Panel();
  // While turning, the corners of the 820 wide rays reach about 580 from their centre, past the
  // panel's half width of 450. Clipping would cut them off.
  panel->SetClipsChildren(false);
  _rays = panel->AddChild<ui::Image>("Rays");
  _rays->Place(ui::Anchor::Center, {0, -40}, {820, 820});
  _rays->SetSprite("ui/sun_rays").SetPreserveAspect(true);
  auto* row = panel->AddChild<ui::Node>("Rewards");
  row->Place(ui::Anchor::Bottom, {0, -80}, {3 * 200.0f, 190});
  for (int i = 0; i < 3; ++i) {
    _rewards.push_back(orders::MakeRewardView(*row, "Reward_" + std::to_string(i), 180));
    _rewards.back().root->SetAnchor(ui::Anchor::Left);
  }
  // Hangs on the popup's root and not on the panel, as it flies to a point outside it.
  _exp = _popup.Root().AddChild<ui::Image>("Experience");
  _exp->Place(ui::Anchor::Center, {0, -60}, {120, 120});
  _exp->SetSprite("icons/experience").SetPreserveAspect(true);
  // The flight moves the icon away, so Play() needs this position to put it back for the next
  // celebration.
  _expStart = _exp->Position();

  _registration = opener.Register<screen::Rewards>(_popup.Presenter(), [this, row](const TaskData* const& task) {
    // A null task gives an empty list: all reward views are hidden, but the celebration still
    // plays and closes the popup.
    const auto rewards = task ? RewardSlotsOf(*task, _settings()) : std::vector<RewardSlot>{};
    const float width = rewards.size() * 200.0f;
    for (std::size_t i = 0; i < _rewards.size(); ++i) {
      if (i >= rewards.size()) {
        _rewards[i].root->SetActive(false);
        continue;
      }
      _rewards[i].Show(rewards[i]);
      // Centres the rewards in the row, each 180 wide in a cell of 200 with a margin of 10. Two
      // rewards in the 600 wide row need 400, so they stand at 110 and 310.
      _rewards[i].root->SetPosition({(row->RectSize().x - width) / 2 + i * 200.0f + 10, 0});
    }
    Play();
  });
}

// The sequence's last callback uses this object, so the sequence has to end with it.
RewardsPopup::~RewardsPopup() { tween::KillAndReset(_sequence); }

// Runs the celebration from the start: the rays turn, then shrink while the experience icon
// settles to its normal size, then the icon flies to its target. Input is off from the first line
// until the closing callback turns it back on, so that callback has to stay at the end of the
// sequence.
void RewardsPopup::Play() {
  if (_inputEnabled) _inputEnabled(false);
  // The last run left the rays shrunk and turned and the icon at its target, so each of them is
  // reset before a new run.
  _rays->SetScale(1.0f);
  _rays->SetRotation(0);
  _exp->SetPosition(_expStart);
  _exp->SetScale(3.0f);
  tween::KillAndReset(_sequence);
  auto sequence = tween::NewSequence();
  sequence->Append(ui::DoRotate(*_rays, 180.0f, kRaysSeconds));
  sequence->Append(ui::DoScale(*_rays, 0.0f, kShrinkSeconds));
  // Join runs this together with the shrinking rays; Append would make it wait for them.
  sequence->Join(ui::DoScale(*_exp, 1.0f, kShrinkSeconds));
  // The target is asked for at each run, before the flight begins. Without a provider the icon's
  // own position is used, and the flight just passes the time in place.
  const Vec2 target = _expTarget ? _expTarget() : _exp->CanvasPivot();
  auto flight = ui::DoMoveToCanvasPoint(*_exp, target, kFlightSeconds);
  flight->SetEase(tween::Ease::InOutSine);
  sequence->Append(flight);
  sequence->AppendCallback([this] {
    if (_inputEnabled) _inputEnabled(true);
    _popup.Close();
  });
  _sequence = sequence;
}

// ---- NextDayPopup ----

NextDayPopup::NextDayPopup(ui::Node& parent, ScreenOpener& opener)
    : _popup(parent, kName, {.panelSize = {880, 820}}) {
  ui::Image* panel = &_popup.Panel();
  // A trophy for the day's work: a calendar would show a date that is not the player's.
  auto* icon = panel->AddChild<ui::Image>("Trophy");
  icon->Place(ui::Anchor::Top, {0, 60}, {260, 260});
  icon->SetSprite("icons/trophy").SetPreserveAspect(true);
  _dayText = &MakeLabel(*panel, "Day", "", font::Title, palette::Title);
  _dayText->Place(ui::Anchor::Top, {0, 350}, {800, 100});
  _dayText->SetAutoShrink(40);
  _nextText = &MakeLabel(*panel, "Next", "", font::Body, palette::Ink, gfx::FontWeight::Medium);
  _nextText->Place(ui::Anchor::Top, {0, 460}, {780, 130});
  _nextText->SetWrap(true).SetAutoShrink(30);
  auto& button = MakeButton(*panel, "Continue", _("Next day"), palette::Confirm, palette::ConfirmDark);
  button.Place(ui::Anchor::Bottom, {0, -60}, {440, 130});
  // The button only closes the popup; the change of day is not made here.
  button.OnClick().AddListener([this] { _popup.Close(); });
  _registration = opener.Register<screen::NextDay>(_popup.Presenter(), [this](const std::string& finished) {
    // The day is put in after translation, so a translation can place {0} where its grammar needs
    // it. Day "12" reads "END OF DAY 12" in the untranslated text.
    _dayText->SetText(i18n::Format(_("END OF DAY {0}"), finished));
    _nextText->SetText(_("Everyone in Plumbelle is happy. New orders are waiting tomorrow!"));
  });
}

}  // namespace plumbelle

namespace plumbelle {

// Builds the word hidden; Pop() shows it. The pick function may be left empty.
MergeWordPopup::MergeWordPopup(ui::Node& parent, std::function<int(int)> pick) : _pick(std::move(pick)) {
  // Over the board, never in the way: it dims nothing and catches no touch.
  _root = parent.AddChild<ui::Node>(kName);
  _root->Stretch();
  _panel = _root->AddChild<ui::Node>("Panel");
  _panel->Place(ui::Anchor::Center, {0, -180}, {900, 200});
  _word = &style::MakeLabel(*_panel, "Word", "", style::font::Huge, style::palette::Accent);
  _word->Stretch();
  _word->SetShadow(style::palette::AccentDark, {0, 6});
  _root->SetActive(false);
}

// A call while a word is showing is ignored, so quick merges do not restart the animation.
void MergeWordPopup::Pop() {
  if (Showing()) return;
  // N_ only marks the words for the translation catalogue. They are translated when shown, so this
  // static table does not fix the language.
  static const char* kText[kWords] = {N_("Awesome!"), N_("Great!"), N_("Super!"), N_("Perfect!"), N_("Yummy!"),
                                      N_("Wow!"),     N_("Sweet!")};
  // The picked number is reduced to the table's range; without a pick function the first word is
  // used.
  _word->SetText(_(kText[_pick ? _pick(kWords) % kWords : 0]));
  _root->SetActive(true);
  // Moves the word above its siblings, including ones added since the last time.
  _root->SetAsLastSibling();
  tween::KillAndReset(_pop);
  _panel->SetScale(0.2f);
  auto sequence = tween::NewSequence();
  auto grow = ui::DoScale(*_panel, 1.0f, 0.25);
  grow->SetEase(tween::Ease::OutBack);
  sequence->Append(grow);
  // Growing takes 0.25 and shrinking 0.2, so taking 0.45 off makes the whole sequence last
  // kSeconds. Changing either duration means changing this number too.
  sequence->AppendInterval(kSeconds - 0.45);
  sequence->Append(ui::DoScale(*_panel, 0.0f, 0.2));
  sequence->AppendCallback([this] { _root->SetActive(false); });
  _pop = sequence;
}

// The closing callback hides a node through this object, so the sequence is stopped before the
// object goes.
MergeWordPopup::~MergeWordPopup() { tween::KillAndReset(_pop); }

}  // namespace plumbelle
