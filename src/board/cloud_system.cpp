#include "board/cloud_system.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "board/board_geometry.h"
#include "board/board_style.h"
#include "core/game_board_state.h"
#include "core/json_reader.h"
#include "engine/log/log.h"
#include "engine/ui/node_tweens.h"

namespace plumbelle {

namespace {

CellRect ReadRect(const nlohmann::json& j) {
  const CellRect rect{j.at("minX").get<int>(), j.at("maxX").get<int>(), j.at("minY").get<int>(),
                      j.at("maxY").get<int>()};
  // Every cell of a rectangle becomes a cloud: one reaching far off the board would take all memory.
  if (!rect.IsOnBoard()) {
    throw std::runtime_error("the rectangle x " + std::to_string(rect.minX) + ".." + std::to_string(rect.maxX) +
                             ", y " + std::to_string(rect.minY) + ".." + std::to_string(rect.maxY) +
                             " lies outside the 7 x 9 board or is turned inside out");
  }
  return rect;
}

}  // namespace

bool CellRect::IsOnBoard() const {
  return 0 <= minX && minX <= maxX && maxX < GameBoardState::kColumns && 0 <= minY && minY <= maxY &&
         maxY < GameBoardState::kRows;
}

// ---- CloudLayout ----------------------------------------------------------------------------------------------

const CloudArea* CloudLayout::Find(int milestone) const {
  for (const auto& area : areas)
    if (area.milestone == milestone) return &area;
  return nullptr;
}

CloudLayout CloudLayout::Parse(std::string_view json, std::string* error) {
  CloudLayout layout;
  try {
    auto read = ReadJson<nlohmann::json>(json);
    if (!read) throw std::runtime_error("the text is " + read.problem);
    const nlohmann::json& root = *read.value;
    for (const auto& m : root.at("milestones")) {
      CloudArea area;
      area.milestone = m.at("milestone").get<int>();
      area.group = ReadRect(m.at("group"));
      if (m.contains("further_group") && !m.at("further_group").is_null())
        area.furtherGroup = ReadRect(m.at("further_group"));
      if (area.milestone < 1 || area.milestone > kMilestones)
        throw std::runtime_error("milestone " + std::to_string(area.milestone) + " is not between 1 and 6");
      layout.areas.push_back(area);
    }
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return {};
  }
  return layout;
}

CloudLayout CloudLayout::Load(const std::string& path) {
  std::ifstream in(path);
  std::string error = "cannot open the file";
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    CloudLayout layout = Parse(text.str(), &error);
    if (!layout.areas.empty()) return layout;
  }
  log::Error("Cloud layout \"" + path + "\" not read (" + error + "); using the built-in areas");
  return Default();
}

CloudLayout CloudLayout::Default() {
  CloudLayout layout;
  for (int k = 1; k <= 4; ++k) {
    const int row = 3 + k;
    layout.areas.push_back({k, {3, 6, row, row}, CellRect{0, 2, row, row}});
  }
  layout.areas.push_back({5, {0, 3, 8, 8}, std::nullopt});
  layout.areas.push_back({6, {4, 6, 8, 8}, std::nullopt});
  return layout;
}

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

ui::Node* CloudSystem::MakeGroup(ui::Node& plane, const std::string& name, const CellRect& rect, int seed) {
  auto* group = plane.AddChild<ui::Node>(name);
  group->SetSize({0, 0});
  const Vec2 low = board::CellCentre(rect.minX, rect.minY);
  const Vec2 high = board::CellCentre(rect.maxX, rect.maxY);
  const Vec2 centre = (low + high) * 0.5f;
  const Vec2 span{high.x - low.x + board::kCellSize, high.y - low.y + board::kCellSize};
  // A soft veil keeps the items below out of sight and out of reach; puffs of cloud sit on it.
  auto* veil = group->AddChild<ui::Image>("Veil");
  // Neighbouring veils overlap a little so a row of clouds reads as one bank.
  veil->Place(ui::Anchor::Center, board::PlaneToNode(centre), span + Vec2{16, 8});
  veil->SetColor(board::look::CloudVeil).SetGradient(board::look::CloudVeilBottom).SetCornerRadius(40);
  veil->SetRaycastTarget(true);
  int n = seed;
  for (int y = rect.minY; y <= rect.maxY; ++y) {
    for (int x = rect.minX; x <= rect.maxX; ++x, ++n) {
      auto* puff = group->AddChild<ui::Image>("Cloud_" + std::to_string(x) + "_" + std::to_string(y));
      const float wobble = static_cast<float>((n * 37) % 21 - 10);
      puff->Place(ui::Anchor::Center, board::PlaneToNode(board::CellCentre(x, y) + Vec2{wobble, 10 + wobble / 2}),
                  {210, 131});
      puff->SetSprite("ui/cloud_" + std::to_string(n % 3 + 1)).SetPreserveAspect(true);
    }
  }
  return group;
}

void CloudSystem::Build(ui::Node& plane, const CloudLayout& layout) {
  for (int k = 1; k <= CloudLayout::kMilestones; ++k) {
    const CloudArea* area = layout.Find(k);
    if (k <= CloudLayout::kFurtherGroups) {
      if (area && area->furtherGroup) {
        _furtherRects[k - 1] = area->furtherGroup;
        milestoneLeftClouds[k - 1] = MakeGroup(plane, "FurtherClouds" + std::to_string(k), *area->furtherGroup, k * 5);
      } else {
        milestoneLeftClouds[k - 1] = plane.AddChild<ui::Node>("FurtherClouds" + std::to_string(k));
      }
    }
    const CellRect rect = area ? area->group : CellRect{};
    ui::Node* group = area ? MakeGroup(plane, "Clouds" + std::to_string(k), rect, k * 3)
                           : plane.AddChild<ui::Node>("Clouds" + std::to_string(k));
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
}

}  // namespace plumbelle
