/*
 * Builds new items from a catalogue entry or from fixed experience values; each gets the factory's
 * timers, but no ticker is started.
 */
#include "core/element_factory.h"

namespace plumbelle {

ElementPtr ElementFactory::CreateElementByKey(const ElementInfo& info, int boardId) const {
  auto element = std::make_shared<ElementData>(_timers);
  element->key = info.key;
  element->maxLevel = info.maxLevel;
  element->isSource = info.isSource;
  element->isConsumable = info.isConsumable;
  // The level is parsed from the entry's tier text, so a missing or unreadable tier gives 1.
  element->level = info.GetLevel();
  element->boardId = boardId;
  return element;
}

ElementPtr ElementFactory::CreateExpElement(int boardId) const {
  auto element = std::make_shared<ElementData>(_timers);
  element->key = ElementKey::Exps;
  element->level = 1;
  element->maxLevel = 5;
  element->isConsumable = true;
  element->boardId = boardId;
  return element;
}

}  // namespace plumbelle
