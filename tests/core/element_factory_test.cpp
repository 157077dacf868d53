/*
 * Turns catalogue entries into board items through ElementFactory and checks which values come
 * from the entry and which start at the item's own defaults.
 */
#include "core/element_factory.h"

#include <gtest/gtest.h>

#include "core_test_support.h"

namespace plumbelle {
namespace {

TEST(ElementFactory, CreateElementByKeyCopiesTheEntryAndKeepsItemDefaults) {
  FakeClock clock;
  rx::Scheduler scheduler;
  // The factory gets only the addresses of the scheduler and clock, so both are declared first and
  // outlive the factory and its item.
  const ElementFactory factory(ItemTimers{&scheduler, &clock});
  auto info = test::MakeSource("cafe4", ElementKey::Cafe, 4, {{"a", 1}});
  info->maxLevel = 10;
  info->isConsumable = true;
  const auto item = factory.CreateElementByKey(*info, 21);
  EXPECT_EQ(item->key, ElementKey::Cafe);
  EXPECT_EQ(item->level, 4);
  EXPECT_EQ(item->maxLevel, 10);
  EXPECT_TRUE(item->isSource);
  EXPECT_TRUE(item->isConsumable);
  EXPECT_EQ(item->boardId, 21);
  EXPECT_EQ(item->status, ElementStatus::enabled);
  // A fresh source has no taps here; the spawning code in MergeCore charges it.
  EXPECT_EQ(item->availableTaps, 0);
  EXPECT_EQ(item->spawnsToCooldown, 0);
  EXPECT_EQ(item->cooldown, 2100);
  EXPECT_EQ(item->Timers().scheduler, &scheduler);
}

TEST(ElementFactory, CreateExpElementMakesALevelOneExperienceItem) {
  // The argument 12 is the board id, not an amount or a level.
  const auto item = ElementFactory().CreateExpElement(12);
  EXPECT_EQ(item->key, ElementKey::Exps);
  EXPECT_EQ(item->level, 1);
  EXPECT_EQ(item->maxLevel, 5);
  EXPECT_TRUE(item->isConsumable);
  EXPECT_FALSE(item->isSource);
  EXPECT_EQ(item->boardId, 12);
  EXPECT_EQ(item->status, ElementStatus::enabled);
}

}  // namespace
}  // namespace plumbelle
