// Power cuts against the local backend's real SQLite file. A session of saves (one every 3 s, a durable one
// now and then, as after a purchase) runs through a SQLite file layer that traces every write, truncate, sync
// and delete of the database and its log; the trace is then replayed into crash states: each file as of its
// last sync plus a prefix or any subset of the writes after it, cut at every point of the trace. In every
// state the database passes SQLite's integrity check, holds one whole save the game committed, and no save
// committed 10 s or more before the cut is lost.
// PLUMBELLE_POWER_LOSS_STATES sets how many crash states are tried (800 by default; scripts/kill_loops: 20000).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>

#include "engine/rx/scheduler.h"
#include "engine/time/clock.h"
#include "platform/backend/local_backend.h"
#include "platform/backend/player_database.h"
#include "platform/platform_test_support.h"
#include "support/saved_entries.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;

// ---- A SQLite file layer over the default one that records what reaches the files ----

struct FileOp {
  enum Kind { Write, Truncate, Sync, Delete } kind;
  std::string file;  // "db" or "wal"
  std::int64_t offset = 0;  // write offset, or the size truncated to
  std::string bytes;
  std::int64_t time = 0;  // the game clock when it happened
};

struct Trace {
  std::mutex mutex;  // the sync worker writes too
  std::vector<FileOp> ops;
  std::atomic<std::int64_t> now{0};
  std::size_t Size() {
    std::lock_guard lock(mutex);
    return ops.size();
  }
  void Add(FileOp op) {
    op.time = now;
    std::lock_guard lock(mutex);
    ops.push_back(std::move(op));
  }
};
Trace* gTrace = nullptr;
sqlite3_vfs* gReal = nullptr;

struct TracedFile {
  sqlite3_file base;
  const char* which;  // "db", "wal" or null (not traced)
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

TracedFile* Of(sqlite3_file* f) { return reinterpret_cast<TracedFile*>(f); }

int TClose(sqlite3_file* f) { return Of(f)->real()->pMethods->xClose(Of(f)->real()); }
int TRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Of(f)->real()->pMethods->xRead(Of(f)->real(), p, n, o); }
int TWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
  const int code = Of(f)->real()->pMethods->xWrite(Of(f)->real(), p, n, o);
  if (code == SQLITE_OK && Of(f)->which) gTrace->Add({FileOp::Write, Of(f)->which, o, std::string(static_cast<const char*>(p), n)});
  return code;
}
int TTruncate(sqlite3_file* f, sqlite3_int64 size) {
  const int code = Of(f)->real()->pMethods->xTruncate(Of(f)->real(), size);
  if (code == SQLITE_OK && Of(f)->which) gTrace->Add({FileOp::Truncate, Of(f)->which, size, {}});
  return code;
}
int TSync(sqlite3_file* f, int flags) {
  const int code = Of(f)->real()->pMethods->xSync(Of(f)->real(), flags);
  if (code == SQLITE_OK && Of(f)->which) gTrace->Add({FileOp::Sync, Of(f)->which, 0, {}});
  return code;
}
int TFileSize(sqlite3_file* f, sqlite3_int64* s) { return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), s); }
int TLock(sqlite3_file* f, int l) { return Of(f)->real()->pMethods->xLock(Of(f)->real(), l); }
int TUnlock(sqlite3_file* f, int l) { return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), l); }
int TCheckReserved(sqlite3_file* f, int* r) { return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), r); }
int TFileControl(sqlite3_file* f, int op, void* a) { return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, a); }
int TSectorSize(sqlite3_file* f) { return Of(f)->real()->pMethods->xSectorSize(Of(f)->real()); }
int TDeviceChar(sqlite3_file* f) { return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real()); }
int TShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** p) { return Of(f)->real()->pMethods->xShmMap(Of(f)->real(), i, sz, ext, p); }
int TShmLock(sqlite3_file* f, int o, int n, int fl) { return Of(f)->real()->pMethods->xShmLock(Of(f)->real(), o, n, fl); }
void TShmBarrier(sqlite3_file* f) { Of(f)->real()->pMethods->xShmBarrier(Of(f)->real()); }
int TShmUnmap(sqlite3_file* f, int d) { return Of(f)->real()->pMethods->xShmUnmap(Of(f)->real(), d); }

