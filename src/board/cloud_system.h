// Clouds over the board and the level milestones that open them. Six milestone groups (each with its icon)
// and four further groups that leave with milestones 1 to 4 cover areas of the board; cells under a closed
// cloud are out of play. The areas come from the content's cloud layout (content/clouds.json).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_services.h"
#include "core/settings_tables.h"
#include "engine/rx/disposable.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"

namespace plumbelle {

// A rectangle of board cells, bounds included.
struct CellRect {
  int minX = 0;
  int maxX = -1;
  int minY = 0;
  int maxY = -1;
  bool Contains(int x, int y) const { return minX <= x && x <= maxX && minY <= y && y <= maxY; }
  // Within the 7 x 9 board and not turned inside out.
  bool IsOnBoard() const;
  bool operator==(const CellRect&) const = default;
};

struct CloudArea {
  int milestone = 0;                     // 1 to 6
  CellRect group;                        // the milestone's own clouds, where its icon sits
  std::optional<CellRect> furtherGroup;  // more clouds that leave with it (milestones 1 to 4)
};

struct CloudLayout {
  static constexpr int kMilestones = 6;
  static constexpr int kFurtherGroups = 4;
  std::vector<CloudArea> areas;  // by milestone, 1 first

  const CloudArea* Find(int milestone) const;
  // Reads {"milestones": [{"milestone", "group": {minX, maxX, minY, maxY}, "further_group": {...}}]}. A text
  // that cannot be read, or with a rectangle off the board, gives no areas and an error text.
  static CloudLayout Parse(std::string_view json, std::string* error = nullptr);
  // The file's layout; when it cannot be read the error is logged and the game's own layout is used.
  static CloudLayout Load(const std::string& path);
  // Rows 4 to 7 open by pairs of groups, the top row in two halves.
  static CloudLayout Default();
};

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
  ui::Node* MakeGroup(ui::Node& plane, const std::string& name, const CellRect& rect, int seed);

  IBoardPlayerData* _playerData = nullptr;
  std::array<std::optional<CellRect>, CloudLayout::kFurtherGroups> _furtherRects{};
  bool _configuredOnce = false;
  rx::CompositeDisposable _subscriptions;
};

}  // namespace plumbelle
