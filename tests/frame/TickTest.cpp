/*
 * Tests timers (Tick) and the TickManager that drives them. Most tests hand the manager exact
 * clock times through Feed, while the last two run the real frame loop. A timer gathers whole
 * milliseconds and is called once for each full interval, 30 ms by default, keeping the rest in
 * Times(). Other cases change timers from inside their own handlers, where the order of the call
 * and the subtraction shows.
 */
#include "app/Boot.h"
#include "frame/Tick.h"
#include "frame/TickManager.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using testing_support::EngineTest;

class TickTest : public EngineTest {
protected:
    // Feeds the manager frames of the given lengths (ms) directly.
    void Feed(std::initializer_list<double> frameMs) {
        for (double ms : frameMs) {
            // PassAt takes a clock reading in seconds, not a frame length, so the lengths are
            // summed and the clock never goes back within a test.
            now += ms / 1000.0;
            manager->PassAt(now);
        }
    }
    void SetUp() override {
        EngineTest::SetUp();
        CreateManagers(ManagerSet::Battle);
        // The instance exists only once CreateManagers has run.
        manager = TickManager::Instance();
    }
    TickManager* manager = nullptr;
    double now = 0.0;
};

TEST_F(TickTest, CatchUpCallsOncePerIntervalAndCarriesTheRest) {
    auto t = Tick::New();
    int calls = 0;
    t->setCallBack([&] { ++calls; });
    t->start();
    Feed({100});
    // 100 ms hold three intervals of 30 and leave 10; the next 20 ms fill the fourth exactly and
    // leave 0.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(t->Times(), 10);
    Feed({20});
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(t->Times(), 0);
    EXPECT_FLOAT_EQ(t->DelayTimes(), 0.03f);
}

TEST_F(TickTest, ElapsedTimeIsTruncatedToWholeMilliseconds) {
    auto t = Tick::New();
    t->start();
    Feed({29.9});
    EXPECT_EQ(t->Times(), 29);
}

TEST_F(TickTest, APausedTimerIsNeverCalledAndStaysListedUntilDisposed) {
    auto t = Tick::New();
    int calls = 0;
    t->setCallBack([&] { ++calls; });
    Feed({100, 100});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(manager->m_TickList.size(), 1u);
    t->onDispose();
    // Disposing only marks the timer; the next pass takes it off the list, so even a 1 ms frame is
    // enough.
    Feed({1});
    EXPECT_TRUE(manager->m_TickList.empty());
}

// With an interval of 30 and a lifetime of 100, the first two frames reach 80 ms in total. The
// third reaches 120, past the lifetime, so the timer stops without a call although 20 + 40 ms
// would have covered two intervals.
TEST_F(TickTest, ALifetimePausesTheTimerWithoutACallOnTheFrameItRunsOut) {
    auto t = Tick::New(30, 100);
    int calls = 0;
    t->setCallBack([&] { ++calls; });
    t->start();
    Feed({40});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->Times(), 10);
    Feed({40});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(t->Times(), 20);
    Feed({40});
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(t->isStop());
}

TEST_F(TickTest, RestartingFromTheHandlerLeavesMinusOneInterval) {
    auto t = Tick::New();
    int calls = 0;
    // The handler is stored in the timer, so capturing the shared pointer would make the timer
    // keep itself alive.
    Tick* raw = t.get();
    t->setCallBack([&] {
        ++calls;
        if (calls == 1) raw->reStart();
    });
    t->start();
    Feed({30});
    EXPECT_EQ(calls, 1);
    // The restart sets the time to 0 during the call, and the interval is subtracted after it: 0 -
    // 30 = -30. Two more frames of 30 ms are needed to reach 30 again.
    EXPECT_EQ(t->Times(), -30);
    Feed({30});
    EXPECT_EQ(calls, 1) << "the next call comes two intervals later";
    Feed({30});
    EXPECT_EQ(calls, 2);
}

TEST_F(TickTest, DisposingFromTheHandlerEndsTheCatchUpAtOnce) {
    auto t = Tick::New();
    int calls = 0;
    Tick* raw = t.get();
    t->setCallBack([&] {
        ++calls;
        raw->onDispose();
    });
    t->start();
    // 300 ms would be ten calls, but the loop stops once the first has disposed the timer.
    Feed({300});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(t->isEnd());
    Feed({1});
    EXPECT_TRUE(manager->m_TickList.empty());
}

TEST_F(TickTest, TimersAddedDuringAPassWaitForTheNextPass) {
    std::shared_ptr<Tick> added;
    int addedCalls = 0;
    auto t = Tick::New();
    t->setCallBack([&] {
        // Keeps later calls from replacing the timer, so addedCalls counts one timer only.
        if (added) return;
        added = Tick::New();
        added->setCallBack([&] { ++addedCalls; });
        added->start();
    });
    t->start();
    Feed({30});
    EXPECT_EQ(addedCalls, 0);
    Feed({30});
    EXPECT_EQ(addedCalls, 1);
}

TEST_F(TickTest, AThrowingHandlerAbandonsTheRestOfThePassAndTheOthersRunNextFrame) {
    // The pass walks from the last timer to the first: late, then failing, then early.
    int early = 0, failing = 0, late = 0;
    auto e = Tick::New();
    e->setCallBack([&] { ++early; });
    auto f = Tick::New();
    f->setCallBack([&] {
        // Throws on the first call only, so the second pass can show that the timer still works.
        if (++failing == 1) throw std::runtime_error("step failed");
    });
    auto l = Tick::New();
    l->setCallBack([&] { ++late; });
    for (auto* t : {e.get(), f.get(), l.get()}) t->start();

    rt::LogCapture log;
    EXPECT_NO_THROW(Feed({30}));
    EXPECT_EQ(late, 1);
    EXPECT_EQ(failing, 1);
    EXPECT_EQ(early, 0) << "the rest of the pass is abandoned";
    EXPECT_TRUE(log.Contains("step failed"));
    EXPECT_EQ(f->Times(), 0) << "the failed call still spends its interval";

    Feed({30});
    EXPECT_EQ(late, 2);
    EXPECT_EQ(failing, 2);
    EXPECT_EQ(early, 1) << "the skipped timer carries its time to the next pass";
    Feed({30});
    EXPECT_EQ(early, 2);
}

TEST_F(TickTest, AThrowingHandlerDoesNotEndTheFrameLoop) {
    auto t = Tick::New();
    int calls = 0;
    t->setCallBack([&] {
        ++calls;
        throw std::runtime_error("always fails");
    });
    t->start();
    rt::LogCapture log;
    EXPECT_NO_THROW(Frames(10, 0.03f));
    // Frames are cut to whole milliseconds, so the total may fall just short of 300 and give nine
    // calls instead of ten.
    EXPECT_GE(calls, 9) << "called once per interval, every frame";
    EXPECT_LE(calls, 10);
}

TEST_F(TickTest, TheManagerRunsFromTheFrameLoopOnGameTime) {
    auto t = Tick::New();
    int calls = 0;
    t->setCallBack([&] { ++calls; });
    t->start();
    Frames(10, 0.03f);  // 300 ms of game time
    EXPECT_GE(calls, 9);
    EXPECT_LE(calls, 10);
}

}  // namespace
