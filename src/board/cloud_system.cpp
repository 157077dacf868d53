#include "board/cloud_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/board_geometry.h"
#include "board/board_style.h"
#include "core/i18n.h"
#include "engine/log/log.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"
#include "screens/ui_style.h"

namespace plumbelle {

// ---- CloudMilestoneIcon -----------------------------------------------------------------------------------------

CloudMilestoneIcon::CloudMilestoneIcon(std::string name) : ui::Image(std::move(name)) {
  SetSprite("ui/milestone").SetPreserveAspect(true);
  SetRaycastTarget(true);
  SetShadow(board::look::BoardShadow, {0, 6}, 10);
  levelText = AddChild<ui::Text>("Level");
  levelText->Place(ui::Anchor::Center, {0, -4}, {110, 70});
  levelText->SetFontSize(54).SetWeight(gfx::FontWeight::Bold).SetColor(board::look::MilestoneText);
  levelText->SetShadow(Color::Hex(0x3E5F9E, 0.8f), {0, 3});
  lockIcon = AddChild<ui::Image>("Lock");
  lockIcon->Place(ui::Anchor::Center, {40, 40}, {56, 56});
  lockIcon->SetSprite("icons/lock").SetPreserveAspect(true);
}

void CloudMilestoneIcon::Construct(IBoardPlayerData& playerData) { _playerData = &playerData; }

bool CloudMilestoneIcon::CheckPosOnCloud(int x, int y) const {
  const Node* group = Parent();
  return group && group->ActiveSelf() && minX <= x && x <= maxX && minY <= y && y <= maxY;
}

void CloudMilestoneIcon::SetLevel(int milestoneLevel) {
  _level = milestoneLevel;
  levelText->SetText(std::to_string(milestoneLevel));
}

void CloudMilestoneIcon::SetUnlocked() {
  if (isReadyToUnlock) return;
  lockIcon->SetActive(false);
  isReadyToUnlock = true;
  _pulse = ui::DoScale(*this, 1.2f, 0.2);
  _pulse->SetEase(tween::Ease::OutSine).SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
}

void CloudMilestoneIcon::SetQuestionMark() { levelText->SetText("?"); }

void CloudMilestoneIcon::OnPointerClick(const ui::PointerEvent&) {
  if (!isReadyToUnlock || !_playerData) return;
  _playerData->GetCurrentState().UnblockLevelMilestone(_level);
}

// ---- CloudSystem ------------------------------------------------------------------------------------------------

// ---- CloudBank ---------------------------------------------------------------------------------------------------

namespace {

// A steady pseudo-random 0..1 per bank and puff, so every start draws the same clouds.
float Wobble(int seed, int i) { return static_cast<float>((seed * 73 + i * 37) % 19) / 18.0f; }

// A puff stays within its bank's width (a neighbour in the same row is drawn after it and would cut it off).
ui::Image* AddPuff(ui::Node& bank, const std::string& name, Vec2 centre, float radius) {
  const float halfWidth = bank.RectSize().x / 2 + 4;
  radius = std::min({radius, halfWidth - centre.x, centre.x + halfWidth});
  auto* puff = bank.AddChild<ui::Image>(name);
  puff->Place(ui::Anchor::Center, centre, {2 * radius, 2 * radius});
  puff->SetSprite("ui/cloud_puff");
  return puff;
}

}  // namespace

CloudBank::CloudBank(const CellRect& rect, int seed, bool topEdge) {
  const Vec2 low = board::CellCentre(rect.minX, rect.minY), high = board::CellCentre(rect.maxX, rect.maxY);
  const float w = high.x - low.x + board::kCellSize, h = high.y - low.y + board::kCellSize;
  Place(ui::Anchor::Center, board::PlaneToNode((low + high) * 0.5f), {w, h});
  // The body reaches a little past its cells, and up under the bank above, so neighbouring banks leave no
  // gaps between their rounded corners.
  constexpr float kSide = 6, kUp = 34;
  auto* body = AddChild<ui::Image>("Body");
  body->Place(ui::Anchor::Center, {0, -kUp / 2}, {w + 2 * kSide, h + kUp});
  // One flat colour for every bank, so where two meet there is no seam.
  body->SetColor(board::look::CloudVeil).SetCornerRadius(44);
  body->SetRaycastTarget(true);  // the items under a cloud are out of reach
  // Billows along the lower edge spill over the bank (or the open cells) below: a big puff and a smaller one
  // riding on it, of varied sizes and heights, so the edge reads as cloud rather than a row of balls. The top
  // bank is crowned the same way.
  const int count = std::max(2, static_cast<int>(std::round(w / 88.0f)) + 1);
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(count - 1);
    const float r = 42 + 30 * Wobble(seed, i);
    const float x = -w / 2 + 30 + (w - 60) * t + 14 * (Wobble(seed + 3, i) - 0.5f);
    const float lift = 22 * Wobble(seed + 7, i);
    AddPuff(*this, "Puff_" + std::to_string(i), {x, h / 2 - r * 0.7f - lift}, r);
    if (i % 2 == 1) AddPuff(*this, "Billow_" + std::to_string(i), {x + r * 0.3f, h / 2 - r * 1.45f - lift}, r * 0.7f);
  }
  if (topEdge) {
    for (int i = 0; i < count; ++i) {
      const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
      const float r = 40 + 28 * Wobble(seed + 5, i);
      AddPuff(*this, "Crown_" + std::to_string(i), {-w / 2 + w * t, -h / 2 - kUp + r * 0.75f}, r);
    }
  }
  _hintPlate = AddChild<ui::Image>("Hint");
  _hintPlate->Place(ui::Anchor::Center, {0, 0}, {380, 76});
  _hintPlate->SetColor(style::palette::Ink.WithAlpha(0.9f)).SetCornerRadius(38);
  _hintText = _hintPlate->AddChild<ui::Text>("Text");
  _hintText->Stretch(16, 0, 16, 0);
  _hintText->SetFontSize(36).SetWeight(gfx::FontWeight::Bold).SetColor(Color::White());
  _hintText->SetWrap(false);
  _hintText->SetAutoShrink(22);
  _hintPlate->SetActive(false);
  _hintPlate->SetSortingOrder(kHintSortingOrder);  // over the banks above this one too
}

