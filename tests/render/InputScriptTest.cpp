/*
 * Checks how the text of an input script becomes timed events and how those events reach a running
 * engine. The parse tests call Parse and read back events, seed and frame times. The run tests
 * parse or load a script, attach it to the test engine, step frames, and note in an Animation
 * system what rt::Input reports, so their expected values are frame numbers counted from 1.
 * Scripts that name views ask through callbacks backed by sets and maps, which a test changes
 * between frames to open a view or hide a widget in mid-run.
 */
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Lifecycle.h"
#include "platform/render/InputRecorder.h"
#include "platform/render/InputScript.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_support::EngineTest;

TEST(InputScriptParse, MalformedLinesNameTheLine) {
    // The expected error is looked up with find, so a row may give just the part that matters and
    // leave the wording after it free to change.
    struct Case {
        const char* text;
        const char* error;
    };
    // Frame order is checked against the first frame of the previous line. A drag over 10 frames
    // from frame 5, followed by a line at frame 4, therefore names frame 5 and not the drag's last
    // frame.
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
        {"+0 down 1 2\n", "s.txt line 1: \"+0\" on the first line gives frame 0"},
        {"3 down 1 2\n+x up 1 2\n", "s.txt line 2: \"+x\" is not +N"},
        {"3 down 1 2\n+-2 up 1 2\n", "s.txt line 2: \"+-2\" is not +N"},
        {"3 tap UIPauseView\n", "s.txt line 1: tap needs <View>/<child>"},
        {"3 tap /HomeBtn\n", "s.txt line 1: tap needs <View>/<child>"},
        {"3 tap UIPauseView/a//b\n", "s.txt line 1: tap needs <View>/<child>"},
        {"3 tap UIPauseView/ x\n", "s.txt line 1: tap needs <View>/<child>"},
        {"3 wait\n", "s.txt line 1: wait needs <View> [seconds]"},
        {"3 wait UIMatchView 0\n", "s.txt line 1: bad wait time \"0\""},
        {"3 wait UIMatchView soon\n", "s.txt line 1: bad wait time \"soon\""},
        {"5 down 1 2\n# later\n3 up 1 2\n", "s.txt line 3: frame 3 comes before the previous line's frame 5"},
        {"5 drag 0 0 9 9 10\n4 key Space\n", "s.txt line 2: frame 4 comes before the previous line's frame 5"},
        {"3 key Esc\n", "s.txt line 1: unknown key \"Esc\""},
        {"3 key a\n", "s.txt line 1: unknown key \"a\""},
        {"3 key F13 down\n", "s.txt line 1: unknown key \"F13\""},
        {"seed\n", "s.txt line 1: seed needs one whole number"},
        {"seed -4\n", "s.txt line 1: seed needs one whole number"},
        {"3 dt 2\n", "s.txt line 1: dt needs seconds from 0 to 1"},
        {"frame-time 0\n", "s.txt line 1: frame-time needs the seconds per frame"},
        {"frame-time 1/60\n", "s.txt line 1: frame-time needs the seconds per frame"},
        {"window 540\n", "s.txt line 1: window needs the window size"},
        {"window 540x0\n", "s.txt line 1: window needs the window size"},
        {"window 540 960\n", "s.txt line 1: window needs the window size"},
        {"3 tap V/a maybe\n", "s.txt line 1: tap needs <View>/<child>[/<child>...] [if-shown]"},
        {"3 steer V/a 10\n", "s.txt line 1: steer needs <View>/<from>"},
        {"3 steer V V/b 10\n", "s.txt line 1: steer needs <View>/<from>"},
        {"3 steer V/a b/ 10\n", "s.txt line 1: steer needs <View>/<from>"},
        {"3 steer V/a b 0\n", "s.txt line 1: steer needs a frame count of 1 or more"},
        {"3 repeat 0\n+1 end\n", "s.txt line 1: repeat needs <count>"},
        {"3 repeat 2 when V\n+1 end\n", "s.txt line 1: repeat needs <count>"},
        {"3 repeat 2\n+1 repeat 2\n", "s.txt line 2: repeat blocks do not nest"},
        {"3 key A\n+1 end\n", "s.txt line 2: end without a repeat"},
        {"3 repeat 2\n+0 end\n", "s.txt line 2: a repeat block must last at least one frame"},
        {"1 down 1 1\n3 repeat 2\n+1 key A\n", "s.txt line 2: repeat without an end"},
        {"3 finger down 1 2\n", "s.txt line 1: finger needs down|move|up <x> <y> <finger>"},
        {"3 finger press 1 2 0\n", "s.txt line 1: finger needs down|move|up"},
        {"3 finger up 1 2 40\n", "s.txt line 1: bad finger number \"40\""},
        {"3 background now\n", "s.txt line 1: background takes nothing after it"},
        {"3 lose-context 2\n", "s.txt line 1: lose-context takes nothing after it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh script and error string for each row, so nothing left by an earlier parse can
        // satisfy this one.
        rt::InputScript s;
        std::string error;
        EXPECT_FALSE(s.Parse(c.text, "s.txt", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Seven lines give eight events, because a key line without a state is a press plus a release one
// frame later. The release of Escape lands in frame 4, ahead of the two events whose own lines say
// frame 4. The carriage return on the first line and the comment after the up line must not leak
// into the values.
TEST(InputScriptParse, ReadsEveryEventKindInFrameOrder) {
    rt::InputScript s;
    std::string error;
    ASSERT_TRUE(s.Parse("2 down 10.5 20 1\r\n"
                        "3 key Escape\n"
                        "4 key A down\n"
                        "4 text 你好 world\n"
                        "5 up 30 40   # release\n"
                        "6 key F12 up\n"
                        "9 quit\n",
                        "s", error))
        << error;
    const auto& ev = s.events();
    ASSERT_EQ(ev.size(), 8u);
    EXPECT_EQ(ev[0].frame, 2);
    EXPECT_EQ(ev[0].touch.id, 1);
    EXPECT_FLOAT_EQ(ev[0].touch.position.x, 10.5f);
    EXPECT_EQ(ev[1].frame, 3);
    EXPECT_TRUE(ev[1].key.down);
    EXPECT_EQ(ev[2].frame, 4);  // the press's release, one frame later
    EXPECT_FALSE(ev[2].key.down);
    EXPECT_EQ(ev[4].text, "你好 world");
    EXPECT_EQ(ev[5].touch.phase, rt::TouchPhase::Up);
    EXPECT_EQ(ev[6].key.key, "F12");
    EXPECT_EQ(ev[7].kind, rt::ScriptedEvent::Kind::Quit);
    EXPECT_EQ(s.lastFrame(), 9);
}

TEST(InputScriptParse, PlusNCountsFromThePreviousLinesFirstFrame) {
    rt::InputScript s;
    std::string error;
    // The +3 counts from the drag's first frame, 5 + 3 = 8, not from its end at 25, so a key can
    // be pressed while the finger is still dragging. On the first line +5 counts from 0.
    ASSERT_TRUE(s.Parse("+5 drag 0 0 10 10 20\n"   // 5..25
                        "+3 key Space\n"           // 8, 9: from the drag's first frame
                        "+0 tap UIPauseView/PauseCenter/HomeBtn\n"  // 8 down, 9 up
                        "40 wait UIMatchView 2.5\n"
                        "+1 quit\n",
                        "s", error))
        << error;
    std::vector<std::pair<long long, rt::ScriptedEvent::Kind>> got;
    for (const auto& e : s.events()) {
        // Touch events are left out because the drag spreads them over frames 5 to 25, in between
        // the events compared here.
        if (e.kind != rt::ScriptedEvent::Kind::Touch) got.emplace_back(e.frame, e.kind);
    }
    using K = rt::ScriptedEvent::Kind;
    // Events are sorted by frame, and inside one frame they keep the order of their lines: the key
    // comes before the tap in frame 8, and its release before the TapUp in frame 9.
    EXPECT_EQ(got, (std::vector<std::pair<long long, K>>{
                       {8, K::Key}, {8, K::Tap}, {9, K::Key}, {9, K::TapUp}, {40, K::Wait}, {41, K::Quit}}));
    EXPECT_EQ(s.events().front().frame, 5);
    const auto wait = std::find_if(s.events().begin(), s.events().end(), [](const auto& e) { return e.kind == K::Wait; });
    EXPECT_EQ(wait->text, "UIMatchView");
    EXPECT_DOUBLE_EQ(wait->timeout, 2.5);
    // An event keeps its source line, counted from 1, which is what a failure during the run
    // names.
    EXPECT_EQ(wait->line, 4);
}

TEST(InputScriptParse, DragIsDownMovesAndUp) {
    rt::InputScript s;
    std::string error;
    ASSERT_TRUE(s.Parse("10 drag 0 0 100 50 4\n", "s", error)) << error;
    const auto& ev = s.events();
    // A drag of 4 frames is a down, four moves and an up. The moves go in equal parts, so ev[2],
    // the second move, is at 2/4 of 100, which is 50. The up comes 4 frames after the down, at the
    // end point.
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev.front().touch.phase, rt::TouchPhase::Down);
    EXPECT_EQ(ev.front().frame, 10);
    EXPECT_FLOAT_EQ(ev[2].touch.position.x, 50.0f);
    EXPECT_EQ(ev.back().touch.phase, rt::TouchPhase::Up);
    EXPECT_EQ(ev.back().frame, 14);
    EXPECT_FLOAT_EQ(ev.back().touch.position.y, 50.0f);
}

TEST(InputScriptParse, RecordedSeedAndFrameTimes) {
    rt::InputScript s;
    std::string error;
    // The seed is the largest unsigned 64-bit value, which a parser going through a signed or
    // floating type would spoil.
    ASSERT_TRUE(s.Parse("seed 18446744073709551615\n1 dt 0.0166666675\n40 dt 0.05\n41 dt 0.0166666675\n", "r", error))
        << error;
    ASSERT_TRUE(s.seed());
    EXPECT_EQ(*s.seed(), 18446744073709551615ull);
    EXPECT_TRUE(s.events().empty()) << "frame times are no events";
    struct Case {
        long long frame;
        float dt;
    };
    // A dt holds from its frame until the next dt line: frame 39 still has the value of frame 1,
    // frame 40 alone is slow, and frame 5000 keeps the last one. The comparison is exact because a
    // replay has to step with the very same float. The 0.1 passed in is the fallback and must not
    // show up.
    for (const Case& c : {Case{1, 0.0166666675f}, Case{39, 0.0166666675f}, Case{40, 0.05f}, Case{41, 0.0166666675f},
                          Case{5000, 0.0166666675f}})
        EXPECT_EQ(s.FrameTime(c.frame, 0.1f), c.dt) << c.frame;
    rt::InputScript none;
    ASSERT_TRUE(none.Parse("5 key A\n", "n", error));
    EXPECT_FALSE(none.seed());
    EXPECT_FALSE(none.hasFrameTimes());
    EXPECT_EQ(none.FrameTime(3, 0.25f), 0.25f);
}

// A script's stated frame time steps it when the run gives none, and a run at
// another window or --frame-time is refused with the flag to give; dt lines of
// a recording still win over the stated time.
TEST(InputScriptParse, StatedFrameTimeAndWindowAreCheckedAgainstTheRun) {
    rt::InputScript s;
    std::string error;
    ASSERT_TRUE(s.Parse("# for 30 frames a second\nframe-time 0.033333\nwindow 540x960\n1 down 1 2\n", "s", error))
        << error;
    EXPECT_TRUE(s.hasFrameTimes());
    // The 1/60 passed in is again a fallback, and it loses to the stated time.
    EXPECT_FLOAT_EQ(s.FrameTime(7, 1.0f / 60.0f), 0.033333f);
    struct Case {
        int w, h;
        std::optional<float> frameTime;
        const char* refusal;  // empty: the run plays it
    };
    // A frame time given by the run is compared with some tolerance: 0.0333334 passes against the
    // script's 0.033333, while 1/60, half as long, is refused. When the run gives none there is
    // nothing to compare, and the window alone decides.
    const Case cases[] = {
        {540, 960, std::nullopt, ""},
        {540, 960, 0.033333f, ""},
        {540, 960, 0.0333334f, ""},  // the same time written to other digits
        {360, 640, std::nullopt, "run it with --window 540x960"},
        {540, 960, 1.0f / 60.0f, "drop --frame-time or give the script's"},
    };
    for (const auto& c : cases) {
        const std::string why = s.CheckRun(c.w, c.h, c.frameTime);
        if (!*c.refusal) {
            EXPECT_EQ(why, "") << c.w << "x" << c.h;
        } else {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
        }
    }
    // The stated time covers the frames before the first dt line, here 1 to 9; from frame 10 on
    // the dt value applies.
    rt::InputScript rec;
    ASSERT_TRUE(rec.Parse("frame-time 0.05\n10 dt 0.02\n", "r", error)) << error;
    EXPECT_FLOAT_EQ(rec.FrameTime(5, 0.1f), 0.05f);
    EXPECT_FLOAT_EQ(rec.FrameTime(12, 0.1f), 0.02f);
    rt::InputScript plain;
    ASSERT_TRUE(plain.Parse("1 down 1 2\n", "p", error));
    EXPECT_EQ(plain.CheckRun(100, 100, 0.2f), "") << "a script stating nothing runs anywhere";
}

class InputScriptRun : public EngineTest {};

// Plays a script with a recorder attached, restarts the engine, plays the recorded file, and
// compares what the same observer saw in both runs.
TEST_F(InputScriptRun, ARecordingReplaysTheSameInputFrameByFrame) {
    // Input is flattened to text so that one defaulted equality covers touches, keys, typed text
    // and frame times.
    struct Seen {
        long long frame;
        std::string what;
        bool operator==(const Seen&) const = default;
    };
    // The system keeps a reference to out, so the vector must live as long as the engine is
    // stepped. It adds a dt entry in each frame, even one without input, so a replay that is a
    // frame short or steps by another time also differs.
    auto watch = [&](std::vector<Seen>& out) {
        engine->AddSystem(rt::Phase::Animation, [&out] {
            for (const auto& t : rt::Input::Touches())
                out.push_back({rt::Time::frameCount(), std::to_string(static_cast<int>(t.phase)) + "@" +
                                                           std::to_string(t.position.x) + "," + std::to_string(t.position.y)});
            for (const auto& k : rt::Input::Keys()) out.push_back({rt::Time::frameCount(), k.key + (k.down ? "+" : "-")});
            if (!rt::Input::Text().empty()) out.push_back({rt::Time::frameCount(), "text " + rt::Input::Text()});
            out.push_back({rt::Time::frameCount(), "dt " + std::to_string(rt::Time::deltaTime())});
        });
    };
    testing_support::TempDir dir;  // outlives the engine restart below
    const std::string path = dir.path() + "/rec.txt";
    std::vector<Seen> original;
    {
        rt::InputScript s;
        std::string error;
        // The drag moves 100.25 across in 3 frames, so its steps are thirds with no short decimal
        // form. The recording has to write them precisely enough to read back equal to six
        // decimals.
        ASSERT_TRUE(s.Parse("2 drag 10 20 110.25 220 3 1\n3 key Space\n4 text 你好\n", "s", error));
        s.Attach(*engine);
        rt::InputRecorder rec;
        // The 99 is the seed the replay reads back below, and 540 by 960 is the window size.
        ASSERT_TRUE(rec.Open(path, 99, 540, 960, error)) << error;
        rec.Attach(*engine);
        watch(original);
        // Frames 1 to 3 run at the normal step, frame 4 is the slow one, and 5 to 8 are normal
        // again. The slow frame falls inside the drag and also carries the text and the release of
        // Space.
        Frames(3);
        engine->Step(0.05f);  // a slow frame
        Frames(4);
        rec.Close();
    }
    // A new engine counts frames from 1 again, which the recorded frame numbers need. The first
    // script and recorder are already destroyed here, so the old engine is not stepped between the
    // block's end and this call.
    TearDown();
    SetUp();
    rt::InputScript replay;
    std::string error;
    ASSERT_TRUE(replay.LoadFile(path, error)) << error;
    EXPECT_EQ(replay.seed(), 99u);
    replay.Attach(*engine);
    std::vector<Seen> again;
    watch(again);
    // The loop counter matches the number of the frame about to run, so FrameTime returns the
    // recorded step for that frame. Stepping by a fixed 1/60 would miss the 0.05 of frame 4.
    for (long long f = 1; f <= 8 && !engine->quitRequested(); ++f) engine->Step(replay.FrameTime(f, 1.0f / 60.0f));
    EXPECT_EQ(again, original);
    EXPECT_TRUE(engine->quitRequested()) << "the recording ends where the run ended";
    // The quit must arrive in frame 8 itself, not sooner; an earlier one would end the loop with
    // frames missing.
    EXPECT_EQ(rt::Time::frameCount(), 8);
}

// Finger lines take touch ids as the window's fingers do (the mouse holds 0,
// a lifted finger's id is free again); life-cycle lines reach rt::Lifecycle
// in their frame, background and foreground as the platform's will/did pair.
TEST_F(InputScriptRun, FingerAndLifeCycleLinesArriveInTheirFrame) {
    // The lifecycle state is shared by the whole process, so it is reset before the test and again
    // at its end.
    rt::Lifecycle::Reset();
    rt::InputScript s;
    std::string error;
    // The plain down is never lifted, so id 0 stays taken. Finger 5 gets id 1 and finger 6 gets id
    // 2; after finger 5 lifts in frame 5, finger 8 is given id 1 in frame 6.
    ASSERT_TRUE(s.Parse("2 down 50 50\n3 finger down 10 10 5\n4 finger down 20 20 6\n5 finger up 10 10 5\n"
                        "6 finger down 30 30 8\n6 finger move 1 1 31\n7 background\n9 foreground\n10 lose-context\n",
                        "s", error))
        << error;
    s.Attach(*engine);
    std::vector<std::pair<long long, int>> ids;
    engine->AddSystem(rt::Phase::Animation, [&] {
        // Touches() lists what happened to a touch in this frame, not the fingers held down: id 0
        // is held from frame 2 on but is reported just once.
        for (const auto& t : rt::Input::Touches()) ids.emplace_back(rt::Time::frameCount(), t.id);
    });
    std::vector<std::pair<long long, rt::AppEvent>> app;
    const int listener =
        rt::Lifecycle::Listen([&](rt::AppEvent e) { app.emplace_back(rt::Time::frameCount(), e); });
    Frames(12);
    // The listener writes to the local app vector, so it has to be removed before the test
    // returns.
    rt::Lifecycle::Unlisten(listener);
    using P = std::pair<long long, int>;
    EXPECT_EQ(ids, (std::vector<P>{{2, 0}, {3, 1}, {4, 2}, {5, 1}, {6, 1}})) << "finger 31 was never down";
    using A = std::pair<long long, rt::AppEvent>;
    // One background or foreground line yields two events in the same frame, the will before the
    // did, while lose-context yields one.
    EXPECT_EQ(app, (std::vector<A>{{7, rt::AppEvent::WillEnterBackground},
                                   {7, rt::AppEvent::DidEnterBackground},
                                   {9, rt::AppEvent::WillEnterForeground},
                                   {9, rt::AppEvent::DidEnterForeground},
                                   {10, rt::AppEvent::ContextLost}}));
    EXPECT_FALSE(rt::Lifecycle::InBackground());
    rt::Lifecycle::Reset();
}

TEST_F(InputScriptRun, EventsArriveInTheirFrameThroughInput) {
    rt::InputScript s;
    std::string error;
    ASSERT_TRUE(s.Parse("2 down 100 200\n3 move 110 210\n3 key Space\n4 up 120 220\n6 quit\n", "s", error));
    s.Attach(*engine);
    struct Seen {
        long long frame;
        rt::TouchPhase phase;
        glm::vec2 pos;
    };
    std::vector<Seen> seen;
    std::vector<long long> spaceFrames;
    std::vector<bool> pointerDown;
    // The system runs in the Animation phase and sees a scripted event in the very frame its line
    // names, so input is delivered before this phase.
    engine->AddSystem(rt::Phase::Animation, [&] {
        for (const auto& t : rt::Input::Touches()) seen.push_back({rt::Time::frameCount(), t.phase, t.position});
        if (rt::Input::KeyPressed("Space")) spaceFrames.push_back(rt::Time::frameCount());
        pointerDown.push_back(rt::Input::PointerDown());
    });
    // Ten frames are asked for but the quit line stops the run in frame 6. That frame still
    // completes its Animation phase, which is why pointerDown has six entries.
    Frames(10);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].frame, 2);
    EXPECT_EQ(seen[0].phase, rt::TouchPhase::Down);
    EXPECT_EQ(seen[1].frame, 3);
    EXPECT_EQ(seen[2].frame, 4);
    EXPECT_FLOAT_EQ(seen[2].pos.y, 220.0f);
    EXPECT_EQ(spaceFrames, std::vector<long long>({3}));
    // One entry a frame: the pointer goes down in frame 2, is held through the move in 3, and
    // already reads as up in frame 4, the frame of the release.
    EXPECT_EQ(pointerDown, std::vector<bool>({false, true, true, false, false, false}));
    EXPECT_TRUE(engine->quitRequested());
    // A quit line ends with code 0; a script that fails ends with 2, as the failure tests below
    // check.
    EXPECT_EQ(engine->exitCode(), 0);
    EXPECT_EQ(rt::Time::frameCount(), 6);
}

// A script run against views a test opens and closes by name.
class ScriptTargetsRun : public EngineTest {
protected:
    // Parses the text, hands over the callbacks, attaches the script and starts the observer. The
    // callbacks read the fixture's sets when they are called, so changes made after Load take
    // effect from the next frame.
    void Load(const std::string& text) {
        std::string error;
        ASSERT_TRUE(s.Parse(text, "j.txt", error)) << error;
        rt::ScriptTargets targets;
        targets.isOpen = [this](const std::string& v) { return open.count(v) != 0; };
        // Answers for plain taps. Any open view has one child, Box/Btn, centred at 300,400;
        // otherwise the reason written to why ends up in the script's failure message.
        targets.locate = [this](const std::string& v, const std::string& path, glm::vec2& c, std::string& why) {
            if (!open.count(v)) {
                why = "the view is not open";
                return false;
            }
            if (path != "Box/Btn") {
                why = "no child \"" + path + "\"";
                return false;
            }
            c = {300, 400};
            return true;
        };
        // Widgets by name; "Foe*" takes the nearest shown "Foe..." one.
        targets.find = [this](const std::string& v, const std::string& path, glm::vec2 near, glm::vec2& c,
                              std::string& why) {
            // A closed view counts as not shown rather than missing, so optional steps skip it
            // instead of failing the run.
            if (!open.count(v)) return rt::TargetState::NotShown;
            const bool star = !path.empty() && path.back() == '*';
            const std::string begin = star ? path.substr(0, path.size() - 1) : path;
            // any means a matching widget exists, found means one of them is visible. Keeping them
            // apart is what lets a hidden widget be skipped and a misspelt name be an error.
            bool any = false, found = false;
            for (const auto& [name, at] : widgets) {
                if (star ? name.compare(0, begin.size(), begin) != 0 : name != path) continue;
                any = true;
                if (hidden.count(name)) continue;
                // c holds the best position so far only once found is set, so the first visible
                // match is taken without a comparison. On equal distance the earlier name in map
                // order stays.
                if (!found || glm::length(at - near) < glm::length(c - near)) c = at;
                found = true;
            }
            why = any ? "hidden" : "no child \"" + path + "\"";
            return found ? rt::TargetState::Shown : any ? rt::TargetState::NotShown : rt::TargetState::Missing;
        };
        s.SetTargets(std::move(targets));
        s.Attach(*engine);
        engine->AddSystem(rt::Phase::Animation, [this] {
            for (const auto& t : rt::Input::Touches()) touches.push_back({rt::Time::frameCount(), t.phase, t.position});
            if (rt::Input::KeyPressed("A")) keyFrames.push_back(rt::Time::frameCount());
            if (rt::Input::KeyPressed("B")) bPressed.push_back(rt::Time::frameCount());
        });
    }
    struct Seen {
        long long frame;
        rt::TouchPhase phase;
        glm::vec2 pos;
    };
    rt::InputScript s;
    // Names of the views that count as open; the tests add and remove them between frames.
    std::set<std::string> open;
    // Widget centres by child path. The view is not part of the key, so a widget belongs to
    // whichever view is open.
    std::map<std::string, glm::vec2> widgets;
    // Widgets that exist but are not on screen. A name must also be in widgets, or it is reported
    // as missing.
    std::set<std::string> hidden;
    std::vector<Seen> touches;
    std::vector<long long> keyFrames, bPressed;
};

TEST_F(ScriptTargetsRun, WaitHoldsTheScriptAndLaterLinesKeepTheirDistance) {
    Load("2 key A\n3 wait UIMatchView\n+0 key A\n+4 tap UIMatchView/Box/Btn\n");
    Frames(10);
    EXPECT_EQ(keyFrames, std::vector<long long>({2})) << "nothing after the wait while the view is closed";
    // The wait is due in frame 3 and still unmet in frame 10, so the script has been pushed back
    // by 10 - 3 = 7 frames.
    EXPECT_EQ(s.heldFrames(), 7);
    open.insert("UIMatchView");
    Frames(10);  // the view is seen open in frame 11
    // The key shares the wait's frame through +0, so it is pressed in the same frame in which the
    // view is first seen open, not one later.
    EXPECT_EQ(keyFrames, std::vector<long long>({2, 11}));
    ASSERT_EQ(touches.size(), 2u);
    // The tap was written for frame 3 + 4 = 7. The wait ended in frame 11 instead of 3, a shift of
    // 8, which puts the down in 15 and the up in 16.
    EXPECT_EQ(touches[0].frame, 15);
    EXPECT_EQ(touches[0].phase, rt::TouchPhase::Down);
    EXPECT_EQ(touches[0].pos, glm::vec2(300, 400));
    EXPECT_EQ(touches[1].frame, 16);
    EXPECT_EQ(touches[1].phase, rt::TouchPhase::Up);
    EXPECT_EQ(touches[1].pos, glm::vec2(300, 400));
    EXPECT_FALSE(engine->quitRequested());
    EXPECT_TRUE(s.failure().empty());
}

TEST_F(ScriptTargetsRun, AViewAlreadyOpenDoesNotHold) {
    open.insert("UIGameInView");
    Load("2 wait UIGameInView 1\n+1 key A\n");
    Frames(5);
    EXPECT_EQ(keyFrames, std::vector<long long>({3}));
    // The wait is met in its own frame, so the timeline does not move and the key stays at 2 + 1 =
    // 3.
    EXPECT_EQ(s.heldFrames(), 0);
}

// One failing script: opened names a view to open beforehand, if any, and failure is the whole
// message, compared for equality.
struct FailureCase {
    const char* script;
    const char* opened;
    const char* failure;
};

class ScriptFailures : public ScriptTargetsRun, public testing::WithParamInterface<FailureCase> {};

TEST_P(ScriptFailures, EndTheRunWithCode2NamingTheLine) {
    const FailureCase& c = GetParam();
    if (*c.opened) open.insert(c.opened);
    Load(c.script);
    rt::LogCapture cap;
    // 120 frames are 2 seconds of game time, well past the 0.5 second wait of the first case.
    Frames(120);
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(engine->exitCode(), 2);
    EXPECT_EQ(s.failure(), c.failure);
    // The failure is logged once and not repeated frame after frame.
    EXPECT_EQ(cap.Count(c.failure), 1);
    // Both failing taps are due in frame 3. The check looks at that frame alone because one script
    // has a real touch in frame 1.
    for (const auto& t : touches) EXPECT_NE(t.frame, 3) << "a failed tap touches nothing";
}

INSTANTIATE_TEST_SUITE_P(
    InputScript, ScriptFailures,
    testing::Values(
        FailureCase{"1 wait UIResultView 0.5\n", "", "j.txt line 1: wait UIResultView: the view did not open within 0.5 s"},
        FailureCase{"1 down 5 5\n3 tap UIPauseView/Box/Btn\n", "", "j.txt line 2: tap UIPauseView/Box/Btn: the view is not open"},
        FailureCase{"3 tap UIPauseView/Box/Gone\n", "UIPauseView", "j.txt line 1: tap UIPauseView/Box/Gone: no child \"Box/Gone\""}));

TEST_F(ScriptTargetsRun, WaitTimesOutInGameSeconds) {
    Load("1 wait UIResultView 1\n");
    // The limit counts game time, not wall time: 59 steps of 1/60 stay below 1 second, and the two
    // further frames bring it to 61/60.
    Frames(59);  // 59/60 s
    EXPECT_FALSE(engine->quitRequested());
    Frames(2);
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(engine->exitCode(), 2);
}

TEST_F(ScriptTargetsRun, IfShownTapSkipsAWidgetNotOnScreen) {
    widgets = {{"Panel/Btn", {50, 60}}};
    // The widget is listed but hidden, so the lookup answers NotShown and the tap is dropped
    // without a touch. The next line keeps its frame, 2 + 5 = 7.
    hidden = {"Panel/Btn"};
    open.insert("V");
    Load("2 tap V/Panel/Btn if-shown\n+5 key A\n");
    Frames(10);
    EXPECT_TRUE(touches.empty()) << "a hidden widget is not tapped";
    EXPECT_EQ(keyFrames, std::vector<long long>({7})) << "and the script goes on";
    EXPECT_TRUE(s.failure().empty());
}

TEST_F(ScriptTargetsRun, IfShownTapOfAChildThatDoesNotExistFails) {
    // The view is open and the widget map is empty, so the lookup answers Missing. if-shown
    // forgives a hidden widget, not a wrong name.
    open.insert("V");
    Load("2 tap V/Panel/Typo if-shown\n");
    Frames(3);
    EXPECT_EQ(engine->exitCode(), 2);
    EXPECT_EQ(s.failure(), "j.txt line 1: V/Panel/Typo: no child \"Panel/Typo\"");
}

// The finger goes down on <from> and points at the nearest shown target,
// at most kSteerReach away, following it frame by frame.
TEST_F(ScriptTargetsRun, SteerPointsFromOneWidgetToTheNearestShownTarget) {
    open.insert("Hud");
    // Seen from Me at 100,100, Foe_0 is 30 away but hidden, Foe_2 is 60 away and Foe_1 is 800
    // away, so Foe_2 is chosen.
    widgets = {{"Me", {100, 100}}, {"Foe_0", {100, 130}}, {"Foe_1", {900, 100}}, {"Foe_2", {100, 40}}};
    hidden = {"Foe_0"};
    Load("2 steer Hud/Me Foe_* 4 1\n");
    Frames(3);  // down in frame 2, one move in frame 3
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, rt::TouchPhase::Down);
    EXPECT_EQ(touches[0].pos, glm::vec2(100, 100));
    EXPECT_EQ(touches[1].pos, glm::vec2(100, 40)) << "Foe_2 is nearest of the shown, nearer than the reach";
    widgets["Foe_2"] = {100, 1100};  // walks away: now Foe_1 is nearer, beyond the reach
    // Foe_2 is now 1000 away and Foe_1 800, so the aim switches to the right. The offset is cut to
    // the reach, with y unchanged because both lie at y 100.
    Frames(1);
    EXPECT_EQ(touches[2].pos, glm::vec2(100 + rt::InputScript::kSteerReach, 100));
    widgets["Me"] = {850, 100};  // the drag keeps its anchor; only the direction follows
    Frames(1);
    // From Me at 850 the target at 900 is 50 to the right. That offset is added to the point where
    // the finger went down, 100, giving 150.
    EXPECT_EQ(touches[3].pos, glm::vec2(100 + 50, 100));
    Frames(1);
    ASSERT_EQ(touches.size(), 5u);
    EXPECT_EQ(touches[4].phase, rt::TouchPhase::Up);
    // Four frames after the down in frame 2 the finger lifts, with the three moves in frames 3, 4
    // and 5.
    EXPECT_EQ(touches[4].frame, 6);
    EXPECT_TRUE(s.failure().empty());
}

