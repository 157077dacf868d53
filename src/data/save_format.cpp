// Writing and reading the saved board and extra data.
#include "data/save_format.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace plumbelle::save_format {
namespace {

// Thrown by the field readers below and turned into a problem text by the record readers.
struct BadField : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const Json* Find(const Json& j, const char* key) {
  const auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

std::int32_t ToInt32(const Json& v, const std::string& what) {
  if (!v.is_number_integer()) throw BadField(what + " is not a whole number");
  const bool fits = v.is_number_unsigned()
                        ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                        : v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                              v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
  if (!fits) throw BadField(what + " is out of range");
  return static_cast<std::int32_t>(v.get<std::int64_t>());
}

// Each reader leaves the field as it is when the key is absent or null.
void ReadInt(const Json& j, const char* key, std::int32_t& field) {
  if (const Json* v = Find(j, key)) field = ToInt32(*v, std::string("\"") + key + "\"");
}

void ReadBool(const Json& j, const char* key, bool& field) {
  const Json* v = Find(j, key);
  if (!v) return;
  if (!v->is_boolean()) throw BadField(std::string("\"") + key + "\" is not true or false");
  field = v->get<bool>();
}

void ReadText(const Json& j, const char* key, std::string& field) {
  const Json* v = Find(j, key);
  if (!v) return;
  if (!v->is_string()) throw BadField(std::string("\"") + key + "\" is not a text");
  const auto& text = v->get_ref<const std::string&>();
  // Ids and table names are short; a huge one would make every later save too large to be written.
  if (text.size() > kMaxSavedTextBytes) {
    throw BadField(std::string("\"") + key + "\" is longer than " + std::to_string(kMaxSavedTextBytes) + " bytes");
  }
  field = text;
}

// Fields without which an item cannot be placed or named: leaving them to defaults would move or change it.
void RequireFields(const Json& j, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (!Find(j, key)) throw BadField(std::string("\"") + key + "\" is missing");
  }
}

template <typename Enum>
void ReadEnum(const Json& j, const char* key, Enum& field, std::int32_t count) {
  std::int32_t value = static_cast<std::int32_t>(field);
  ReadInt(j, key, value);
  if (value < 0 || value >= count) throw BadField(std::string("\"") + key + "\" names no known value");
  field = static_cast<Enum>(value);
}

void RequireObject(const Json& j, const char* what) {
  if (!j.is_object()) throw BadField(std::string(what) + " is not an object");
}

const Json* FindArray(const Json& j, const char* key) {
  const Json* v = Find(j, key);
  if (v && !v->is_array()) throw BadField(std::string("\"") + key + "\" is not a list");
  return v;
}

constexpr const char* kDefaultableElementFields[] = {
    "maxLevel",     "isSource",         "isConsumable",  "parentX",          "parentY",
    "elementSpawnedCount", "spawns_to_cooldown", "availableTaps", "spawnSourceType", "mystery_data",
    "crateLinkedTable",    "cooldown",           "gems_to_speedupt", "unlockingStartTime", "bubbleStartTime",
    "isCoolingDown",       "isBubble"};

bool IsDefault(const MysteryData& m) {
  return m.linkedTable.empty() && m.level == 0 && m.cooldown == 0 && m.gems_to_speedupt == 0 &&
         m.unlockingStartTime == 0 && !m.isLocked && !m.isUnlocking;
}

std::shared_ptr<MysteryData> ReadMysteryData(const Json& j) {
  RequireObject(j, "\"mystery_data\"");
  auto mystery = std::make_shared<MysteryData>();
  ReadText(j, "linkedTable", mystery->linkedTable);
  ReadInt(j, "level", mystery->level);
  ReadInt(j, "cooldown", mystery->cooldown);
  ReadInt(j, "gems_to_speedupt", mystery->gems_to_speedupt);
  ReadInt(j, "unlockingStartTime", mystery->unlockingStartTime);
  ReadBool(j, "isLocked", mystery->isLocked);
  ReadBool(j, "isUnlocking", mystery->isUnlocking);
  return IsDefault(*mystery) ? nullptr : mystery;
}

AvailableElement ReadAvailableElement(const Json& j) {
  RequireObject(j, "a queued item");
  AvailableElement element;
  ReadInt(j, "onPlayerLevelReceived", element.onPlayerLevelReceived);
  ReadText(j, "itemId", element.itemId);
  ReadText(j, "crateLinkedTable", element.crateLinkedTable);
  return element;
}

}  // namespace