void CloudBank::OnPointerClick(const ui::PointerEvent& e) {
  if (_dissolving || !_hint) return;
  const std::string text = _hint();
  if (text.empty()) return;
  _hintText->SetText(text);
  // Where the finger was, kept inside the bank.
  const Vec2 size = RectSize();
  const Vec2 at = CanvasToLocal(e.position);
  const float halfRoom = std::max(0.0f, size.x / 2 - 200);
  _hintPlate->SetPosition({std::clamp(at.x, -halfRoom, halfRoom), std::clamp(at.y - 70, -size.y / 2, size.y / 2)});
  _hintPlate->SetActive(true);
  _hintPlate->Group().SetAlpha(1.0f);
  tween::KillAndReset(_hintTween);
  auto seq = tween::NewSequence();
  seq->Append(ui::DoPunchScale(*_hintPlate, 0.12f, 0.25));
  seq->AppendInterval(kHintSeconds - 0.5);
  seq->Append(ui::DoFade(_hintPlate->Group(), 0.0f, 0.25));
  seq->OnComplete([this] { _hintPlate->SetActive(false); });
  seq->SetLink(weak_from_this());
  _hintTween = seq;
}

void CloudBank::Dissolve() {
  if (_dissolving) return;
  _dissolving = true;
  Group().SetBlocksRaycasts(false);
  _hintPlate->SetActive(false);
  ui::DoScale(*this, 1.08f, kDissolveSeconds)->SetEase(tween::Ease::OutSine);
  auto fade = ui::DoFade(Group(), 0.0f, kDissolveSeconds);
  fade->SetEase(tween::Ease::InSine);
  fade->OnComplete([this] { Destroy(); });
}

// ---- CloudSystem ------------------------------------------------------------------------------------------------

ui::Node* CloudSystem::MakeGroup(ui::Node& plane, const std::string& name, std::optional<BankLook> look) {
  auto* group = plane.AddChild<ui::Node>(name);
  group->SetSize({0, 0});
  if (look) {
    _bankLooks[group] = *look;
    AddBank(*group, *look);
  }
  return group;
}

