// The settings record: the item catalogue and the remote tuning tables, with the lookups the rules use.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/catalog_item.h"
#include "core/cloud_layout.h"
#include "core/element_info.h"
#include "core/settings_tables.h"
#include "engine/random/random.h"

namespace plumbelle {

// What the merge engine sees of the settings.
class ISettings {
 public:
  virtual ~ISettings() = default;
  // The first entry with that id (exact), or null.
  virtual ElementInfoPtr FindElementWithId(std::string_view elementId) const = 0;
  // The first entry of that family whose level is `level`, or null.
  virtual ElementInfoPtr FindInfoWithKeyLevel(ElementKey key, int level) const = 0;
  // Whether a merge up to `itemLevel` also places a bubble copy (a level with no row always does).
  virtual bool CheckBubbleSpawningProbability(int itemLevel) = 0;
};

class GameSettings : public ISettings {
 public:
  // Bubble chances are drawn from `random`; without one the record keeps its own randomly seeded generator.
  explicit GameSettings(Random* random = nullptr);

  std::vector<AudioSettings> AudioSettingses;
  std::vector<ElementInfoPtr> elementInfos;
  plumbelle::LevelProgressInfoList LevelProgressInfoList;
  plumbelle::InitTableInfo InitTableInfo;
  plumbelle::LevelMilestones LevelMilestones;
  plumbelle::MysteryBoxLevels MysteryBoxLevels;
  std::vector<ProductInfo> ProductInfos;
  BubbleProbabilityList BubbleProbabilities;
  CloudLayout Clouds = CloudLayout::Default();
  plumbelle::LegalPages LegalPages;

  ElementInfoPtr FindElementWithId(std::string_view elementId) const override;
  ElementInfoPtr FindInfoWithKeyLevel(ElementKey key, int level) const override;
  bool CheckBubbleSpawningProbability(int itemLevel) override;

  // The first entry whose custom data links a table of exactly that name, or null.
  ElementInfoPtr FindElementInfoWithLinkedTable(std::string_view tableKey) const;
  std::optional<LevelProgressInfo> FindLevelProgressInfo(int level) const;
  std::optional<MysteryBoxLevel> FindMysteryBoxLevel(int level) const;
  // The entries the "level_reward" item grants for reaching `level`, in table order; null when there is no
  // such item or it has no table for that level.
  std::optional<std::vector<ElementInfoPtr>> FindRewardForLevel(int level) const;

  // Replaces the catalogue with one entry per catalogue item, in catalogue order.
  void SetCatalog(const std::vector<CatalogItem>& catalog);

  // Each reader replaces its table; a text that cannot be read is logged and leaves the table empty.
  void ParseInitTable(std::string_view initTableJson);  // needs the catalogue: resolves every item_id
  void ParseLevelProgress(std::string_view levelProgressJson);
  void ParseLevelMilestones(std::string_view levelMilestones);
  void ParseMysteryBoxLevels(std::string_view mysteryBoxLevels);
  void ParseShopElements(std::string_view shopItems);
  void ParseBubbleProbalities(std::string_view probabilities);
  // Except the cloud layout: one that cannot be read is logged and the game's own layout stays.
  void ParseCloudLayout(std::string_view clouds);
  void ParseLegalPages(std::string_view pages);

  void SetRandom(Random& random) { _random = &random; }

 private:
  std::unique_ptr<Random> _ownRandom;
  Random* _random;
};

// The catalogue entry of one catalogue item; `catalog` is the whole download (it gives the family's size).
ElementInfo MakeElementInfo(const CatalogItem& item, const std::vector<CatalogItem>& catalog);

}  // namespace plumbelle
