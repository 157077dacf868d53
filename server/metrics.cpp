// The Prometheus text format.
#include "metrics.h"

#include <cstdio>

namespace plumbelle::server {

// The status is itself the index, 0 to 599; anything outside is dropped. Relaxed order is enough
// throughout, as no counter guards other data.
void Metrics::CountRequest(int status) {
  if (status >= 0 && status < static_cast<int>(_byStatus.size()))
    _byStatus[static_cast<std::size_t>(status)].fetch_add(1, std::memory_order_relaxed);
}

// Each save lands in the first bucket whose bound it does not exceed: 0.004 s goes under 0.005.
// One above 5 s fits no bucket and shows only in the total, which Render prints as +Inf.
void Metrics::CountSave(double seconds) {
  for (std::size_t i = 0; i < kSaveBuckets.size(); ++i) {
    if (seconds <= kSaveBuckets[i]) {
      _saveBuckets[i].fetch_add(1, std::memory_order_relaxed);
      break;
    }
  }
  _saves.fetch_add(1, std::memory_order_relaxed);
  // Whole microseconds let the sum be an integer atomic: 0.25 s adds 250000, and any smaller
  // fraction is cut off.
  _saveMicroseconds.fetch_add(static_cast<std::uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

// Counters are loaded one by one while requests go on adding, so the text is not a snapshot of a
// single moment.
std::string Metrics::Render() const {
  std::string out;
  char line[256];
  auto add = [&](const char* format, auto... values) {
    // snprintf cuts whatever exceeds 255 characters, so a heading and its value passed in one call
    // must fit together.
    std::snprintf(line, sizeof line, format, values...);
    out += line;
  };
  out += "# HELP plumbelle_requests_total Requests answered, by HTTP status.\n"
         "# TYPE plumbelle_requests_total counter\n";
  for (std::size_t status = 0; status < _byStatus.size(); ++status) {
    const auto count = _byStatus[status].load(std::memory_order_relaxed);
    // Statuses not seen yet get no line, which spares the reader hundreds of zeros.
    if (count) add("plumbelle_requests_total{status=\"%zu\"} %llu\n", status, static_cast<unsigned long long>(count));
  }
  out += "# HELP plumbelle_save_duration_seconds Time from a save's arrival to its answer.\n"
         "# TYPE plumbelle_save_duration_seconds histogram\n";
  std::uint64_t cumulative = 0;
  for (std::size_t i = 0; i < kSaveBuckets.size(); ++i) {
    // The format wants each bucket to include the smaller ones, while CountSave fills just one:
    // stored 3, 2, 0 comes out as 3, 5, 5.
    cumulative += _saveBuckets[i].load(std::memory_order_relaxed);
    add("plumbelle_save_duration_seconds_bucket{le=\"%g\"} %llu\n", kSaveBuckets[i],
        static_cast<unsigned long long>(cumulative));
  }
  // Loaded once, because the +Inf bucket and the count must be equal.
  const auto saves = _saves.load(std::memory_order_relaxed);
  add("plumbelle_save_duration_seconds_bucket{le=\"+Inf\"} %llu\n", static_cast<unsigned long long>(saves));
  add("plumbelle_save_duration_seconds_sum %.6f\n", _saveMicroseconds.load(std::memory_order_relaxed) / 1e6);
  add("plumbelle_save_duration_seconds_count %llu\n", static_cast<unsigned long long>(saves));
  add("# HELP plumbelle_open_connections Client connections open now.\n"
      "# TYPE plumbelle_open_connections gauge\n"
      "plumbelle_open_connections %lld\n",
      static_cast<long long>(_openConnections.load(std::memory_order_relaxed)));
  add("# HELP plumbelle_database_errors_total Calls that failed in the database.\n"
      "# TYPE plumbelle_database_errors_total counter\n"
      "plumbelle_database_errors_total %llu\n",
      static_cast<unsigned long long>(_databaseErrors.load(std::memory_order_relaxed)));
  add("# HELP plumbelle_rate_limited_total Calls refused by a rate limit (429).\n"
      "# TYPE plumbelle_rate_limited_total counter\n"
      "plumbelle_rate_limited_total %llu\n",
      static_cast<unsigned long long>(_rateLimited.load(std::memory_order_relaxed)));
  add("# HELP plumbelle_grouped_saves_total Saves committed together with others in one transaction.\n"
      "# TYPE plumbelle_grouped_saves_total counter\n"
      "plumbelle_grouped_saves_total %llu\n",
      static_cast<unsigned long long>(_groupedSaves.load(std::memory_order_relaxed)));
  return out;
}

}  // namespace plumbelle::server