void CloudSystem::AddBank(ui::Node& group, const BankLook& look) {
  auto bank = std::make_shared<CloudBank>(look.rect, look.seed, look.topEdge);
  bank->SetName("Bank");
  bank->SetHint(look.hint);
  group.Attach(bank, 0);  // under the group's milestone icon
}

void CloudSystem::DissolveOpened(const std::vector<ui::Node*>& shownBefore) {
  if (!_plane) return;
  for (ui::Node* group : shownBefore) {
    if (group->ActiveSelf()) continue;
    // The area opened: the group left at once (its cells are free now); its bank melts away on its own, and
    // the group keeps a fresh one should it ever show again.
    auto* bank = dynamic_cast<CloudBank*>(group->FindChild("Bank"));
    const auto look = _bankLooks.find(group);
    if (!bank || look == _bankLooks.end()) continue;
    _plane->Attach(bank->RemoveFromParent());
    bank->Dissolve();
    AddBank(*group, look->second);
  }
}

std::string CloudSystem::HintFor(int k) const {
  const CloudMilestoneIcon* icon = icons[k - 1];
  if (!icon || !_configuredOnce) return {};
  if (icon->isReadyToUnlock) return _("Tap the badge to open!");
  const int level = Milestone(k);
  if (level == std::numeric_limits<int>::max()) return {};
  return i18n::Format(_("Opens at level {0}"), level);
}

void CloudSystem::Build(ui::Node& plane, const CloudLayout& layout) {
  _plane = &plane;
  int top = -1;
  for (const auto& area : layout.areas) {
    top = std::max(top, area.group.maxY);
    if (area.furtherGroup) top = std::max(top, area.furtherGroup->maxY);
  }
  for (int k = 1; k <= CloudLayout::kMilestones; ++k) {
    const CloudArea* area = layout.Find(k);
    auto hint = [this, k] { return HintFor(k); };
    // A further group in the same rows right beside its milestone's group opens with it: one bank for both.
    std::optional<CellRect> bankRect = area ? std::optional(area->group) : std::nullopt;
    bool furtherJoined = false;
    if (area && area->furtherGroup) {
      const CellRect& f = *area->furtherGroup;
      const CellRect& g = area->group;
      if (f.minY == g.minY && f.maxY == g.maxY && (f.maxX + 1 == g.minX || g.maxX + 1 == f.minX)) {
        bankRect->minX = std::min(f.minX, g.minX);
        bankRect->maxX = std::max(f.maxX, g.maxX);
        furtherJoined = true;
      }
    }
    if (k <= CloudLayout::kFurtherGroups) {
      const std::string name = "FurtherClouds" + std::to_string(k);
      if (area && area->furtherGroup) {
        _furtherRects[k - 1] = area->furtherGroup;
        std::optional<BankLook> look;
        if (!furtherJoined) look = BankLook{*area->furtherGroup, k * 5, area->furtherGroup->maxY == top, hint};
        milestoneLeftClouds[k - 1] = MakeGroup(plane, name, look);
      } else {
        milestoneLeftClouds[k - 1] = plane.AddChild<ui::Node>(name);
      }
    }
    const CellRect rect = area ? area->group : CellRect{};
    const std::string name = "Clouds" + std::to_string(k);
    ui::Node* group = area ? MakeGroup(plane, name, BankLook{*bankRect, k * 3, bankRect->maxY == top, hint})
                           : plane.AddChild<ui::Node>(name);
    milestoneClouds[k - 1] = group;
    auto* icon = group->AddChild<CloudMilestoneIcon>("Milestone");
    const Vec2 centre = (board::CellCentre(rect.minX, rect.minY) + board::CellCentre(rect.maxX, rect.maxY)) * 0.5f;
    icon->Place(ui::Anchor::Center, board::PlaneToNode(centre), {132, 132});
    icon->minX = rect.minX;
    icon->maxX = rect.maxX;
    icon->minY = rect.minY;
    icon->maxY = rect.maxY;
    // A milestone the layout gives no area has nothing to open: its icon stays out of sight.
    icon->SetActive(area != nullptr);
    icons[k - 1] = icon;
  }
}

void CloudSystem::Construct(IBoardPlayerData& playerData) {
  _playerData = &playerData;
  for (auto* icon : icons)
    if (icon) icon->Construct(playerData);
  _subscriptions.Add(playerData.IsDataReady().Subscribe([this](const bool& ready) {
    if (ready && !_configuredOnce) OnDataReady();
  }));
}