Json WriteMysteryData(const MysteryData* mystery) {
  static const MysteryData defaults;
  const MysteryData& m = mystery ? *mystery : defaults;
  return Json{{"linkedTable", m.linkedTable},
              {"level", m.level},
              {"cooldown", m.cooldown},
              {"gems_to_speedupt", m.gems_to_speedupt},
              {"unlockingStartTime", m.unlockingStartTime},
              {"isLocked", m.isLocked},
              {"isUnlocking", m.isUnlocking}};
}

Json WriteElement(const ElementData& e) {
  return Json{{"key", static_cast<std::int32_t>(e.key)},
              {"status", static_cast<std::int32_t>(e.status)},
              {"xIndex", e.xIndex},
              {"yIndex", e.yIndex},
              {"level", e.level},
              {"maxLevel", e.maxLevel},
              {"isSource", e.isSource},
              {"isConsumable", e.isConsumable},
              {"boardId", e.boardId},
              {"parentX", e.parentX},
              {"parentY", e.parentY},
              {"elementSpawnedCount", e.elementSpawnedCount},
              {"spawns_to_cooldown", e.spawns_to_cooldown},
              {"availableTaps", e.availableTaps},
              {"spawnSourceType", static_cast<std::int32_t>(e.spawnSourceType)},
              {"mystery_data", WriteMysteryData(e.mystery_data.get())},
              {"crateLinkedTable", e.crateLinkedTable},
              {"cooldown", e.cooldown},
              {"gems_to_speedupt", e.gems_to_speedupt},
              {"unlockingStartTime", e.unlockingStartTime},
              {"bubbleStartTime", e.bubbleStartTime},
              {"isCoolingDown", e.isCoolingDown},
              {"isBubble", e.isBubble}};
}

Json WriteBoard(const GameBoardState& board) {
  Json elements = Json::array();
  for (const ElementPtr& element : board.elements) {
    if (element) elements.push_back(WriteElement(*element));
  }
  return Json{{"elements", std::move(elements)}};
}

Json WriteAvailableElement(const AvailableElement& element) {
  return Json{{"onPlayerLevelReceived", element.onPlayerLevelReceived},
              {"itemId", element.itemId},
              {"crateLinkedTable", element.crateLinkedTable}};
}

Json WriteExtraData(const PlayerExtraData& extraData) {
  Json pool = Json::array();
  if (extraData.availableElementsPool) {
    for (const AvailableElement& element : *extraData.availableElementsPool) {
      pool.push_back(WriteAvailableElement(element));
    }
  }
  return Json{{"availableElementsPool", std::move(pool)},
              {"unlockedElementsList", extraData.unlockedElementsList.value_or(std::vector<std::string>{})},
              {"unlockedLevelMilestones", extraData.unlockedLevelMilestones}};
}