const sqlite3_io_methods kTracedMethods = {
    2, TClose, TRead, TWrite, TTruncate, TSync, TFileSize, TLock, TUnlock, TCheckReserved, TFileControl,
    TSectorSize, TDeviceChar, TShmMap, TShmLock, TShmBarrier, TShmUnmap, nullptr, nullptr};

const char* Which(const char* name, int flags) {
  if (flags & SQLITE_OPEN_MAIN_DB) return "db";
  if (flags & SQLITE_OPEN_WAL) return "wal";
  (void)name;
  return nullptr;
}

int TOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  TracedFile* traced = Of(f);
  traced->base.pMethods = nullptr;
  const int code = gReal->xOpen(gReal, name, traced->real(), flags, outFlags);
  if (code == SQLITE_OK && traced->real()->pMethods) {
    traced->which = Which(name, flags);
    traced->base.pMethods = &kTracedMethods;
  }
  return code;
}
int TDelete(sqlite3_vfs*, const char* name, int syncDir) {
  const int code = gReal->xDelete(gReal, name, syncDir);
  const std::string path = name;
  if (code == SQLITE_OK && path.ends_with("-wal")) gTrace->Add({FileOp::Delete, "wal", 0, {}});
  return code;
}
int TAccess(sqlite3_vfs*, const char* n, int f, int* r) { return gReal->xAccess(gReal, n, f, r); }
int TFullPathname(sqlite3_vfs*, const char* n, int size, char* out) { return gReal->xFullPathname(gReal, n, size, out); }
void* TDlOpen(sqlite3_vfs*, const char* n) { return gReal->xDlOpen(gReal, n); }
void TDlError(sqlite3_vfs*, int n, char* m) { gReal->xDlError(gReal, n, m); }
void (*TDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return gReal->xDlSym(gReal, h, s); }
void TDlClose(sqlite3_vfs*, void* h) { gReal->xDlClose(gReal, h); }
int TRandomness(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int TSleep(sqlite3_vfs*, int us) { return gReal->xSleep(gReal, us); }
int TCurrentTime(sqlite3_vfs*, double* t) { return gReal->xCurrentTime(gReal, t); }
int TGetLastError(sqlite3_vfs*, int n, char* m) { return gReal->xGetLastError ? gReal->xGetLastError(gReal, n, m) : 0; }
int TCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return gReal->xCurrentTimeInt64(gReal, t); }

// Made the default while it lives, so the game's own connections (and the sync worker's) go through it.
class TracingVfs {
 public:
  explicit TracingVfs(Trace& trace) {
    gTrace = &trace;
    gReal = sqlite3_vfs_find(nullptr);
    _vfs = {2, static_cast<int>(sizeof(TracedFile)) + gReal->szOsFile, gReal->mxPathname, nullptr, "plumbelle-trace",
            nullptr, TOpen, TDelete, TAccess, TFullPathname, TDlOpen, TDlError, TDlSym, TDlClose, TRandomness,
            TSleep, TCurrentTime, TGetLastError, TCurrentTimeInt64, nullptr, nullptr, nullptr};
    sqlite3_vfs_register(&_vfs, 1);
  }
  ~TracingVfs() {
    sqlite3_vfs_unregister(&_vfs);
    sqlite3_vfs_register(gReal, 1);
  }

 private:
  sqlite3_vfs _vfs;
};

// ---- The session ----

struct Commit {
  std::size_t beforeOp;  // the trace's length when the commit began
  std::size_t afterOp;   // and once it returned
  std::int64_t time;
  UserData state;  // every entry the database holds after it
};

int StatesToTry() {
  const char* states = std::getenv("PLUMBELLE_POWER_LOSS_STATES");
  return states ? std::max(1, std::atoi(states)) : 800;
}

