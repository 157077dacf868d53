// Writing and reading the saved board and extra data.
#include "data/save_format.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <limits>
#include <optional>
#include <stdexcept>
#include <tuple>

namespace plumbelle::save_format {
namespace {

// Thrown by the field readers below and turned into a problem text by the record readers.
struct BadField : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Treats an absent key and a null value alike. The pointer leads into `j`, so it is good only
// while `j` lives unchanged.
const Json* Find(const Json& j, const char* key) {
  const auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

// Takes integers only: 3.0 is refused like a text. Unsigned numbers are compared as unsigned,
// because 18446744073709551615 read as a signed 64-bit value would turn into -1 and pass the range
// test.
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
    // Thrown before the assignment, so the field never takes a text that is too long.
    throw BadField(std::string("\"") + key + "\" is longer than " + std::to_string(kMaxSavedTextBytes) + " bytes");
  }
  field = text;
}

template <typename Enum>
void ReadEnum(const Json& j, const char* key, Enum& field, std::int32_t count) {
  // Starting from the field's present value lets an absent key pass the range check and keep its
  // default. The check expects the enum's values to run from 0 to count - 1 without gaps.
  std::int32_t value = static_cast<std::int32_t>(field);
  ReadInt(j, key, value);
  if (value < 0 || value >= count) throw BadField(std::string("\"") + key + "\" names no known value");
  field = static_cast<Enum>(value);
}

// Needed before fields are looked up: a lookup in a list or a number finds nothing, so such an
// entry would otherwise pass as a record full of defaults.
void RequireObject(const Json& j, const char* what) {
  if (!j.is_object()) throw BadField(std::string(what) + " is not an object");
}

// A missing list is no error and gives null; a value of another type under the key is one, and
// throws.
const Json* FindArray(const Json& j, const char* key) {
  const Json* v = Find(j, key);
  if (v && !v->is_array()) throw BadField(std::string("\"") + key + "\" is not a list");
  return v;
}

}  // namespace

namespace {

// Appends compact JSON text straight from the records, exactly as the JSON library's dump() writes it (the
// tests hold the two side by side): a save builds no tree of nodes on the way.
class TextWriter {
 public:
  // Writing goes on after whatever `out` already holds. While the writer lives, `out` is longer
  // than the real text, whose length is `_size`; the destructor cuts the spare end off, so read
  // `out` only afterwards.
  explicit TextWriter(std::string& out) : _out(out), _size(out.size()) {}
  ~TextWriter() { _out.resize(_size); }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  TextWriter& Open(char bracket) {
    Separate();
    Put(bracket);
    // The first entry inside the bracket takes no comma. Close sets the flag back, so that
    // whatever follows the closed list or object is separated from it again.
    _first = true;
    return *this;
  }
  TextWriter& Close(char bracket) {
    Put(bracket);
    _first = false;
    return *this;
  }
  TextWriter& Key(std::string_view key) {
    // Our own field names: nothing to escape.
    char* p = Room(key.size() + 4);
    if (!_first) *p++ = ',';
    *p++ = '"';
    std::memcpy(p, key.data(), key.size());
    p += key.size();
    *p++ = '"';
    *p++ = ':';
    _size = static_cast<std::size_t>(p - _out.data());
    _first = true;  // the value follows without a comma
    return *this;
  }
  TextWriter& Int(std::int64_t value) {
    Separate();
    // The longest 64-bit number, -9223372036854775808, has 20 characters, so to_chars cannot run
    // out of room in 24.
    char* p = Room(24);
    _size = static_cast<std::size_t>(std::to_chars(p, p + 24, value).ptr - _out.data());
    return *this;
  }
  TextWriter& Bool(bool value) {
    Separate();
    Append(value ? std::string_view("true") : std::string_view("false"));
    return *this;
  }
  TextWriter& Text(std::string_view text) {
    Separate();
    // Beyond ASCII the library checks the UTF-8 as it writes; leave those rare texts to it.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      // dump() brings its own quotes, so none are added here. It throws on invalid UTF-8, and that
      // exception passes on to whoever asked for the text.
      Append(Json(std::string(text)).dump());
      return *this;
    }
    Put('"');
    // Most of the cost is saved by copying a text that needs no escapes in one piece; otherwise it
    // goes character by character through Escaped.
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
      return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
    if (plain) {
      Append(text);
    } else {
      for (const char c : text) Escaped(c);
    }
    Put('"');
    return *this;
  }
  // "key":[…], `each` writing every entry in order.
  template <typename Items, typename Each>
  TextWriter& ListField(std::string_view key, const Items& items, Each&& each) {
    // `each` writes one value per item or nothing at all. Commas are put in front of values, so a
    // skipped item leaves no stray comma behind.
    Key(key).Open('[');
    for (const auto& item : items) each(item);
    return Close(']');
  }
  template <typename Value>
  TextWriter& Field(std::string_view key, const Value& value) {
    Key(key);
    // The test for bool has to come before the one for integers, since bool is an integral type
    // too and would otherwise be written as 1 or 0. Enums are stored by their number, so
    // renumbering one changes what existing saves mean.
    if constexpr (std::is_same_v<Value, bool>)
      Bool(value);
    else if constexpr (std::is_enum_v<Value>)
      Int(static_cast<std::int32_t>(value));
    else if constexpr (std::is_integral_v<Value>)
      Int(value);
    else
      Text(value);
    return *this;
  }

