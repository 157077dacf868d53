/*
 * Writes one text line for each recorded frame and keeps its work time in memory, so that closing
 * the file can add a summary over the whole run. Open, Record and Finish share the file handle; a
 * null handle means not recording, which makes Record and Finish do nothing.
 */
#include "engine/runtime/frame_stats.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "engine/log/log.h"

namespace plumbelle::runtime {

// Takes a copy because sorting would lose the frame order; no frames give all zeros.
FrameSummary Summarise(std::vector<double> workMs) {
  FrameSummary s;
  s.frames = workMs.size();
  if (workMs.empty()) return s;
  std::sort(workMs.begin(), workMs.end());
  // Nearest lower index without interpolation: with 4 frames, 0.5 picks index 2 and 0.99 (3.96)
  // picks index 3.
  const auto at = [&](double fraction) {
    return workMs[std::min(workMs.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(workMs.size())))];
  };
  s.meanMs = std::accumulate(workMs.begin(), workMs.end(), 0.0) / static_cast<double>(workMs.size());
  s.p50Ms = at(0.5);
  s.p99Ms = at(0.99);
  s.maxMs = workMs.back();
  // upper_bound skips values equal to 2.0, so a frame of exactly 2 ms is not counted.
  s.over2Ms = static_cast<std::size_t>(workMs.end() - std::upper_bound(workMs.begin(), workMs.end(), 2.0));
  return s;
}

FrameStats::~FrameStats() { Finish(); }

bool FrameStats::Open(const std::string& path) {
  // Reopening first completes the summary of the earlier file.
  Finish();
  _file = std::fopen(path.c_str(), "w");
  if (!_file) {
    log::Error("Frame stats not written: cannot open \"" + path + "\" (" + std::strerror(errno) + ")");
    return false;
  }
  _path = path;
  _work.clear();
  _work.reserve(1 << 14);
  std::fputs("# frame time_s work_ms update_ms draw_ms draws drawn changed_px\n", _file);
  return true;
}

void FrameStats::Record(const FrameRecord& f) {
  if (!_file) return;
  const double work = f.updateMs + f.drawMs;
  _work.push_back(work);
  std::fprintf(_file, "%zu %.4f %.3f %.3f %.3f %d %d %llu\n", _work.size(), f.startSeconds, work, f.updateMs, f.drawMs,
               f.draws, f.drawn, static_cast<unsigned long long>(f.changedPixels));
}

void FrameStats::Finish() {
  if (!_file) return;
  const FrameSummary s = Summarise(_work);
  char line[256];
  std::snprintf(line, sizeof line,
                "summary frames=%zu mean_ms=%.3f p50_ms=%.3f p99_ms=%.3f max_ms=%.3f over_2ms=%zu first_frame_ms=%.0f",
                s.frames, s.meanMs, s.p50Ms, s.p99Ms, s.maxMs, s.over2Ms, _firstFrameMs);
  std::fprintf(_file, "# %s\n", line);
  // Buffered output may reach the disk only at fclose, so a full disk can show up here.
  const bool ok = std::fclose(_file) == 0;
  _file = nullptr;
  if (ok)
    log::Info("Frame stats in " + _path + ": " + line);
  else
    log::Error("Frame stats not fully written to \"" + _path + "\"");
}

}  // namespace plumbelle::runtime