void CloudSystem::OnDataReady() {
  _configuredOnce = true;
  _levelMilestones = _playerData->GetCurrentGameSettings().LevelMilestones;
  if (_levelMilestones.level_milestones.size() < CloudLayout::kMilestones && icons[0] && icons[0]->ActiveSelf())
    log::Error("The settings list " + std::to_string(_levelMilestones.level_milestones.size()) +
               " level milestones, the board needs 6; the missing ones stay closed");
  for (int k = 1; k <= CloudLayout::kMilestones; ++k)
    if (icons[k - 1]) icons[k - 1]->SetLevel(Milestone(k));
  GameState& state = _playerData->GetCurrentState();
  _subscriptions.Add(state.level.Subscribe([this](const std::int32_t& level) { ConfigureClouds(level); }));
  _subscriptions.Add(state.newMilestoneUnblocked.Subscribe(
      [this](const std::int32_t&) { ConfigureClouds(_playerData->GetCurrentState().level.Value()); }));
}

int CloudSystem::Milestone(int k) const {
  const auto& levels = _levelMilestones.level_milestones;
  // A milestone the settings do not give is never reached.
  return k - 1 < static_cast<int>(levels.size()) ? levels[k - 1] : std::numeric_limits<int>::max();
}

bool CloudSystem::IsOpen(int k) const {
  if (!_playerData) return false;
  const GameState& state = _playerData->GetCurrentState();
  if (!state.extraData) return false;
  const auto& open = state.extraData->unlockedLevelMilestones;
  return std::find(open.begin(), open.end(), Milestone(k)) != open.end();
}

bool CloudSystem::CheckItemPositionBehindOnCloud(int x, int y) const {
  for (const auto* icon : icons)
    if (icon && icon->CheckPosOnCloud(x, y)) return true;
  // The further groups hide their cells just as well; what lies under them is out of play too.
  for (std::size_t i = 0; i < _furtherRects.size(); ++i) {
    if (_furtherRects[i] && milestoneLeftClouds[i] && milestoneLeftClouds[i]->ActiveSelf() &&
        _furtherRects[i]->Contains(x, y))
      return true;
  }
  return false;
}

void CloudSystem::ConfigureClouds(int L) {
  std::vector<ui::Node*> shownBefore;
  for (auto* group : milestoneClouds)
    if (group && group->ActiveSelf()) shownBefore.push_back(group);
  for (auto* group : milestoneLeftClouds)
    if (group && group->ActiveSelf()) shownBefore.push_back(group);
  for (auto* group : milestoneClouds)
    if (group) group->SetActive(true);
  for (auto* group : milestoneLeftClouds)
    if (group) group->SetActive(true);
  CloudMilestoneIcon* icon6 = icons[5];
  for (int k = 1; k <= 4; ++k) {
    if (L < Milestone(k)) continue;
    if (IsOpen(k)) {
      if (milestoneLeftClouds[k - 1]) milestoneLeftClouds[k - 1]->SetActive(false);
      if (milestoneClouds[k - 1]) milestoneClouds[k - 1]->SetActive(false);
      if (k == 4 && icon6) icon6->SetQuestionMark();
    } else if (icons[k - 1]) {
      icons[k - 1]->SetUnlocked();
    }
  }
  if (L >= Milestone(5)) {
    if (IsOpen(5)) {
      if (milestoneClouds[4]) milestoneClouds[4]->SetActive(false);
      if (icon6) icon6->SetLevel(Milestone(6));
    } else {
      if (icon6) icon6->SetQuestionMark();
      if (icons[4]) icons[4]->SetUnlocked();
    }
  }
  if (L >= Milestone(6)) {
    if (IsOpen(6)) {
      if (milestoneClouds[5]) milestoneClouds[5]->SetActive(false);
    } else if (icon6) {
      icon6->SetLevel(Milestone(6));
      icon6->SetUnlocked();
    }
  }
  // Areas already open when the game starts are simply clear; one opened now melts away.
  if (_configuredClouds) DissolveOpened(shownBefore);
  _configuredClouds = true;
}

}  // namespace plumbelle