TEST_F(ScriptTargetsRun, SteerWithoutATargetOnScreenIsSkipped) {
    open.insert("Hud");
    widgets = {{"Me", {100, 100}}, {"Foe_0", {200, 100}}};
    // The one match is hidden. The steer checks for a target before touching, so not even a down
    // is sent, and the key stays in frame 3.
    hidden = {"Foe_0"};
    Load("2 steer Hud/Me Foe_* 10\n+1 key A\n");
    Frames(12);
    EXPECT_TRUE(touches.empty());
    EXPECT_EQ(keyFrames, std::vector<long long>({3}));
    EXPECT_TRUE(s.failure().empty());
}

TEST_F(ScriptTargetsRun, SteerLiftsTheFingerWhereItIsWhenItsWidgetGoes) {
    open.insert("Hud");
    widgets = {{"Me", {100, 100}}, {"Foe_0", {200, 100}}};
    Load("2 steer Hud/Me Foe_* 10\n+20 key A\n");
    // These frames hold the down in 2 and moves in 3 and 4, so touches[2] is the last place the
    // finger was.
    Frames(4);
    hidden = {"Me"};  // the hero falls
    Frames(20);
    ASSERT_EQ(touches.size(), 4u);
    EXPECT_EQ(touches[3].phase, rt::TouchPhase::Up);
    EXPECT_EQ(touches[3].frame, 5);
    EXPECT_EQ(touches[3].pos, touches[2].pos);
    // Lifting early does not shorten the script: the key still comes 20 frames after the steer's
    // first frame.
    EXPECT_EQ(keyFrames, std::vector<long long>({22}));
    EXPECT_TRUE(s.failure().empty());
}

