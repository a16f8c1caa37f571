#include "frame/TickManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <exception>

void TickManager::Pass() { PassAt(rt::Time::time()); }

void TickManager::PassAt(double now) {
    const int elapsed = static_cast<int>((now - m_LastTime) * 1000.0);
    m_LastTime = now;
    // Timers added during the pass sit past the starting index and wait for
    // the next pass; a timer ended during the pass goes when the walk reaches it.
    // A handler that throws ends this pass where it stands: the timers the
    // walk has yet to reach are served on the next frame, and the frame loop
    // goes on.
    try {
        for (std::size_t i = m_TickList.size(); i-- > 0;) {
            if (i >= m_TickList.size()) continue;  // a handler shrank the list
            Tick* t = m_TickList[i].get();
            if (!t || t->isEnd()) {
                m_TickList.erase(m_TickList.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            t->onTick(elapsed);
        }
    } catch (const std::exception& e) {
        rt::LogError(rt::Cat("定时器回调异常,本帧其余定时器顺延-->>>", e.what()));
    } catch (...) {
        rt::LogError("定时器回调异常,本帧其余定时器顺延-->>>未知异常");
    }
}
