/*
 * Steps an engine frame by frame to check when a routine's waits resume and what ends it early. A
 * component calls its own coroutine and passes the result to StartRoutine, which runs it up to the
 * first wait; later frames carry it on. Logs stamped with the frame number show the timing, and a
 * guard object among the coroutine's locals shows when its frame is destroyed.
 */
#include "platform/core/Engine.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::EngineTest;

// Sets the caller's bool when it is destroyed. As a coroutine local it lives in the coroutine
// frame, so the bool must outlive the routine.
struct Flag {
    bool* set;
    ~Flag() { *set = true; }
};

struct Owner : rt::Component {
    std::vector<std::string> log;
    bool localsDestroyed = false;

    rt::Routine Child() {
        log.push_back("child-start");
        co_await rt::NextFrame();
        log.push_back("child-end");
    }
    rt::Routine Main() {
        Flag f{&localsDestroyed};
        log.push_back("start@" + std::to_string(rt::Time::frameCount()));
        co_await rt::NextFrame();
        log.push_back("next@" + std::to_string(rt::Time::frameCount()));
        // The parent goes on in the same frame in which the child ends: the child starts in frame
        // 1, ends in frame 2, and "after-child@2" follows.
        co_await Child();
        log.push_back("after-child@" + std::to_string(rt::Time::frameCount()));
        co_await rt::WaitSeconds(0.1f);
        log.push_back("waited@" + std::to_string(rt::Time::frameCount()));
        co_await rt::EndOfFrame();
        log.push_back("eof@" + std::to_string(rt::Time::frameCount()));
        co_await rt::WaitSeconds(100.0f);
        log.push_back("never");
    }
    void OnLateUpdate() override { log.push_back("late@" + std::to_string(rt::Time::frameCount())); }
};

TEST_F(EngineTest, RoutinesResumeInTheirPhasesAndDieWithTheirOwner) {
    auto* o = rt::CreateObject("o")->AddComponent<Owner>();
    o->StartRoutine(o->Main());
    EXPECT_EQ(o->log, (std::vector<std::string>{"start@0"})) << "runs at once up to the first wait";
    engine->Run(1, 0.05f);  // frame 1
    engine->Run(1, 0.05f);  // frame 2: child resumes and ends; waiting 0.1 s from frame 2
    engine->Run(3, 0.05f);  // frames 3..5
    // The end-of-frame wait resumes after late update in the same frame.
    std::vector<std::string> got(o->log.begin(), o->log.end());
    // A run through frame 5 logs twelve entries: five from Main, two from Child and five late
    // updates. The assert stops the test before the fixed indexes below could run past the end.
    ASSERT_GE(got.size(), 10u);
    EXPECT_EQ(std::count(got.begin(), got.end(), "never"), 0);
    EXPECT_NE(std::find(got.begin(), got.end(), "after-child@2"), got.end());
    auto waited = std::find(got.begin(), got.end(), "waited@4");
    ASSERT_NE(waited, got.end());
    auto eof = std::find(got.begin(), got.end(), "eof@4");
    ASSERT_NE(eof, got.end());
    // The search starts at "waited@4", so a late update logged before it would not be found and
    // the comparison would fail.
    EXPECT_LT(std::find(waited, got.end(), "late@4"), eof) << "end of frame comes after late update";
    EXPECT_EQ(got[1], "next@1");
    EXPECT_EQ(got[2], "child-start") << "a child routine starts at once";
}

TEST_F(EngineTest, DestroyingTheOwnerDestroysTheSuspendedRoutineFrame) {
    bool destroyed = false;
    struct Holder : rt::Component {
        bool* flag = nullptr;
        rt::Routine Wait() {
            Flag f{flag};
            co_await rt::WaitSeconds(10.0f);
        }
    };
    auto* h = rt::CreateObject("h")->AddComponent<Holder>();
    h->flag = &destroyed;
    h->StartRoutine(h->Wait());
    Frames(2);
    EXPECT_FALSE(destroyed);
    rt::Destroy(&h->object());
    // Destruction waits for the end of a frame, so one more frame is needed before the coroutine's
    // locals go.
    Frames(1);
    EXPECT_TRUE(destroyed);
}

TEST_F(EngineTest, DeactivatingStopsRoutinesAndStopRoutineStopsOne) {
    struct Counter : rt::Component {
        int a = 0, b = 0;
        rt::Routine Count(int* n) {
            for (;;) {
                ++*n;
                co_await rt::NextFrame();
            }
        }
    };
    auto* c = rt::CreateObject("c")->AddComponent<Counter>();
    rt::RoutineHandle ha = c->StartRoutine(c->Count(&c->a));
    c->StartRoutine(c->Count(&c->b));
    Frames(2);
    // One count comes from StartRoutine itself and one from each of the two frames.
    EXPECT_EQ(c->a, 3);
    c->StopRoutine(ha);
    Frames(2);
    EXPECT_EQ(c->a, 3);
    EXPECT_EQ(c->b, 5);
    c->object().SetActive(false);
    Frames(2);
    EXPECT_EQ(c->b, 5);
    c->object().SetActive(true);
    EXPECT_TRUE(static_cast<bool>(c->StartRoutine(c->Count(&c->a)))) << "an active owner can start again";
}

TEST_F(EngineTest, WaitUntilChecksEveryFrame) {
    struct Waiter : rt::Component {
        bool go = false, done = false;
        rt::Routine Run() {
            // The predicate reads the member anew at each check, so setting go from outside is
            // enough to let the routine through on the next frame.
            co_await rt::WaitUntil([this] { return go; });
            done = true;
        }
    };
    auto* w = rt::CreateObject("w")->AddComponent<Waiter>();
    w->StartRoutine(w->Run());
    Frames(3);
    EXPECT_FALSE(w->done);
    w->go = true;
    Frames(1);
    EXPECT_TRUE(w->done);
}

}  // namespace