TEST_F(ScriptTargetsRun, SteerAtAWidgetThatDoesNotExistFails) {
    open.insert("Hud");
    widgets = {{"Me", {100, 100}}};
    Load("2 steer Hud/Me Gone 10\n");
    // The name has no star and no widget matches it, so the steer ends the run instead of being
    // skipped.
    Frames(3);
    EXPECT_EQ(engine->exitCode(), 2);
    EXPECT_EQ(s.failure(), "j.txt line 1: Hud/Gone: no child \"Gone\"");
}

TEST_F(ScriptTargetsRun, RepeatPlaysCopiesUntilItsViewOpens) {
    // Copies 10 frames apart: A at 3, 13, 23, ...; a drag from frame 5 to 8 in each.
    Load("2 repeat 5 until Result\n+1 key A\n+2 drag 0 0 10 0 3\n+7 end\n+4 key B\n");
    // The end line falls in frame 2 + 1 + 2 + 7 = 12, so a copy lasts 12 - 2 = 10 frames and the
    // third one starts in frame 22.
    Frames(25);
    EXPECT_EQ(keyFrames, std::vector<long long>({3, 13, 23}));
    Frames(1);  // frame 26, inside the third copy's drag
    open.insert("Result");
    Frames(20);
    EXPECT_EQ(keyFrames, std::vector<long long>({3, 13, 23})) << "no copy after the view opened";
    ASSERT_FALSE(touches.empty());
    EXPECT_EQ(touches.back().phase, rt::TouchPhase::Up) << "the held finger is lifted";
    // The third drag began in frame 25 and would end in 28. The view is seen in 27, and the finger
    // must not stay down once the rest of the copy is dropped.
    EXPECT_EQ(touches.back().frame, 27);
    // In the script B stands 4 frames after the end line. The block ended early in frame 27, so
    // that frame takes the end line's place.
    EXPECT_EQ(bPressed, std::vector<long long>({27 + 4})) << "the line after the block keeps its distance to its end";
}

