#include "frame/Tick.h"

#include "frame/TickManager.h"

std::shared_ptr<Tick> Tick::New() { return New(30, 0); }

std::shared_ptr<Tick> Tick::New(int delay, int stopTime) {
    std::shared_ptr<Tick> t(new Tick());
    t->mDelay = delay;
    t->m_StopTime = stopTime;
    t->mDelayTimes = static_cast<float>(delay) / 1000.0f;
    if (TickManager* m = TickManager::Instance()) m->addTick(t);
    return t;
}

void Tick::onTick(int timeElapsed) {
    if (m_EndFlag || m_StopFlag) return;
    if (m_StopTime >= 1) {
        m_AccumulativeTime += timeElapsed;
        if (m_AccumulativeTime > m_StopTime) {
            m_StopFlag = true;
            return;
        }
    }
    if (mDelay <= 0) return;
    m_Timer += timeElapsed;
    while (m_Timer >= mDelay) {
        if (mHandler) {
            // The handler may restart or dispose this timer: read both values
            // only after it returns.
            // A throwing handler still spends its interval, so a timer that
            // fails every time is called once per interval, not in a growing burst.
            try {
                mHandler();
            } catch (...) {
                m_Timer -= mDelay;
                throw;
            }
            m_Timer -= mDelay;
            if (m_EndFlag) break;
        } else {
            m_Timer -= mDelay;
        }
        if (m_StopFlag) break;
    }
}
