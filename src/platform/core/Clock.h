#pragma once
// The wall clock the game reads (Unix seconds, local calendar time) and a steady
// clock beside it. Injectable, so tests can pin "now" (sign-in days, reward box
// timers, dates) and move the device's date without moving the steady clock.

#include <cstdint>
#include <memory>

namespace rt {

struct LocalTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 = Sunday
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t UnixSeconds() const = 0;
    virtual LocalTime Local() const = 0;
    // Seconds that only run forward: setting the device's date or time leaves
    // them alone. Only differences between two readings mean anything.
    virtual double SteadySeconds() const = 0;
};

// The system clock in the machine's time zone.
class SystemClock : public Clock {
public:
    std::int64_t UnixSeconds() const override;
    LocalTime Local() const override;
    double SteadySeconds() const override;
};

// A clock that stays where it is set (tests). Its steady time starts where
// the system's is, so a fixed clock put in place mid-run does not move it.
class FixedClock : public Clock {
public:
    explicit FixedClock(std::int64_t unixSeconds);
    // The device's date and time changed: the wall clock jumps, the steady one stays.
    void Set(std::int64_t unixSeconds) { now_ = unixSeconds; }
    // Time passed: both clocks move on.
    void Advance(std::int64_t seconds) {
        now_ += seconds;
        steady_ += static_cast<double>(seconds);
    }
    std::int64_t UnixSeconds() const override { return now_; }
    // Local time of the machine's zone, like the system clock.
    LocalTime Local() const override;
    double SteadySeconds() const override { return steady_; }

private:
    std::int64_t now_;
    double steady_;
};

LocalTime ToLocalTime(std::int64_t unixSeconds);

// The process-wide clock; SystemClock unless replaced.
const Clock& GetClock();
void SetClock(std::shared_ptr<Clock> clock);  // nullptr restores the system clock

}  // namespace rt
