// plumbelle_storybot [--seed N] [--content DIR]
// Plays the twelve days with the real rules and content; one line per day. Exit 0 once day 12 is complete.
#include <chrono>
#include <cstdio>
#include <string>

#include "storybot/story_bot.h"

// Loads the content, lets PlayStory run to its end and prints the days, the notes and a closing
// line. A story that stops early gives exit code 1 with the reason; an unknown argument or an
// option without its value gives 2.
int main(int argc, char** argv) {
  using namespace plumbelle;
  std::string contentDir = "content";
  storybot::BotOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seed" && i + 1 < argc) {
      options.seed = std::stoull(argv[++i]);
    } else if (arg == "--content" && i + 1 < argc) {
      contentDir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: plumbelle_storybot [--seed N] [--content DIR]\n");
      return 2;
    }
  }
  const auto started = std::chrono::steady_clock::now();
  // This generator serves the loading; StoryWorld later gives the settings its own, started from
  // the same seed.
  SeededRandom loadRandom(options.seed);
  const auto content = content::LoadContent(contentDir, loadRandom);
  // Load problems go to stderr and do not stop the run, so the bot plays with whatever was loaded.
  for (const auto& problem : content->problems) {
    std::fprintf(stderr, "content: %s\n", content::FormatProblem(problem).c_str());
  }
  const auto result = storybot::PlayStory(*content, options);
  for (const auto& day : result.days) std::printf("%s\n", storybot::FormatDay(day).c_str());
  for (const auto& note : result.notes) std::printf("note: %s\n", note.c_str());
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  if (!result.completed) {
    std::printf("NOT COMPLETE after %d actions: %s (%lld ms)\n", result.actions, result.stuckReason.c_str(),
                static_cast<long long>(ms));
    return 1;
  }
  std::printf("day 12 complete, seed %llu, %d actions, %lld ms\n", static_cast<unsigned long long>(options.seed),
              result.actions, static_cast<long long>(ms));
  return 0;
}
