/*
 * Tests input scripts in two stages: parsing text into a list of events ordered by frame, and
 * playing that list into a running engine. The parsing tests need no engine and compare events or
 * error messages directly. The last test attaches a script before running frames and watches, from
 * a system inside the frame, what rt::Input reports.
 */
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/render/InputScript.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::EngineTest;

TEST(InputScriptParse, MalformedLinesNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"1 down 10 20\nx up 1 2\n", "s.txt line 2: \"x\" is not a frame number"},
        {"0 down 1 2\n", "s.txt line 1: \"0\" is not a frame number"},
        {"# c\n\n3 down 1\n", "s.txt line 3: down needs <x> <y> [id]"},
        {"3 move a b\n", "s.txt line 1: bad position for move"},
        {"3 up 1 2 99\n", "s.txt line 1: bad touch id \"99\""},
        {"3 key\n", "s.txt line 1: key needs <Name>"},
        {"3 key A sideways\n", "s.txt line 1: key state must be down or up"},
        {"3 jump\n", "s.txt line 1: unknown event \"jump\""},
        {"3\n", "s.txt line 1: an event is missing"},
        {"3 drag 0 0 10 10 0\n", "s.txt line 1: drag needs a frame count"},
        {"3 quit now\n", "s.txt line 1: quit takes nothing"},
        {"3 text   \n", "s.txt line 1: text needs the text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        rt::InputScript s;
        std::string error;
        EXPECT_FALSE(s.Parse(c.text, "s.txt", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(InputScriptParse, ReadsEveryEventKindInFrameOrder) {
    rt::InputScript s;
    std::string error;
    ASSERT_TRUE(s.Parse("5 up 30 40   # release\n"
                        "2 down 10.5 20 1\r\n"
                        "3 key Escape\n"
                        "4 key A down\n"
                        "4 text 你好 world\n"
                        "9 quit\n",
                        "s", error))
        << error;
    const auto& ev = s.events();
    // Six lines give seven events, because a key without a state becomes a press and a release one
    // frame later. Escape's release lands in frame 4 ahead of the two events written for that
    // frame, so ties keep script order.
    ASSERT_EQ(ev.size(), 7u);
    EXPECT_EQ(ev[0].frame, 2);
    EXPECT_EQ(ev[0].touch.id, 1);
    EXPECT_FLOAT_EQ(ev[0].touch.position.x, 10.5f);
    EXPECT_EQ(ev[1].frame, 3);
    EXPECT_TRUE(ev[1].key.down);
    EXPECT_EQ(ev[2].frame, 4);  // the press's release, one frame later
    EXPECT_FALSE(ev[2].key.down);
    EXPECT_EQ(ev[4].text, "你好 world");
    EXPECT_EQ(ev[5].touch.phase, rt::TouchPhase::Up);
    EXPECT_EQ(ev[6].kind, rt::ScriptedEvent::Kind::Quit);
    EXPECT_EQ(s.lastFrame(), 9);
}

TEST(InputScriptParse, DragIsDownMovesAndUp) {
    rt::InputScript s;
    std::string error;
    ASSERT_TRUE(s.Parse("10 drag 0 0 100 50 4\n", "s", error)) << error;
    const auto& ev = s.events();
    // One press, four moves and one release. Each move covers a quarter of the way, so the second
    // is at x = 100 * 2 / 4 = 50, and the release comes at frame 10 + 4 = 14.
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev.front().touch.phase, rt::TouchPhase::Down);
    EXPECT_EQ(ev.front().frame, 10);
    EXPECT_FLOAT_EQ(ev[2].touch.position.x, 50.0f);
    EXPECT_EQ(ev.back().touch.phase, rt::TouchPhase::Up);
    EXPECT_EQ(ev.back().frame, 14);
    EXPECT_FLOAT_EQ(ev.back().touch.position.y, 50.0f);
}

class InputScriptRun : public EngineTest {};

TEST_F(InputScriptRun, EventsArriveInTheirFrameThroughInput) {
    rt::InputScript s;
    std::string error;
    ASSERT_TRUE(s.Parse("2 down 100 200\n3 move 110 210\n4 up 120 220\n3 key Space\n6 quit\n", "s", error));
    s.Attach(*engine);
    struct Seen {
        long long frame;
        rt::TouchPhase phase;
        glm::vec2 pos;
    };
    std::vector<Seen> seen;
    std::vector<long long> spaceFrames;
    std::vector<bool> pointerDown;
    // The system captures these local vectors by reference, so frames may run only while they are
    // in scope.
    engine->AddSystem(rt::Phase::Animation, [&] {
        for (const auto& t : rt::Input::Touches()) seen.push_back({rt::Time::frameCount(), t.phase, t.position});
        if (rt::Input::KeyPressed("Space")) spaceFrames.push_back(rt::Time::frameCount());
        pointerDown.push_back(rt::Input::PointerDown());
    });
    // Ten frames are requested, but the quit in frame 6 ends the run there.
    Frames(10);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].frame, 2);
    EXPECT_EQ(seen[0].phase, rt::TouchPhase::Down);
    EXPECT_EQ(seen[1].frame, 3);
    EXPECT_EQ(seen[2].frame, 4);
    EXPECT_FLOAT_EQ(seen[2].pos.y, 220.0f);
    EXPECT_EQ(spaceFrames, std::vector<long long>({3}));
    // One entry per frame from 1 to 6. The pointer already reads as up in frame 4, where the
    // release arrives, and the sixth entry shows that the quitting frame still runs its systems.
    EXPECT_EQ(pointerDown, std::vector<bool>({false, true, true, false, false, false}));
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(engine->exitCode(), 0);
    EXPECT_EQ(rt::Time::frameCount(), 6);
}

}  // namespace
