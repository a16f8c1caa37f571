#pragma once
// The wall clock the game reads (Unix seconds, local calendar time). Injectable,
// so tests can pin "now" (sign-in days, reward box timers, dates).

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
};

// The system clock in the machine's time zone.
class SystemClock : public Clock {
public:
    std::int64_t UnixSeconds() const override;
    LocalTime Local() const override;
};

// A clock that stays where it is set (tests).
class FixedClock : public Clock {
public:
    explicit FixedClock(std::int64_t unixSeconds) : now_(unixSeconds) {}
    void Set(std::int64_t unixSeconds) { now_ = unixSeconds; }
    void Advance(std::int64_t seconds) { now_ += seconds; }
    std::int64_t UnixSeconds() const override { return now_; }
    // Local time of the machine's zone, like the system clock.
    LocalTime Local() const override;

private:
    std::int64_t now_;
};

LocalTime ToLocalTime(std::int64_t unixSeconds);

// The process-wide clock; SystemClock unless replaced.
const Clock& GetClock();
void SetClock(std::shared_ptr<Clock> clock);  // nullptr restores the system clock

}  // namespace rt
