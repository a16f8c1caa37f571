/*
 * Counts answered calls and renders the totals as Prometheus text. Record adds a finished call to
 * the request, refusal, latency and store figures under one mutex, and Text holds the same mutex,
 * so a scrape sees a call in all of them or in none. Write failures are an atomic outside that
 * lock, and the caller passes in the number of open connections.
 */
#include "srv/Metrics.h"

#include <cstdio>

namespace srv {

namespace {
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}
}  // namespace

void Metrics::Record(const std::string& path, int status, const std::string& code, double seconds, double storeSeconds) {
    // A time equal to a bound stays in that bucket, as "le" requires: 0.003 s passes 0.0005, 0.001
    // and 0.0025 and stops at index 3, the 0.005 bucket. Anything above 10 s lands in the extra
    // last slot.
    size_t bucket = 0;
    while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
    std::lock_guard<std::mutex> lock(mutex_);
    ++calls_[{path, status}];
    if (!code.empty() && code != "0") ++refusals_[{path, code}];
    ++latency_[bucket];
    latencySum_ += seconds;
    ++latencyCount_;
    storeSeconds_ += storeSeconds;
}

std::string Metrics::Text(int64_t openConnections) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    out += "# HELP arena_requests_total Calls answered, by path and HTTP status.\n";
    out += "# TYPE arena_requests_total counter\n";
    for (const auto& [key, n] : calls_)
        out += "arena_requests_total{path=\"" + key.first + "\",status=\"" + std::to_string(key.second) + "\"} " +
               std::to_string(n) + "\n";
    out += "# HELP arena_refusals_total Calls answered with a code other than 0, by path and code.\n";
    out += "# TYPE arena_refusals_total counter\n";
    for (const auto& [key, n] : refusals_)
        out += "arena_refusals_total{path=\"" + key.first + "\",code=\"" + key.second + "\"} " + std::to_string(n) + "\n";
    out += "# HELP arena_request_seconds Time from a complete request to its answer.\n";
    out += "# TYPE arena_request_seconds histogram\n";
    // Slots hold separate counts, but the format wants running totals: slots 2, 0, 1 print as 2,
    // 2, 3. The +Inf line then equals the count line.
    int64_t cumulative = 0;
    for (size_t i = 0; i < kBuckets.size(); ++i) {
        cumulative += latency_[i];
        out += "arena_request_seconds_bucket{le=\"" + Number(kBuckets[i]) + "\"} " + std::to_string(cumulative) + "\n";
    }
    cumulative += latency_[kBuckets.size()];
    out += "arena_request_seconds_bucket{le=\"+Inf\"} " + std::to_string(cumulative) + "\n";
    out += "arena_request_seconds_sum " + Number(latencySum_) + "\n";
    out += "arena_request_seconds_count " + std::to_string(latencyCount_) + "\n";
    out += "# HELP arena_store_seconds_total Time calls spent in the store.\n";
    out += "# TYPE arena_store_seconds_total counter\n";
    out += "arena_store_seconds_total " + Number(storeSeconds_) + "\n";
    out += "# HELP arena_store_write_failures_total Writes the database refused (disk full, read-only).\n";
    out += "# TYPE arena_store_write_failures_total counter\n";
    out += "arena_store_write_failures_total " + std::to_string(writeFailures_.load()) + "\n";
    out += "# HELP arena_connections_open Client connections open now.\n";
    out += "# TYPE arena_connections_open gauge\n";
    out += "arena_connections_open " + std::to_string(openConnections) + "\n";
    return out;
}

}  // namespace srv
