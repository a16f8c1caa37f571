/*
 * Drives Tick timers with hand-made frame lengths and checks how many callbacks come and what
 * remainder is left. Most tests feed milliseconds straight to TickManager, which passes them on to
 * its listed timers; the last one goes through the engine's frame loop instead. A new timer is
 * listed at once but gets no callback before start().
 */
#include "frame/Tick.h"
#include "frame/TickManager.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

using testing_support::EngineTest;

class TickTest : public EngineTest {
protected:
    // Feeds the manager frames of the given lengths (ms) directly.
    void Feed(std::initializer_list<double> frameMs) {
        for (double ms : frameMs) {
            // PassAt takes an absolute time in seconds, so now keeps adding up across Feed calls
            // within a test.
            now += ms / 1000.0;
            manager->PassAt(now);
        }
    }
    void SetUp() override {
        EngineTest::SetUp();
        manager = TickManager::Instance();
    }
    TickManager* manager = nullptr;
    double now = 0.0;
};

// With the default 30 ms interval, 100 ms gives three calls and leaves 10; 20 more make 30, so a
// fourth call leaves 0.
TEST_F(TickTest, CatchUpCallsOncePerIntervalAndCarriesTheRest) {
    auto t = Tick::New();
    int calls = 0;
    t->setCallBack([&] { ++calls; });
    t->start();
    Feed({100});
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
    Feed({1});
    EXPECT_TRUE(manager->m_TickList.empty());
}

// The third frame brings the total to 120 ms, past the lifetime of 100, so the timer stops
// although 20 + 40 covers another interval.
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

// reStart() zeroes the count inside the handler, and the interval is still subtracted after it
// returns: 0 - 30 = -30.
TEST_F(TickTest, RestartingFromTheHandlerLeavesMinusOneInterval) {
    auto t = Tick::New();
    int calls = 0;
    Tick* raw = t.get();
    t->setCallBack([&] {
        ++calls;
        if (calls == 1) raw->reStart();
    });
    t->start();
    Feed({30});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->Times(), -30);
    Feed({30});
    EXPECT_EQ(calls, 1) << "the next call comes two intervals later";
    Feed({30});
    EXPECT_EQ(calls, 2);
}

// 300 ms holds ten intervals, yet only one call is made. The entry leaves the list on the
// following pass.
TEST_F(TickTest, DisposingFromTheHandlerEndsTheCatchUpAtOnce) {
    auto t = Tick::New();
    int calls = 0;
    Tick* raw = t.get();
    t->setCallBack([&] {
        ++calls;
        raw->onDispose();
    });
    t->start();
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

TEST_F(TickTest, TheManagerRunsFromTheFrameLoopOnGameTime) {
    auto t = Tick::New();
    int calls = 0;
    t->setCallBack([&] { ++calls; });
    t->start();
    Frames(10, 0.03f);  // 300 ms of game time
    // The range allows for one call fewer than the exact 300 / 30 = 10.
    EXPECT_GE(calls, 9);
    EXPECT_LE(calls, 10);
}

}  // namespace