 private:
  // Space for `bytes` more at the end; the text is cut to its length when the writer is done.
  char* Room(std::size_t bytes) {
    // Grows to at least double the size, so that many small appends cause few reallocations. A
    // reallocation moves the text: a pointer from Room is good only until the next call of Room.
    if (_size + bytes > _out.size()) _out.resize(std::max(_out.size() * 2, _size + bytes + 256));
    return _out.data() + _size;
  }
  void Put(char c) {
    *Room(1) = c;
    ++_size;
  }
  void Append(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    _size += text.size();
  }
  void Separate() {
    // Runs before every value and opening bracket. After Key the flag is set, so the value follows
    // its colon directly; after any other value a comma is due.
    if (!_first) Put(',');
    _first = false;
  }
  void Escaped(char c) {
    switch (c) {
      case '"': Append("\\\""); return;
      case '\\': Append("\\\\"); return;
      case '\b': Append("\\b"); return;
      case '\f': Append("\\f"); return;
      case '\n': Append("\\n"); return;
      case '\r': Append("\\r"); return;
      case '\t': Append("\\t"); return;
      default: break;
    }
    if (static_cast<unsigned char>(c) >= 0x20) {
      Put(c);
      return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    const char code[6] = {'\\', 'u', '0', '0', kHex[(c >> 4) & 0xF], kHex[c & 0xF]};
    Append({code, 6});
  }

  std::string& _out;
  std::size_t _size;
  bool _first = true;
};

// ---- The saved records' fields: one table each, read and written in this order ---------------------------

template <typename Record, typename Value>
struct SavedField {
  const char* key;
  // The pointer to member lets one table entry serve both directions: the reader assigns through
  // it and the writer reads through it.
  Value Record::*member;
  bool required = false;  // without it the record cannot be placed or named: it is not read at all
};

// Deduces the record and value types from the member pointer, so the tables need not spell them
// out.
template <typename Record, typename Value>
constexpr SavedField<Record, Value> Saved(const char* key, Value Record::*member, bool required = false) {
  return {key, member, required};
}

constexpr bool kRequired = true;

// The key texts are the saved format. Changing one, odd spellings included, makes existing saves
// read as if that field were missing.
constexpr auto kMysteryFields = std::make_tuple(
    Saved("linkedTable", &MysteryData::linkedTable), Saved("level", &MysteryData::level),
    Saved("cooldown", &MysteryData::cooldown), Saved("gems_to_speedupt", &MysteryData::gemsToSpeedUp),
    Saved("unlockingStartTime", &MysteryData::unlockingStartTime), Saved("isLocked", &MysteryData::isLocked),
    Saved("isUnlocking", &MysteryData::isUnlocking));

// A field that is not marked required still counts as missing when an item lacks it: ReadElement
// then keeps the item but reports it. Adding a field here therefore makes items from earlier saves
// show up as problems.
constexpr auto kElementFields = std::make_tuple(
    Saved("key", &ElementData::key, kRequired), Saved("status", &ElementData::status, kRequired),
    Saved("xIndex", &ElementData::xIndex, kRequired), Saved("yIndex", &ElementData::yIndex, kRequired),
    Saved("level", &ElementData::level, kRequired), Saved("maxLevel", &ElementData::maxLevel),
    Saved("isSource", &ElementData::isSource), Saved("isConsumable", &ElementData::isConsumable),
    Saved("boardId", &ElementData::boardId, kRequired), Saved("parentX", &ElementData::parentX),
    Saved("parentY", &ElementData::parentY), Saved("elementSpawnedCount", &ElementData::elementSpawnedCount),
    Saved("spawns_to_cooldown", &ElementData::spawnsToCooldown), Saved("availableTaps", &ElementData::availableTaps),
    Saved("spawnSourceType", &ElementData::spawnSourceType), Saved("mystery_data", &ElementData::mysteryData),
    Saved("crateLinkedTable", &ElementData::crateLinkedTable), Saved("cooldown", &ElementData::cooldown),
    Saved("gems_to_speedupt", &ElementData::gemsToSpeedUp),
    Saved("unlockingStartTime", &ElementData::unlockingStartTime),
    Saved("bubbleStartTime", &ElementData::bubbleStartTime), Saved("isCoolingDown", &ElementData::isCoolingDown),
    Saved("isBubble", &ElementData::isBubble));

constexpr auto kAvailableElementFields = std::make_tuple(
    Saved("onPlayerLevelReceived", &AvailableElement::onPlayerLevelReceived),
    Saved("itemId", &AvailableElement::itemId), Saved("crateLinkedTable", &AvailableElement::crateLinkedTable));

template <typename Fields, typename Each>
void ForEachField(const Fields& fields, Each&& each) {
  // The comma fold visits the fields from left to right, which gives the written text its fixed
  // order. `each` is instantiated anew for each field type, so it can branch on the type at
  // compile time.
  std::apply([&](const auto&... field) { (each(field), ...); }, fields);
}

template <typename Enum>
constexpr std::int32_t EnumCount() {
  // The name tables set the limit: an enum value beyond the table's end is refused on reading, so
  // a new value needs its name there. Another enum type would fall through to 3 unless it gets a
  // branch of its own.
  if constexpr (std::is_same_v<Enum, ElementKey>) return static_cast<std::int32_t>(kElementKeyNames.size());
  else if constexpr (std::is_same_v<Enum, ElementStatus>) return static_cast<std::int32_t>(kElementStatusNames.size());
  else return 3;  // SpawnSourceType
}

// Declared ahead because ReadValue calls it for the nested record, while its own body goes back
// through ReadFields to ReadValue.
std::shared_ptr<MysteryData> ReadMysteryData(const Json& j);

template <typename Value>
void ReadValue(const Json& j, const char* key, Value& field) {
  // The field's C++ type picks the reader. What is left after bool, enum, 32-bit integer and text
  // is taken for the mystery-box pointer, so a field of a new type needs a branch before the last
  // one.
  if constexpr (std::is_same_v<Value, bool>) {
    ReadBool(j, key, field);
  } else if constexpr (std::is_enum_v<Value>) {
    ReadEnum(j, key, field, EnumCount<Value>());
  } else if constexpr (std::is_same_v<Value, std::int32_t>) {
    ReadInt(j, key, field);
  } else if constexpr (std::is_same_v<Value, std::string>) {
    ReadText(j, key, field);
  } else {
    if (const Json* nested = Find(j, key)) field = ReadMysteryData(*nested);
  }
}

template <typename Record, typename Fields>
void ReadFields(const Json& j, Record& record, const Fields& fields) {
  // Fields keep the record's own defaults where the key is absent. The first bad value throws,
  // leaving later fields unread, so callers drop the half-filled record.
  ForEachField(fields, [&](const auto& field) { ReadValue(j, field.key, record.*field.member); });
}

// A mystery-box state holding only defaults is what is written for an item without one.
bool IsDefault(const MysteryData& m) {
  static const MysteryData defaults;
  bool same = true;
  // Compares the fields listed in the table only; a member without an entry there is neither saved
  // nor noticed here.
  ForEachField(kMysteryFields, [&](const auto& field) { same = same && m.*field.member == defaults.*field.member; });
  return same;
}

std::shared_ptr<MysteryData> ReadMysteryData(const Json& j) {
  RequireObject(j, "\"mystery_data\"");
  auto mystery = std::make_shared<MysteryData>();
  ReadFields(j, *mystery, kMysteryFields);
  // Undoes what AppendMysteryData does for a null pointer, so an item without a mystery box comes
  // back without one after a save and a load.
  return IsDefault(*mystery) ? nullptr : mystery;
}

AvailableElement ReadAvailableElement(const Json& j) {
  RequireObject(j, "a queued item");
  AvailableElement element;
  // Unlike in ReadElement, missing fields are not reported: a queued item just keeps its defaults
  // for them.
  ReadFields(j, element, kAvailableElementFields);
  return element;
}

void AppendMysteryData(TextWriter& w, const MysteryData* mystery);

template <typename Record, typename Fields>
void AppendFields(TextWriter& w, const Record& record, const Fields& fields) {
  w.Open('{');
  ForEachField(fields, [&](const auto& field) {
    const auto& value = record.*field.member;
    // The nested record has its own writer, since Field knows only bools, enums, integers and
    // texts.
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::shared_ptr<MysteryData>>) {
      w.Key(field.key);
      AppendMysteryData(w, value.get());
    } else {
      w.Field(field.key, value);
    }
  });
  w.Close('}');
}

