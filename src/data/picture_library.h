// Where the player data service gets the game's pictures from. The model never touches image data: a
// picture is the name under which the renderer's sprite cache finds it. The library lists what it has in
// load order; the service keys them ("Bakery.3", "1.0", ...) the way every view looks them up.
#pragma once

#include <string>
#include <vector>

#include "core/element_key.h"

namespace plumbelle {

// "items/Bakery.3": the sprite name of an item family's picture at a level.
inline std::string ItemSprite(ElementKey key, int level) {
  return "items/" + std::string(ToString(key)) + "." + std::to_string(level);
}

struct Picture {
  std::string name;  // the asset name the sprite cache knows
  bool operator==(const Picture&) const = default;
};

struct ItemPicture {
  ElementKey key = ElementKey::ToolBox;
  int level = 0;
  Picture picture;
};

class IPictureLibrary {
 public:
  virtual ~IPictureLibrary() = default;
  virtual std::vector<Picture> LoadIcons() = 0;  // keyed by their names
  virtual std::vector<ItemPicture> LoadItemPictures() = 0;
  // In pairs per character from 1: emotion 0, then emotion 1.
  virtual std::vector<Picture> LoadCharacterPictures() = 0;
  // The i-th portrait belongs to character i (from 1).
  virtual std::vector<Picture> LoadCharacterPortraits() = 0;
  // Full figures, in pairs per character from 1 like the character pictures.
  virtual std::vector<Picture> LoadCharacterFullPictures() = 0;
};

}  // namespace plumbelle
