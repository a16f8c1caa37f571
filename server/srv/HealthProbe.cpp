/*
 * Decides the health answer from three sources in order: a recently noted write refusal, the
 * cached finding, then a fresh store transaction. The probe lock is held across the store access,
 * the state lock only for short reads and updates, so askers are not blocked behind a slow
 * database once a finding exists.
 */
#include "srv/HealthProbe.h"

#include "platform/core/Log.h"

namespace srv {

namespace {
const HttpAnswer kNotWritable{503, R"({"status":"store not writable"})"};
}  // namespace

void HealthProbe::NoteWriteFailure() {
    std::lock_guard<std::mutex> lock(mutex_);
    failedAt_ = std::chrono::steady_clock::now();
    failed_ = true;
}

HttpAnswer HealthProbe::Answer(Store& store, Metrics& metrics) {
    auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked before the cache, so a refusal noted just after an "ok" finding overrides it at
        // once.
        if (failed_ && now - failedAt_ < kFailureHolds) return kNotWritable;
        if (probed_ && now - at_ < kFreshFor) return last_;
    }
    std::unique_lock<std::mutex> probing(probing_, std::try_to_lock);
    if (!probing.owns_lock()) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (probed_) return last_;
        // The first probe of all is still running: wait for its finding.
    }
    if (!probing.owns_lock()) probing.lock();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Another asker may have finished a probe before this one got the lock; reuse its finding
        // instead of writing again.
        if (probed_ && std::chrono::steady_clock::now() - at_ < kFreshFor) return last_;
    }
    HttpAnswer found{200, R"({"status":"ok"})"};
    try {
        auto tx = store.Begin();
        tx->TouchProbe(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count());
        tx->Commit();
    } catch (const StoreWriteFailure& e) {
        rt::LogError(rt::Cat("server: health check: the database refuses writes: ", e.what()));
        metrics.RecordWriteFailure();
        found = kNotWritable;
    } catch (const std::exception& e) {
        rt::LogError(rt::Cat("server: health check failed: ", e.what()));
        found = HttpAnswer{503, R"({"status":"store unavailable"})"};
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Read the clock anew: after a 2 s probe, the starting time would make the finding stale
    // already.
    at_ = std::chrono::steady_clock::now();
    probed_ = true;
    last_ = found;
    return found;
}

}  // namespace srv