void AppendMysteryData(TextWriter& w, const MysteryData* mystery) {
  static const MysteryData defaults;
  // A null pointer is still written as a full object. If the key were left out, ReadElement would
  // report each item without a mystery box as missing "mystery_data".
  AppendFields(w, mystery ? *mystery : defaults, kMysteryFields);
}

void AppendElement(TextWriter& w, const ElementData& e) { AppendFields(w, e, kElementFields); }

void AppendAvailableElement(TextWriter& w, const AvailableElement& element) {
  AppendFields(w, element, kAvailableElementFields);
}

template <typename Append>
std::string TextOf(std::size_t expectedBytes, Append&& append) {
  std::string out;
  out.reserve(expectedBytes);
  {
    // The inner block ends the writer before `out` is returned; its destructor is what trims the
    // spare bytes from the end.
    TextWriter w(out);
    append(w);
  }
  return out;
}

// A list that is not there yet is written empty.
template <typename List>
const List& OrEmpty(const std::optional<List>& list) {
  // One shared empty list is returned by reference, which avoids a copy. In the text an unset list
  // and an empty one look the same, and both are read back as a list that is present but empty.
  static const List empty;
  return list ? *list : empty;
}

// A board item takes about 560 bytes of text.
constexpr std::size_t kElementTextBytes = 600;

}  // namespace

