// plumbelle_storybot [--seed N] [--content DIR] [--seeds COUNT [--jobs N]]
// Plays the twelve days with the real rules and content; one line per day. Exit 0 once day 12 is complete.
// With --seeds it plays COUNT stories (seeds N, N+1, ...) on N threads and prints how long players waited.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "storybot/story_bot.h"

namespace {

using namespace plumbelle;

// Loads a fresh copy of the content for each story, because PlayStory takes it by non-const
// reference and points its settings at the story's own random. Workers in PlayMany can therefore
// call this at the same time. Loading problems are printed on request but do not stop the play.
storybot::BotResult PlayOne(const std::string& contentDir, storybot::BotOptions options, bool printProblems) {
  SeededRandom loadRandom(options.seed);
  const auto content = content::LoadContent(contentDir, loadRandom);
  if (printProblems)
    for (const auto& problem : content->problems)
      std::fprintf(stderr, "content: %s\n", content::FormatProblem(problem).c_str());
  return storybot::PlayStory(*content, options);
}

// The results are sized before any thread starts, so each worker writes to its own slot without a
// lock and the report keeps seed order, whichever story ends first.
int PlayMany(const std::string& contentDir, const storybot::BotOptions& options, int count, int jobs) {
  std::vector<storybot::BotResult> results(static_cast<std::size_t>(count));
  std::atomic<int> next{0};
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; ++j) {
    workers.emplace_back([&] {
      // The shared counter hands each index to one worker. With 3 stories on 2 threads, indices 0
      // and 1 go out first, the worker that finishes sooner takes 2, and the next values, 3 and 4,
      // end both loops.
      for (int i = next++; i < count; i = next++) {
        storybot::BotOptions one = options;
        one.seed = options.seed + static_cast<std::uint64_t>(i);
        results[static_cast<std::size_t>(i)] = PlayOne(contentDir, one, false);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  int stuck = 0;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i].completed) continue;
    // The count goes on past five; just the printing stops, so the summary and the exit code still
    // cover the whole run.
    if (++stuck <= 5)
      std::printf("seed %llu NOT COMPLETE: %s\n", static_cast<unsigned long long>(options.seed + i),
                  results[i].stuckReason.c_str());
  }
  std::printf("%s", storybot::FormatWaitingReport(results).c_str());
  std::printf("%d of %d stories complete\n", count - stuck, count);
  return stuck == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string contentDir = "content";
  storybot::BotOptions options;
  int seeds = 0;
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of one thread.
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last, without its value, fails the i + 1 test, falls through to the usage
    // text and exits with 2.
    if (arg == "--seed" && i + 1 < argc) {
      options.seed = std::stoull(argv[++i]);
    } else if (arg == "--content" && i + 1 < argc) {
      contentDir = argv[++i];
    } else if (arg == "--seeds" && i + 1 < argc) {
      seeds = std::stoi(argv[++i]);
    } else if (arg == "--jobs" && i + 1 < argc) {
      jobs = std::max(1, std::stoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: plumbelle_storybot [--seed N] [--content DIR] [--seeds COUNT [--jobs N]]\n");
      return 2;
    }
  }
  if (seeds > 0) return PlayMany(contentDir, options, seeds, jobs);
  const auto started = std::chrono::steady_clock::now();
  const auto result = PlayOne(contentDir, options, true);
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
