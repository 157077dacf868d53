#include "engine/gfx/picture_prefetch.h"

#include <SDL.h>
#include <SDL_image.h>

#include <future>
#include <map>
#include <mutex>

#include "engine/gfx/surfaces.h"

namespace plumbelle::gfx {

namespace {
using Levels = std::vector<SDL_Surface*>;

struct Prefetched {
  std::mutex mutex;
  std::map<std::string, std::future<Levels>> pending;
  ~Prefetched() {
    // Pictures nobody asked for (a screen of another shape wanted another backdrop).
    for (auto& [path, future] : pending)
      for (SDL_Surface* s : future.get()) SDL_FreeSurface(s);
  }
};

Prefetched& Store() {
  static Prefetched store;
  return store;
}

Levels Decode(const std::string& path) {
  SDL_Surface* full = IMG_Load(path.c_str());
  if (!full) return {};
  Levels levels = HalvedCopies(full);
  levels.insert(levels.begin(), full);
  return levels;
}
}  // namespace

void PrefetchPictures(const std::vector<std::string>& paths) {
#ifndef __EMSCRIPTEN__
  IMG_Init(IMG_INIT_PNG);  // here, not on the worker: it sets up shared state
  auto& store = Store();
  std::lock_guard lock(store.mutex);
  for (const auto& path : paths)
    if (!store.pending.count(path)) store.pending[path] = std::async(std::launch::async, Decode, path);
#else
  (void)paths;
#endif
}

std::vector<SDL_Surface*> TakePrefetchedPicture(const std::string& path) {
  auto& store = Store();
  std::future<Levels> future;
  {
    std::lock_guard lock(store.mutex);
    auto it = store.pending.find(path);
    if (it == store.pending.end()) return {};
    future = std::move(it->second);
    store.pending.erase(it);
  }
  return future.get();
}

}  // namespace plumbelle::gfx
