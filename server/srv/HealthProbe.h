#pragma once
// What `GET /health` answers: whether the store keeps writes, found by a tiny
// real write (one row) and cached for a moment, so a load balancer that asks
// many times a second costs one write every `kFreshFor`. A write that a call
// had refused in the last `kFailureHolds` counts too: a nearly full disk may
// still take the probe's one row while refusing a call's new pages.
//
//   200 {"status":"ok"}
//   503 {"status":"store not writable"}   disk full, read-only file or database
//   503 {"status":"store unavailable"}    the database does not answer
//
// While one probe runs, other askers get the last finding at once.

#include "srv/HttpFront.h"
#include "srv/Metrics.h"
#include "srv/Store.h"

#include <chrono>
#include <mutex>

namespace srv {

class HealthProbe {
public:
    static constexpr std::chrono::milliseconds kFreshFor{1500};
    static constexpr std::chrono::seconds kFailureHolds{5};

    HttpAnswer Answer(Store& store, Metrics& metrics);
    // A call's write was refused just now.
    void NoteWriteFailure();

private:
    std::mutex probing_;  // held while a probe runs
    std::mutex mutex_;    // guards the finding
    std::chrono::steady_clock::time_point at_{};
    bool probed_ = false;
    HttpAnswer last_;
    std::chrono::steady_clock::time_point failedAt_{};
    bool failed_ = false;
};

}  // namespace srv
