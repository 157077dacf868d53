// Preloaded into the game by the purchase kill test: counts every file replace (rename) and every sync
// (fsync, fdatasync) the process makes, on any thread, and with PLUMBELLE_KILL_AFTER=N kills it with SIGKILL
// right after the N-th of them has returned: the worst moments a store file or a save can be caught at.
// With PLUMBELLE_SYNC_COUNT_FILE the count reached is written there as the process ends normally.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<long> events{0};

long KillAfter() {
  static const long n = [] {
    const char* text = std::getenv("PLUMBELLE_KILL_AFTER");
    return text ? std::atol(text) : 0L;
  }();
  return n;
}

void Happened() {
  if (++events == KillAfter()) ::raise(SIGKILL);
}

template <class Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void WriteCount() {
  if (const char* file = std::getenv("PLUMBELLE_SYNC_COUNT_FILE")) {
    if (FILE* out = std::fopen(file, "w")) {
      std::fprintf(out, "%ld\n", events.load());
      std::fclose(out);
    }
  }
}

}  // namespace

extern "C" int fsync(int fd) {
  static const auto real = Real<int (*)(int)>("fsync");
  const int result = real(fd);
  Happened();
  return result;
}

extern "C" int fdatasync(int fd) {
  static const auto real = Real<int (*)(int)>("fdatasync");
  const int result = real(fd);
  Happened();
  return result;
}

extern "C" int rename(const char* from, const char* to) {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  const int result = real(from, to);
  Happened();
  return result;
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  const int result = real(fromDir, from, toDir, to);
  Happened();
  return result;
}
