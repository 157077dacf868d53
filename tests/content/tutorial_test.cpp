// The guided first play on the real first board and the real rules: every scripted merge joins two items
// that belong together, the tap lands where the next guide points, and what it leaves serves "Task1", and
// later "Task2".
#include <gtest/gtest.h>

#include <filesystem>

#include "storybot/story_bot.h"

namespace plumbelle::storybot {
namespace {

const std::filesystem::path kGameContent = std::filesystem::path(PLUMBELLE_SOURCE_DIR) / "content";

class Tutorial : public ::testing::Test {
 protected:
  Tutorial() : content(content::LoadContent(kGameContent, loadRandom)), world(*content, 1) {}

  std::string IdAt(int x, int y) const {
    const auto item = world.At(x, y);
    return item ? world.IdOf(*item) : std::string("(empty)");
  }

  SeededRandom loadRandom{1};
  std::unique_ptr<content::LoadedContent> content;
  StoryWorld world;
};

struct GuidedMerge {
  int step;
  CellIndex from, to;
};
constexpr GuidedMerge kFirstMerges[] = {{3, {2, 1}, {3, 1}}, {4, {3, 1}, {4, 1}}, {5, {4, 1}, {3, 0}}};

TEST_F(Tutorial, EveryGuidedStepIsALegalMoveBetweenItemsThatBelongTogether) {
  ASSERT_FALSE(world.TutorialFinished());
  for (const auto& m : kFirstMerges) {
    const auto from = world.At(m.from.x, m.from.y);
    const auto to = world.At(m.to.x, m.to.y);
    ASSERT_TRUE(from && to) << "step " << m.step << " points at an empty cell";
    EXPECT_EQ(world.IdOf(*from), world.IdOf(*to)) << "step " << m.step << " merges unlike items";
    EXPECT_EQ(from->status, ElementStatus::enabled);
    const std::string expected = world.settings.FindInfoWithKeyLevel(to->key, to->level + 1)->id;
    ASSERT_EQ(world.Merge(from, to, m.step), MergeResult::success) << "step " << m.step;
    EXPECT_EQ(IdAt(m.to.x, m.to.y), expected) << "step " << m.step;
    EXPECT_EQ(IdAt(m.from.x, m.from.y) == "(empty)" || world.At(m.from.x, m.from.y)->key == ElementKey::Exps, true)
        << "step " << m.step << " leaves " << IdAt(m.from.x, m.from.y);
  }

  // Step 6: the merged item at (3, 0) is a source; its tap places the tutorial's croissant at (3, 1).
  const auto source = world.At(3, 0);
  ASSERT_TRUE(source->isSource) << IdAt(3, 0) << " is no source";
  ASSERT_TRUE(world.mergeCore.SpawnFromSource(source, world.state.level.Value(), true));
  EXPECT_EQ(IdAt(3, 1), "cafe1_croissant");

  // Step 7: the croissant goes onto its twin, which was born in (2, 0) as the rules ask.
  const auto twin = world.At(2, 0);
  ASSERT_TRUE(twin);
  EXPECT_EQ(world.IdOf(*twin), "cafe1_croissant");
  ASSERT_EQ(world.Merge(world.At(3, 1), twin, 7), MergeResult::success);

  // What "Task1" asks for is on the board, free to hand in.
  const TaskData& first = content->story.GetTaskDataById("Task1");
  for (const auto& r : first.requirements) {
    int free = 0;
    for (const auto& item : world.state.gameBoard->elements) {
      free += item->key == r.elementKey && item->level == r.level && item->status == ElementStatus::enabled &&
              !item->isBubble;
    }
    EXPECT_GE(free, r.quantity) << "Task1 needs " << ToString(r.elementKey) << "." << r.level;
  }
}

TEST_F(Tutorial, UnscriptedMergesAreRefusedWhileItRuns) {
  // The player may not skip ahead: the step-4 merge is refused at step 3.
  EXPECT_NE(world.Merge(world.At(3, 1), world.At(4, 1), 3), MergeResult::success);
}

TEST_F(Tutorial, AnItemForTask2ArrivesAfterTheFirstHandIn) {
  for (const auto& m : kFirstMerges) ASSERT_EQ(world.Merge(world.At(m.from.x, m.from.y), world.At(m.to.x, m.to.y), m.step), MergeResult::success);
  const auto source = world.At(3, 0);
  ASSERT_TRUE(world.mergeCore.SpawnFromSource(source, 1, true));
  ASSERT_EQ(world.Merge(world.At(3, 1), world.At(2, 0), 7), MergeResult::success);
  world.FinishTutorial();

  // Hand in Task1 as the card does: its items leave the board and the follow-up opens.
  const TaskData& first = content->story.GetTaskDataById("Task1");
  std::vector<ElementPtr> picked;
  for (const auto& r : first.requirements) {
    for (const auto& item : world.state.gameBoard->elements) {
      if (item->key == r.elementKey && item->level == r.level && item->status == ElementStatus::enabled) {
        picked.push_back(item);
        break;
      }
    }
  }
  ASSERT_TRUE(world.mergeCore.ConsumeForTask(picked));
  world.tasksCore.CompleteTask(first, 0);
  ASSERT_EQ(world.state.taskGameState->currentTasks, std::vector<std::string>{"Task2"});

  // The item info bar moves the tutorial on when a board change meets a requirement of Task2.
  const TaskData& second = content->story.GetTaskDataById("Task2");
  bool arrived = false;
  auto subscription = world.tasksCore.OnBoardChange.Subscribe([&](const BoardChange& change) {
    for (const auto& r : second.requirements) {
      arrived = arrived || (change.change == StateChange::Spawned && change.requirement.elementKey == r.elementKey &&
                            change.requirement.level == r.level);
    }
  });
  // Tap the source and merge what matches (a free item onto its twin, locked or not) until it arrives.
  for (int tap = 0; tap < 40 && !arrived; ++tap) {
    ASSERT_TRUE(world.mergeCore.SpawnFromSource(source, 1, false));
    for (bool merged = true; merged && !arrived;) {
      merged = false;
      for (const auto& a : world.state.gameBoard->elements) {
        for (const auto& b : world.state.gameBoard->elements) {
          if (merged || a == b || a->isSource || b->isSource || a->key != ElementKey::Cafe) continue;
          if (world.mergeCore.CheckMergeCondition(*a, *b, 0) != MergeResult::success) continue;
          merged = world.Merge(a, b, 0) == MergeResult::success;
        }
        if (merged) break;
      }
    }
  }
  subscription.Dispose();
  EXPECT_TRUE(arrived) << "no item of Task2 came from the tutorial's source";
}

}  // namespace
}  // namespace plumbelle::storybot