// ---- Replaying the trace ----

void Apply(std::string& file, bool& exists, const FileOp& op) {
  switch (op.kind) {
    case FileOp::Write:
      exists = true;
      if (file.size() < op.offset + op.bytes.size()) file.resize(op.offset + op.bytes.size(), '\0');
      std::memcpy(file.data() + op.offset, op.bytes.data(), op.bytes.size());
      break;
    case FileOp::Truncate:
      file.resize(static_cast<std::size_t>(op.offset), '\0');
      break;
    case FileOp::Delete:
      file.clear();
      exists = false;
      break;
    case FileOp::Sync:
      break;
  }
}

// One file as a power cut after op `cut` leaves it: everything up to its last sync, then the later writes
// that `keep` picks (by their place among them).
std::optional<std::string> FileAfterCut(const std::vector<FileOp>& ops, std::size_t cut, const std::string& which,
                                        const std::function<bool(std::size_t, std::size_t)>& keep) {
  std::size_t lastSync = 0;  // ops before this index are on the disk
  for (std::size_t i = 0; i < cut; ++i) {
    if (ops[i].file == which && (ops[i].kind == FileOp::Sync || ops[i].kind == FileOp::Delete)) lastSync = i + 1;
  }
  std::string file;
  bool exists = false;
  std::vector<std::size_t> later;
  for (std::size_t i = 0; i < cut; ++i) {
    if (ops[i].file != which) continue;
    if (i < lastSync) {
      Apply(file, exists, ops[i]);
    } else {
      later.push_back(i);
    }
  }
  for (std::size_t k = 0; k < later.size(); ++k) {
    if (keep(k, later.size())) Apply(file, exists, ops[later[k]]);
  }
  if (!exists) return std::nullopt;
  return file;
}


std::string Describe(const std::vector<Commit>& commits, std::size_t cut) {
  std::string text;
  for (const Commit& c : commits) {
    if (c.afterOp + 40 >= cut && c.afterOp <= cut + 40) {
      text += "[commit after op " + std::to_string(c.afterOp) + ", gold " + c.state.at("gold") + "] ";
    }
  }
  return text;
}

