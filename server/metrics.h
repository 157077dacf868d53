// The server's counters, read by a monitoring system from GET /metrics in the Prometheus text format:
// requests by status, the save latency histogram, open connections, database errors and rate-limited calls.
// Lock-free counters: every request adds to them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace plumbelle::server {

class Metrics {
 public:
  void CountRequest(int status);
  void CountSave(double seconds);
  void CountDatabaseError() { _databaseErrors.fetch_add(1, std::memory_order_relaxed); }
  void CountRateLimited() { _rateLimited.fetch_add(1, std::memory_order_relaxed); }
  void CountGroupedSaves(std::size_t saves) { _groupedSaves.fetch_add(saves, std::memory_order_relaxed); }
  void ConnectionOpened() { _openConnections.fetch_add(1, std::memory_order_relaxed); }
  void ConnectionClosed() { _openConnections.fetch_sub(1, std::memory_order_relaxed); }

  std::string Render() const;

  static constexpr std::array<double, 12> kSaveBuckets = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05,
                                                          0.1,   0.2,   0.5,   1,    2,    5};

 private:
  std::array<std::atomic<std::uint64_t>, 600> _byStatus{};
  std::array<std::atomic<std::uint64_t>, kSaveBuckets.size()> _saveBuckets{};
  std::atomic<std::uint64_t> _saves{0};
  std::atomic<std::uint64_t> _saveMicroseconds{0};
  std::atomic<std::uint64_t> _databaseErrors{0};
  std::atomic<std::uint64_t> _rateLimited{0};
  std::atomic<std::uint64_t> _groupedSaves{0};
  std::atomic<std::int64_t> _openConnections{0};
};

}  // namespace plumbelle::server
