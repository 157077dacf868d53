#include "engine/gfx/picture_prefetch.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <map>
#include <mutex>

#include "engine/gfx/gfx_target.h"
#include "engine/gfx/surfaces.h"

namespace plumbelle::gfx {

namespace {
using Levels = std::vector<SDL_Surface*>;

// One picture being decoded. An SDL thread, not a bare one: SDL keeps per-thread state (the error text an
// unreadable file leaves) that only its own threads free when they end.
struct Job {
  std::string path;
  Levels levels;
  SDL_Thread* thread = nullptr;
};

int Decode(void* data) {
  auto* job = static_cast<Job*>(data);
  if (SDL_Surface* full = IMG_Load(job->path.c_str())) {
    job->levels = HalvedCopies(full);
    job->levels.insert(job->levels.begin(), full);
  }
  return 0;
}

Levels Finish(std::unique_ptr<Job> job) {
  if (job->thread)
    SDL_WaitThread(job->thread, nullptr);
  else
    Decode(job.get());  // no thread to be had: decoded now
  return std::move(job->levels);
}

struct Prefetched {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<Job>> pending;
  ~Prefetched() {
    // Pictures nobody asked for (a screen of another shape wanted another backdrop).
    for (auto& [path, job] : pending)
      for (SDL_Surface* s : Finish(std::move(job))) SDL_FreeSurface(s);
  }
};

Prefetched& Store() {
  static Prefetched store;
  return store;
}
}  // namespace

void PrefetchPictures(const std::vector<std::string>& paths) {
  if (!MayDecodeOnThreads()) return;
  IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);  // here, not on the worker: it sets up shared state
  auto& store = Store();
  std::lock_guard lock(store.mutex);
  for (const auto& path : paths) {
    if (store.pending.count(path)) continue;
    auto job = std::make_unique<Job>();
    job->path = path;
    job->thread = SDL_CreateThread(Decode, "picture decode", job.get());
    store.pending[path] = std::move(job);
  }
}

std::vector<SDL_Surface*> TakePrefetchedPicture(const std::string& path) {
  auto& store = Store();
  std::unique_ptr<Job> job;
  {
    std::lock_guard lock(store.mutex);
    auto it = store.pending.find(path);
    if (it == store.pending.end()) return {};
    job = std::move(it->second);
    store.pending.erase(it);
  }
  return Finish(std::move(job));
}

}  // namespace plumbelle::gfx
