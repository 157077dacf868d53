// Clouds over the board and the level milestones that open them. Six milestone groups (each with its icon)
// and four further groups that leave with milestones 1 to 4 cover areas of the board; cells under a closed
// cloud are out of play. The areas come from the settings' cloud layout (title data "clouds").
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_services.h"
#include "core/cloud_layout.h"
#include "core/settings_tables.h"
#include "engine/rx/disposable.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"

namespace plumbelle {

class CloudMilestoneIcon final : public ui::Image, public ui::PointerHandler {
 public:
  explicit CloudMilestoneIcon(std::string name = "Milestone");

  void Construct(IBoardPlayerData& playerData);
  // The icon's parent group is active and the cell lies in the rectangle.
  bool CheckPosOnCloud(int x, int y) const;
  void SetLevel(int level);
  void SetUnlocked();
  void SetQuestionMark();
  int Level() const { return _level; }
  bool IsPulsing() const { return _pulse != nullptr; }

  void OnPointerClick(const ui::PointerEvent&) override;

  ui::Text* levelText = nullptr;
  ui::Image* lockIcon = nullptr;
  bool isReadyToUnlock = false;
  int minX = 0, maxX = -1, minY = 0, maxY = -1;

 private:
  IBoardPlayerData* _playerData = nullptr;
  int _level = 0;
  tween::TweenPtr _pulse;
};

// The look of one cloud group: a soft bank over its cells. A tap on it says at which level it opens (or that
// its badge opens it now); when its area opens it dissolves.
class CloudBank final : public ui::Node, public ui::PointerHandler {
 public:
  static constexpr double kDissolveSeconds = 0.6;
  static constexpr double kHintSeconds = 1.6;
  static constexpr int kHintSortingOrder = 60;  // above every bank, below a dragged item

  // `rect`: the cells it covers; `topEdge`: no bank lies above it, so puffs crown its top too.
  CloudBank(const CellRect& rect, int seed, bool topEdge);
  void SetHint(std::function<std::string()> hint) { _hint = std::move(hint); }
  // Fades out and grows a little, then removes itself: the bank has already left its group.
  void Dissolve();
  bool IsDissolving() const { return _dissolving; }
  const ui::Text& HintText() const { return *_hintText; }
  void OnPointerClick(const ui::PointerEvent&) override;

 private:
  std::function<std::string()> _hint;
  ui::Image* _hintPlate = nullptr;
  ui::Text* _hintText = nullptr;
  tween::TweenPtr _hintTween;
  bool _dissolving = false;
};

class CloudSystem final : public ui::Component {
 public:
  // Builds the cloud groups under `plane` (the board's item plane) from the layout.
  void Build(ui::Node& plane, const CloudLayout& layout);
  void Construct(IBoardPlayerData& playerData);

  bool CheckItemPositionBehindOnCloud(int x, int y) const;
  void ConfigureClouds(int playerLevel);

  std::array<ui::Node*, CloudLayout::kMilestones> milestoneClouds{};
  std::array<ui::Node*, CloudLayout::kFurtherGroups> milestoneLeftClouds{};
  std::array<CloudMilestoneIcon*, CloudLayout::kMilestones> icons{};
  LevelMilestones _levelMilestones;

 protected:
  void OnDestroy() override { _subscriptions.Dispose(); }

 private:
  void OnDataReady();
  int Milestone(int k) const;  // M[k], k from 1
  bool IsOpen(int k) const;
  // How a group's bank is drawn: its cells (a milestone's group may take in the further group beside it, so a
  // row that opens at once is one bank), its seed, whether it crowns the board's top, what a tap on it says.
  struct BankLook {
    CellRect rect;
    int seed = 0;
    bool topEdge = false;
    std::function<std::string()> hint;
  };
  ui::Node* MakeGroup(ui::Node& plane, const std::string& name, std::optional<BankLook> look);
  void AddBank(ui::Node& group, const BankLook& look);
  // Groups that were shown before a configure and are gone after it: their banks dissolve.
  void DissolveOpened(const std::vector<ui::Node*>& shownBefore);
  std::string HintFor(int k) const;

  IBoardPlayerData* _playerData = nullptr;
  std::array<std::optional<CellRect>, CloudLayout::kFurtherGroups> _furtherRects{};
  bool _configuredOnce = false;
  ui::Node* _plane = nullptr;
  bool _configuredClouds = false;
  std::map<const ui::Node*, BankLook> _bankLooks;
  rx::CompositeDisposable _subscriptions;
};

}  // namespace plumbelle