std::string WriteBoardText(const GameBoardState& board) {
  // The size is only a first guess that saves reallocations: for 10 items 16 + 600 * 10 = 6016
  // bytes are reserved, and the writer grows the text if that is too little.
  return TextOf(16 + kElementTextBytes * board.elements.size(), [&](TextWriter& w) {
    w.Open('{')
        .ListField("elements", board.elements,
                   [&](const ElementPtr& element) {
                     // Null entries are skipped, so positions in the saved list can differ from
                     // those in `board.elements`.
                     if (element) AppendElement(w, *element);
                   })
        .Close('}');
  });
}

std::string WriteExtraDataText(const PlayerExtraData& extraData) {
  return TextOf(256, [&](TextWriter& w) {
    w.Open('{')
        .ListField("availableElementsPool", OrEmpty(extraData.availableElementsPool),
                   [&](const AvailableElement& element) { AppendAvailableElement(w, element); })
        .ListField("unlockedElementsList", OrEmpty(extraData.unlockedElementsList),
                   [&](const std::string& id) { w.Text(id); })
        .ListField("unlockedLevelMilestones", extraData.unlockedLevelMilestones,
                   [&](std::int32_t level) { w.Int(level); });
    // Written only when there is something in it; ReadExtraData takes the missing key as an empty
    // list and reports no problem.
    if (!extraData.creditedPurchases.empty()) {
      w.ListField("creditedPurchases", extraData.creditedPurchases, [&](const std::string& id) { w.Text(id); });
    }
    w.Close('}');
  });
}

Json WriteElement(const ElementData& element) {
  // Parsing the written text instead of building a tree by hand means the fields are laid out in
  // one place and the two forms cannot drift apart.
  return Json::parse(TextOf(kElementTextBytes, [&](TextWriter& w) { AppendElement(w, element); }));
}

Json WriteBoard(const GameBoardState& board) { return Json::parse(WriteBoardText(board)); }

Json WriteAvailableElement(const AvailableElement& element) {
  return Json::parse(TextOf(96, [&](TextWriter& w) { AppendAvailableElement(w, element); }));
}