TEST(PowerLossTest, NoCommittedSaveOlderThanTenSecondsIsLostAndNoneIsMixed) {
  TempDir dir;
  const fs::path data = dir / "data";
  Trace trace;
  std::vector<Commit> commits;
  {
    TracingVfs tracing(trace);
    FakeClock clock(1'767'225'600);
    trace.now = clock.NowUtcSeconds();
    rx::Scheduler scheduler;
    LocalBackendOptions options{fs::path(PLUMBELLE_SOURCE_DIR) / "content", data};
    options.WaitForSyncs = true;
    LocalBackend backend(scheduler, clock, options);
    std::string playerId;
    backend.LoginWithCustomId("power-loss", [&](const LoginResult& r) { playerId = r.PlayerId; }, {});
    scheduler.Advance(0.02);
    ASSERT_FALSE(playerId.empty());
    UserData held;
    // 150 s of play: a change every second, saved every 3 s; every 40 s a durable save (a purchase).
    for (int second = 1; second <= 150; ++second) {
      for (int frame = 0; frame < 10; ++frame) scheduler.Advance(0.1);
      clock.Advance(1);
      trace.now = clock.NowUtcSeconds();
      if (second % 3 != 0) continue;
      UserData changes = {{"gold", std::to_string(second)},
                          {"file_update_time", std::to_string(clock.NowUtcSeconds())},
                          {"gameboardKey", R"({"elements":[)" + std::string(static_cast<std::size_t>(second) * 40, ' ') + "]}"}};
      if (second == 3) {
        for (const char* key : {"level", "gems", "energy", "exp", "taskGameStateKey", "playerExtraDataKey"})
          changes[key] = "1";
      }
      bool ok = false;
      const std::size_t before = trace.Size();
      backend.UpdateUserData(playerId, changes, [&] { ok = true; }, {});
      for (const auto& [key, value] : changes) held[key] = value;
      commits.push_back({before, trace.Size(), clock.NowUtcSeconds(), held});
      scheduler.Advance(0.02);
      ASSERT_TRUE(ok) << "save at " << second;
      if (second % 40 == 0) {
        bool synced = false;
        backend.MakeSavesDurable([&] { synced = true; }, {});
        scheduler.Advance(0.02);
        ASSERT_TRUE(synced);
      }
    }
    // The trace ends here: what the closing connection does on the way out is not a power cut's business.
  }
  std::vector<FileOp> ops;
  {
    std::lock_guard lock(trace.mutex);
    ops = trace.ops;
  }
  // The latest a cut after op `cut` can come: just before the next op (or at the session's end).
  const std::int64_t end = trace.now;
  auto timeAt = [&](std::size_t cut) { return cut < ops.size() ? ops[cut].time : end; };

  std::mt19937 random(20270102);
  const int states = StatesToTry();
  const fs::path crash = dir / "crash";
  int tried = 0, lostOld = 0, mixed = 0, fellBackBeforeSession = 0;
  for (int n = 0; n < states; ++n) {
    const std::size_t cut = commits.front().afterOp + random() % (ops.size() - commits.front().afterOp + 1);
    const int mode = n % 4;  // nothing after the last sync, everything, a prefix, any subset
    const std::size_t prefixSeed = random();
    const std::uint32_t subsetSeed = random();
    auto keep = [&](std::size_t k, std::size_t count) {
      switch (mode) {
        case 0: return false;
        case 1: return true;
        case 2: return k < prefixSeed % (count + 1);
        default: return ((std::hash<std::size_t>{}(k * 7919 + subsetSeed)) & 1) == 1;
      }
    };
    fs::remove_all(crash);
    fs::create_directories(crash);
    const fs::path database = crash / PlayerDatabase::kFileName;
    const auto db = FileAfterCut(ops, cut, "db", keep);
    const auto wal = FileAfterCut(ops, cut, "wal", keep);
    if (db) std::ofstream(database, std::ios::binary) << *db;
    if (wal) std::ofstream(database.string() + "-wal", std::ios::binary) << *wal;
    std::string check;
    const UserData entries = test::ReadSavedEntries(database, check, /*writable=*/true);
    ++tried;
    ASSERT_EQ(check, "ok") << "cut after op " << cut << ", mode " << mode;
    // Which commit is it? None when it is no whole committed save.
    std::optional<std::size_t> which;
    for (std::size_t c = 0; c < commits.size(); ++c) {
      if (commits[c].beforeOp < cut && commits[c].state == entries) which = c;
    }
    const std::int64_t now = timeAt(cut);
    std::optional<std::size_t> mustHave;  // the newest commit made 10 s or more before the cut
    for (std::size_t c = 0; c < commits.size(); ++c) {
      if (commits[c].afterOp <= cut && commits[c].time <= now - 10) mustHave = c;
    }
    if (!which && !entries.empty()) ++mixed;
    if (entries.empty()) ++fellBackBeforeSession;
    if (mustHave && (!which || *which < *mustHave)) ++lostOld;
    ASSERT_TRUE(which || entries.empty()) << "cut after op " << cut << ", mode " << mode << ": a mixed save: gold "
                                          << (entries.contains("gold") ? entries.at("gold") : "none") << ", "
                                          << entries.size() << " entries; " << Describe(commits, cut);
    ASSERT_FALSE(mustHave && (!which || *which < *mustHave))
        << "cut after op " << cut << " (time " << now << "), mode " << mode << ": the save committed at "
        << commits[*mustHave].time << " is lost";
  }
  std::printf("power-loss test: %zu traced file operations, %d crash states, %d mixed, %d committed saves older "
              "than 10 s lost, %d back to before the session\n",
              ops.size(), tried, mixed, lostOld, fellBackBeforeSession);
}

}  // namespace
}  // namespace plumbelle