ElementPtr ReadElement(const Json& j, std::string& problem) {
  try {
    RequireObject(j, "the item");
    // The rest have sound defaults; the item stays, but the entry counts as damaged so its text is kept.
    std::string defaulted;
    for (const char* key : kDefaultableElementFields) {
      if (!Find(j, key)) defaulted += (defaulted.empty() ? "" : ", ") + std::string(key);
    }
    if (!defaulted.empty()) problem = "missing " + defaulted + " (read as defaults)";
    auto e = std::make_shared<ElementData>();
    ReadEnum(j, "key", e->key, static_cast<std::int32_t>(kElementKeyNames.size()));
    ReadEnum(j, "status", e->status, static_cast<std::int32_t>(kElementStatusNames.size()));
    ReadInt(j, "xIndex", e->xIndex);
    ReadInt(j, "yIndex", e->yIndex);
    ReadInt(j, "level", e->level);
    ReadInt(j, "maxLevel", e->maxLevel);
    ReadBool(j, "isSource", e->isSource);
    ReadBool(j, "isConsumable", e->isConsumable);
    ReadInt(j, "boardId", e->boardId);
    ReadInt(j, "parentX", e->parentX);
    ReadInt(j, "parentY", e->parentY);
    ReadInt(j, "elementSpawnedCount", e->elementSpawnedCount);
    ReadInt(j, "spawns_to_cooldown", e->spawns_to_cooldown);
    ReadInt(j, "availableTaps", e->availableTaps);
    ReadEnum(j, "spawnSourceType", e->spawnSourceType, 3);
    if (const Json* mystery = Find(j, "mystery_data")) e->mystery_data = ReadMysteryData(*mystery);
    ReadText(j, "crateLinkedTable", e->crateLinkedTable);
    ReadInt(j, "cooldown", e->cooldown);
    ReadInt(j, "gems_to_speedupt", e->gems_to_speedupt);
    ReadInt(j, "unlockingStartTime", e->unlockingStartTime);
    ReadInt(j, "bubbleStartTime", e->bubbleStartTime);
    ReadBool(j, "isCoolingDown", e->isCoolingDown);
    ReadBool(j, "isBubble", e->isBubble);
    if (e->xIndex < 0 || e->xIndex >= GameBoardState::kColumns || e->yIndex < 0 ||
        e->yIndex >= GameBoardState::kRows) {
      throw BadField("its cell (" + std::to_string(e->xIndex) + ", " + std::to_string(e->yIndex) +
                     ") is outside the board");
    }
    RequireFields(j, {"key", "status", "xIndex", "yIndex", "level", "boardId"});
    return e;
  } catch (const BadField& bad) {
    problem = bad.what();
    return nullptr;
  }
}

GameBoardState ReadBoard(const Json& j, std::vector<std::string>& problems) {
  GameBoardState board;
  try {
    RequireObject(j, "the board");
    const Json* elements = FindArray(j, "elements");
    if (!elements) return board;
    for (std::size_t i = 0; i < elements->size(); ++i) {
      std::string problem;
      if (ElementPtr element = ReadElement((*elements)[i], problem)) {
        board.elements.push_back(std::move(element));
        if (!problem.empty()) problems.push_back("item " + std::to_string(i) + ": " + problem);
      } else {
        problems.push_back("item " + std::to_string(i) + " left out: " + problem);
      }
    }
  } catch (const BadField& bad) {
    problems.push_back(bad.what());
  }
  return board;
}

PlayerExtraData ReadExtraData(const Json& j, std::vector<std::string>& problems) {
  PlayerExtraData extraData;
  try {
    RequireObject(j, "the extra data");
  } catch (const BadField& bad) {
    problems.push_back(bad.what());
    return extraData;
  }
  // Each list on its own, so that one damaged list does not take the others with it.
  try {
    if (const Json* pool = FindArray(j, "availableElementsPool")) {
      auto& list = extraData.availableElementsPool.emplace();
      for (std::size_t i = 0; i < pool->size(); ++i) {
        try {
          list.push_back(ReadAvailableElement((*pool)[i]));
        } catch (const BadField& bad) {
          problems.push_back("queued item " + std::to_string(i) + " left out: " + bad.what());
        }
      }
    }
  } catch (const BadField& bad) {
    problems.push_back(bad.what());
  }
  try {
    if (const Json* ids = FindArray(j, "unlockedElementsList")) {
      auto& list = extraData.unlockedElementsList.emplace();
      for (const Json& id : *ids) {
        if (id.is_string() && id.get_ref<const std::string&>().size() <= kMaxSavedTextBytes) {
          list.push_back(id.get<std::string>());
        } else {
          problems.push_back("a seen item id that is not a short text was left out");
        }
      }
    }
  } catch (const BadField& bad) {
    problems.push_back(bad.what());
  }
  try {
    if (const Json* levels = FindArray(j, "unlockedLevelMilestones")) {
      for (std::size_t i = 0; i < levels->size(); ++i) {
        try {
          extraData.unlockedLevelMilestones.push_back(ToInt32((*levels)[i], "milestone " + std::to_string(i)));
        } catch (const BadField& bad) {
          problems.push_back(std::string(bad.what()) + "; left out");
        }
      }
    }
  } catch (const BadField& bad) {
    problems.push_back(bad.what());
  }
  return extraData;
}

}  // namespace plumbelle::save_format
