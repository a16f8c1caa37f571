#pragma once
// Fixed-interval timers with catch-up. A Tick calls its handler once per
// elapsed interval of whole milliseconds and carries the remainder to the
// next frame, so the battle advances in fixed 30 ms steps at any frame rate.

#include <functional>
#include <memory>

using TickHandler = std::function<void()>;

class Tick {
public:
    // Interval 30 ms, no lifetime limit; created paused and registered with the manager.
    static std::shared_ptr<Tick> New();
    // Interval `delay` ms, lifetime `stopTime` ms (0 or less: none); paused and registered.
    static std::shared_ptr<Tick> New(int delay, int stopTime);

    void setCallBack(TickHandler handler) { mHandler = std::move(handler); }
    void start() { m_StopFlag = false; }
    void reStart() {
        m_StopFlag = false;
        m_Timer = 0;
        m_AccumulativeTime = 0;
    }
    void stop() { m_StopFlag = true; }
    bool isStop() const { return m_StopFlag; }
    bool isEnd() const { return m_EndFlag; }
    // Calls the handler once now, outside the interval bookkeeping.
    void update() {
        if (mHandler) mHandler();
    }
    void onDispose() {
        m_StopFlag = true;
        m_EndFlag = true;
        m_DestroyFlag = true;
        mHandler = nullptr;
    }
    // Advances by `timeElapsed` ms (called by the manager's pass).
    void onTick(int timeElapsed);

    // The accumulated milliseconds (not a count of calls).
    int Times() const { return m_Timer; }
    float DelayTimes() const { return mDelayTimes; }

    int mDelay = 30;
    TickHandler mHandler;
    int m_Timer = 0;
    int m_StopTime = 0;
    int m_AccumulativeTime = 0;
    bool m_StopFlag = true;
    bool m_EndFlag = false;
    bool m_DestroyFlag = false;
    float mDelayTimes = 0.03f;

private:
    Tick() = default;
};
