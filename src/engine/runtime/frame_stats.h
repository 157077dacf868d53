// FrameStats: what every frame cost, one line a frame in a text file (--frame-stats FILE), and a summary line
// when the game ends: how long the frames took (mean, median, 99th percentile, longest), and the first frame.
//
//   # frame time_s work_ms update_ms draw_ms draws drawn changed_px
//   1 0.0468 31.912 12.300 19.612 214 214 2073600
//   ...
//   # summary frames=3601 mean_ms=0.412 p50_ms=0.190 p99_ms=2.610 max_ms=31.912 over_2ms=52 first_frame_ms=47
//
// time_s is when the frame started, in seconds since the program started; work_ms what the frame took
// (update_ms running the game, draw_ms drawing and showing it); draws how many draws the frame asked for,
// drawn how many of them reached the rasteriser, changed_px how many output pixels were drawn anew.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plumbelle::runtime {

struct FrameRecord {
  double startSeconds = 0;  // since the program started
  double updateMs = 0;
  double drawMs = 0;
  int draws = 0;
  int drawn = 0;
  std::uint64_t changedPixels = 0;
};

struct FrameSummary {
  std::size_t frames = 0;
  double meanMs = 0, p50Ms = 0, p99Ms = 0, maxMs = 0;
  std::size_t over2Ms = 0;  // frames that took longer than 2 ms
};

// The summary of frames that took `workMs` each (in any order).
FrameSummary Summarise(std::vector<double> workMs);

class FrameStats {
 public:
  FrameStats() = default;
  ~FrameStats();
  FrameStats(const FrameStats&) = delete;
  FrameStats& operator=(const FrameStats&) = delete;

  // Starts the file (replacing one there); false, with a log line, when it cannot be written.
  bool Open(const std::string& path);
  bool IsOpen() const { return _file != nullptr; }
  void Record(const FrameRecord& frame);
  // When the first frame was done, in milliseconds since the program started (in the summary line).
  void SetFirstFrameMs(double ms) { _firstFrameMs = ms; }
  // Writes the summary line, logs it and closes the file (also done when it goes).
  void Finish();

 private:
  std::FILE* _file = nullptr;
  std::string _path;
  std::vector<double> _work;
  double _firstFrameMs = -1;
};

}  // namespace plumbelle::runtime
