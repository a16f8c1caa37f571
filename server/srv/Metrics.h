#pragma once
// Counters for operators, served in the Prometheus text format: calls by
// path and HTTP status, refusals by path and answer code, a latency
// histogram, open connections and the time spent in the store.
//
// Paths are labels only when the server knows them; anything else counts as
// "other", so a client cannot grow the label set.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace srv {

class Metrics {
public:
    // One finished call. `code` is the answer's "code" ("0" is success).
    void Record(const std::string& path, int status, const std::string& code, double seconds, double storeSeconds);
    // A write the database refused (a call's, or the health probe's).
    void RecordWriteFailure() { ++writeFailures_; }
    std::string Text(int64_t openConnections) const;

    // The counters as they stand, for the operators' console.
    struct Counts {
        std::map<std::pair<std::string, int>, int64_t> calls;         // (path, status)
        std::map<std::pair<std::string, std::string>, int64_t> refusals;  // (path, code)
        int64_t writeFailures = 0;
    };
    Counts Snapshot() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return Counts{calls_, refusals_, writeFailures_.load()};
    }

    static constexpr std::array<double, 14> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                        0.1,    0.25,  0.5,    1.0,   2.5,   5.0,  10.0};

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, int64_t> calls_;
    std::map<std::pair<std::string, std::string>, int64_t> refusals_;
    std::array<int64_t, kBuckets.size() + 1> latency_{};
    double latencySum_ = 0;
    int64_t latencyCount_ = 0;
    double storeSeconds_ = 0;
    std::atomic<int64_t> writeFailures_{0};
};

}  // namespace srv