TEST_F(ScriptTargetsRun, TwoBlocksUntilTheSameViewEachEndOnTheirOwn) {
    // Block one: A at 3, 13, 23, ... (10 frames a copy); B two frames after
    // it; block two: A one frame after its repeat line, 10 frames a copy.
    Load("2 repeat 5 until Result\n+1 key A\n+9 end\n+2 key B\n+1 repeat 5 until Result\n+1 key A\n+9 end\n");
    Frames(14);
    // Nothing in block one is due from frame 15 to 22, so the open view is first noticed in frame
    // 23, when the third A would have been pressed.
    open.insert("Result");
    Frames(10);  // block one's next copy (frame 23) sees the view and ends
    open.erase("Result");
    Frames(30);
    EXPECT_EQ(bPressed, std::vector<long long>({25})) << "the line between keeps its distance to block one's end";
    // Block one ends in 23, so B is in 25, the second repeat line in 26 and its first A in 27.
    // Result is closed again before then; otherwise block two would end at once.
    EXPECT_EQ(keyFrames, std::vector<long long>({3, 13, 27, 37, 47})) << "block two plays on after block one ended";
    open.insert("Result");
    // Block two's next A would be in frame 57, within these frames, so a count still at five shows
    // the copy was cut.
    Frames(30);
    EXPECT_EQ(keyFrames.size(), 5u) << "block two ends when the view opens again";
}

TEST_F(ScriptTargetsRun, RepeatWithoutUntilPlaysEveryCopy) {
    Load("2 repeat 3\n+1 key A\n+5 end\n+1 key A\n");
    Frames(30);
    // The repeat line is in frame 2 and its end in 8, so a copy lasts 6 frames. Three copies end
    // in 2 + 18 = 20, and the last key follows one frame later in 21.
    EXPECT_EQ(keyFrames, std::vector<long long>({3, 9, 15, 21}));
}

TEST(InputScriptNoGame, TapAndWaitWithoutTargetsFail) {
    for (const char* text : {"1 tap A/b\n", "1 wait A\n"}) {
        rt::InputScript s;
        std::string error;
        ASSERT_TRUE(s.Parse(text, "n", error));
        rt::LogCapture cap;
        // Push plays frame 1 directly, with no engine attached. Parsing accepts these lines
        // because views are looked up only when the line is played.
        s.Push(1);
        EXPECT_NE(s.failure().find("the game offers no views"), std::string::npos) << s.failure();
    }
}

}  // namespace
