#include "platform/core/Engine.h"
#include "platform/core/Lifecycle.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using testing_support::EngineTest;

// A suspended engine (the app in the background) reads input and counts
// frames; game time, updates, HTTP answers and drawing wait, and carry on
// from where they stood once it is resumed.
TEST_F(EngineTest, ASuspendedEngineOnlyReadsInputAndKeepsGameTimeStill) {
    std::map<rt::Phase, int> runs;
    for (rt::Phase p : {rt::Phase::Input, rt::Phase::Update, rt::Phase::Http, rt::Phase::Render, rt::Phase::EndOfFrame})
        engine->AddSystem(p, [&runs, p] { ++runs[p]; });
    Frames(2);
    const double before = rt::Time::time();
    const long long frame = rt::Time::frameCount();
    engine->SetSuspended(true);
    Frames(5);
    EXPECT_EQ(runs[rt::Phase::Input], 7);
    for (rt::Phase p : {rt::Phase::Update, rt::Phase::Http, rt::Phase::Render, rt::Phase::EndOfFrame})
        EXPECT_EQ(runs[p], 2) << static_cast<int>(p);
    EXPECT_EQ(rt::Time::time(), before);
    EXPECT_EQ(rt::Time::deltaTime(), 0.0f);
    EXPECT_EQ(rt::Time::frameCount(), frame + 5);
    engine->SetSuspended(false);
    Frames(1);
    EXPECT_EQ(runs[rt::Phase::Http], 3);
    EXPECT_GT(rt::Time::time(), before);
    // Input that sends the app away (the platform's event, a script line)
    // stops its own frame after the input phase.
    bool away = false;
    engine->AddSystem(rt::Phase::Input, [&] {
        if (away) engine->SetSuspended(true);
    });
    away = true;
    Frames(1);
    EXPECT_EQ(runs[rt::Phase::Update], 3);
    EXPECT_EQ(runs[rt::Phase::Http], 3);
}

// Platforms differ in what they send: a "did" alone counts as will + did, and
// a repeated "will" is not told twice.
TEST(Lifecycle, EachChangeIsToldOnceAsAWillAndDidPair) {
    rt::Lifecycle::Reset();
    std::vector<rt::AppEvent> told;
    rt::Lifecycle::Listen([&](rt::AppEvent e) { told.push_back(e); });
    using E = rt::AppEvent;
    rt::Lifecycle::Post(E::DidEnterBackground);
    EXPECT_TRUE(rt::Lifecycle::InBackground());
    rt::Lifecycle::Post(E::WillEnterBackground);
    rt::Lifecycle::Post(E::WillEnterForeground);
    EXPECT_FALSE(rt::Lifecycle::InBackground());
    rt::Lifecycle::Post(E::DidEnterForeground);
    rt::Lifecycle::Post(E::WillEnterForeground);
    EXPECT_EQ(told, (std::vector<E>{E::WillEnterBackground, E::DidEnterBackground, E::WillEnterForeground,
                                    E::DidEnterForeground}));
    rt::Lifecycle::Reset();
}

}  // namespace
