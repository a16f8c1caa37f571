/*
 * Supplies wall, calendar and steady time through one shared clock that starts as the system clock
 * and can be swapped. Both clock kinds turn Unix seconds into calendar fields through the same
 * conversion.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <ctime>

namespace rt {

LocalTime ToLocalTime(std::int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime lt;
    // tm counts years from 1900 and months from 0: 124 and 0 mean January 2024.
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.weekday = tm.tm_wday;
    return lt;
}

std::int64_t SystemClock::UnixSeconds() const { return static_cast<std::int64_t>(std::time(nullptr)); }
LocalTime SystemClock::Local() const { return ToLocalTime(UnixSeconds()); }
double SystemClock::SteadySeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

FixedClock::FixedClock(std::int64_t unixSeconds) : now_(unixSeconds), steady_(SystemClock().SteadySeconds()) {}
LocalTime FixedClock::Local() const { return ToLocalTime(now_); }

namespace {
std::shared_ptr<Clock>& Current() {
    static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
    return c;
}
}  // namespace

// The reference dies when SetClock drops the last owner, so fetch it anew.
const Clock& GetClock() { return *Current(); }

void SetClock(std::shared_ptr<Clock> clock) {
    Current() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

}  // namespace rt