// Has three outcomes: an item with `problem` untouched is sound, an item with a text in `problem`
// was completed with defaults, and null means it was refused for the reason given. `problem` must
// come in empty, as success does not clear it.
ElementPtr ReadElement(const Json& j, std::string& problem) {
  try {
    RequireObject(j, "the item");
    // The rest have sound defaults; the item stays, but the entry counts as damaged so its text is kept.
    std::string defaulted;
    ForEachField(kElementFields, [&](const auto& field) {
      // A null value counts as missing too. An item lacking maxLevel and isBubble gives "missing
      // maxLevel, isBubble (read as defaults)".
      if (!field.required && !Find(j, field.key)) defaulted += (defaulted.empty() ? "" : ", ") + std::string(field.key);
    });
    if (!defaulted.empty()) problem = "missing " + defaulted + " (read as defaults)";
    auto e = std::make_shared<ElementData>();
    ReadFields(j, *e, kElementFields);
    // Columns run from 0 to kColumns - 1 and rows from 0 to kRows - 1. An item elsewhere is
    // refused, not moved to a valid cell.
    if (e->xIndex < 0 || e->xIndex >= GameBoardState::kColumns || e->yIndex < 0 ||
        e->yIndex >= GameBoardState::kRows) {
      throw BadField("its cell (" + std::to_string(e->xIndex) + ", " + std::to_string(e->yIndex) +
                     ") is outside the board");
    }
    // ReadFields passes over absent keys in silence, so without this check an item lacking its key
    // or level would enter the board with a default in its place.
    ForEachField(kElementFields, [&](const auto& field) {
      if (field.required && !Find(j, field.key)) throw BadField(std::string("\"") + field.key + "\" is missing");
    });
    return e;
  } catch (const BadField& bad) {
    // Replaces any note about defaults written above, since the item is now left out altogether.
    problem = bad.what();
    return nullptr;
  }
}

GameBoardState ReadBoard(const Json& j, std::vector<std::string>& problems) {
  GameBoardState board;
  try {
    RequireObject(j, "the board");
    const Json* elements = FindArray(j, "elements");
    // A board without the list is read as an empty board, with no problem noted.
    if (!elements) return board;
    for (std::size_t i = 0; i < elements->size(); ++i) {
      std::string problem;
      // A refused item costs only itself. The number in the message is its place in the saved
      // list: if item 1 of three is refused, item 2 ends up at index 1 of the board's elements.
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
    // Without an object there is nothing to look up, so everything stays at its defaults.
    return extraData;
  }
  // Each list on its own, so that one damaged list does not take the others with it.
  try {
    if (const Json* pool = FindArray(j, "availableElementsPool")) {
      // The list is created before its entries are read, so a saved empty list stays distinct from
      // an absent key, which leaves the optional unset.
      auto& list = extraData.availableElementsPool.emplace();
      for (std::size_t i = 0; i < pool->size(); ++i) {
        // The inner try limits the loss to one entry; the outer one handles a value that is no
        // list at all.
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
        // These entries have no key for ReadText to look up, so its type and length rules are
        // applied here by hand. The type is tested first because get_ref throws on anything but a
        // string.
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
          // The position goes into the name, so a bad third entry reads "milestone 2 is out of
          // range; left out". Later entries are still read.
          extraData.unlockedLevelMilestones.push_back(ToInt32((*levels)[i], "milestone " + std::to_string(i)));
        } catch (const BadField& bad) {
          problems.push_back(std::string(bad.what()) + "; left out");
        }
      }
    }
  } catch (const BadField& bad) {
    problems.push_back(bad.what());
  }
  try {
    // These ids record which store purchases have been credited. An id left out here is no longer
    // known as credited, which is why each loss is reported while the remaining ids are kept.
    if (const Json* ids = FindArray(j, "creditedPurchases")) {
      for (const Json& id : *ids) {
        if (id.is_string() && id.get_ref<const std::string&>().size() <= kMaxSavedTextBytes) {
          extraData.creditedPurchases.push_back(id.get<std::string>());
        } else {
          problems.push_back("a credited purchase id that is not a short text was left out");
        }
      }
    }
  } catch (const BadField& bad) {
    problems.push_back(bad.what());
  }
  return extraData;
}

}  // namespace plumbelle::save_format
