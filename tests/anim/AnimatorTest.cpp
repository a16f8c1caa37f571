/*
 * Checks animation from clip text to posed objects: easing curves, parsing and its error messages,
 * then a live animator's poses, events, fades and controller sharing. Most tests build a small
 * hierarchy through the fixture, move time by hand with Advance and compare transforms or the list
 * of heard events; a few run whole engine frames to prove that the animator is driven by them. The
 * controller cache, the templates, the content path and the picture pose switch are shared by the
 * process, so the fixtures reset or restore them around each test.
 */
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "support/TestEngine.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using testing_support::EngineTest;

// Records the events it hears, optionally running an action on one of them.
struct Listener : rt::Component {
    std::vector<std::string> heard;
    std::function<void(const std::string&)> onEvent;
    // Each handler captures its own copy of the name, because the list passed in is gone once the
    // constructor returns.
    explicit Listener(std::vector<std::string> names) {
        for (const auto& n : names) {
            OnMessage(n, [this, n](const std::string&) {
                // The event is recorded before the action runs, so an action that switches state
                // already finds its own trigger in the list.
                heard.push_back(n);
                if (onEvent) onEvent(n);
            });
        }
    }
};

constexpr float kEps = 1e-3f;

bool Near(const glm::vec3& a, const glm::vec3& b, float eps = kEps) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

// Fixture for tests with a live animator. SetUp empties the cache and the templates so that a
// controller parsed by an earlier test cannot stand in for the one under test.
class AnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rt::RegisterAnimComponents();
        rt::ClearAnimControllerCache();
        rt::Templates::Clear();
    }
    void TearDown() override {
        // The switch is static, and a failed assertion can leave a test before it switches poses
        // back on, so it is restored here as well.
        rt::Animator::SetPicturePosesShown(true);
        rt::Templates::Clear();
        rt::ClearAnimControllerCache();
        EngineTest::TearDown();
    }

    // A hero-like object: root with body/armR, and an animator from `statesJson`.
    rt::Animator* Make(const std::string& statesJson, std::vector<std::string> events = {}) {
        // The hierarchy is complete and the arm stands at (0.5, 1, 0) before the animator is
        // added; later checks expect exactly that as the arm's rest position.
        root = engine->CreateObject("Hero");
        body = engine->CreateObject("body", &root->transform());
        arm = engine->CreateObject("armR", &body->transform());
        arm->transform().setLocalPosition({0.5f, 1.0f, 0.0f});
        listener = root->AddComponent<Listener>(events);
        std::string error;
        // The argument is only the object of states; the component type and the outer braces are
        // added here. No default state is given, so "idle" is the starting state where it exists.
        auto props = rt::ParseJsonObject(R"({"type":"Animator","states":)" + statesJson + "}", &error);
        EXPECT_TRUE(props) << error;
        auto c = rt::ComponentRegistry::Create(*props, error);
        EXPECT_TRUE(c) << error;
        return static_cast<rt::Animator*>(root->AddComponent(std::move(c)));
    }

    // Filled by Make and null until then, so a test must call Make before it touches them.
    rt::SceneObject* root = nullptr;
    rt::SceneObject* body = nullptr;
    rt::SceneObject* arm = nullptr;
    Listener* listener = nullptr;
};

TEST(AnimEase, CurvesStartAtZeroEndAtOneAndKeepTheirShape) {
    struct Case {
        rt::Ease ease;
        float atQuarter;  // expected value at t = 0.25 (tolerance 0.01)
    };
    // The values follow from the curve formulas at t = 0.25: In is 0.25^3 = 0.015625, Out is 1 -
    // 0.75^3 = 0.578125, InOut is 4 * 0.25^3 = 0.0625 and Sine is (1 - cos(45 degrees)) / 2 =
    // 0.146447. BackIn is negative because it first pulls back below the start.
    const Case cases[] = {
        {rt::Ease::Linear, 0.25f}, {rt::Ease::Step, 0.0f},   {rt::Ease::In, 0.015625f},
        {rt::Ease::Out, 0.578125f}, {rt::Ease::InOut, 0.0625f}, {rt::Ease::Sine, 0.146447f},
        {rt::Ease::BackIn, -0.0641f}, {rt::Ease::BackOut, 0.8119f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(rt::ApplyEase(c.ease, 0.0f), 0.0f, 1e-5f) << static_cast<int>(c.ease);
        EXPECT_NEAR(rt::ApplyEase(c.ease, 1.0f), 1.0f, 1e-5f) << static_cast<int>(c.ease);
        EXPECT_NEAR(rt::ApplyEase(c.ease, 0.25f), c.atQuarter, 0.01f) << static_cast<int>(c.ease);
    }
    rt::Ease e;
    EXPECT_TRUE(rt::ParseEase("backOut", e));
    EXPECT_EQ(e, rt::Ease::BackOut);
    EXPECT_FALSE(rt::ParseEase("bouncy", e));
}

TEST(AnimParse, BadClipsAreRejectedNamingTheMember) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Each text is valid JSON, so the dereferenced parse result exists and the refusal comes from
    // the clip rules. The fragment pins down which rule spoke, and in the first row also the exact
    // key: the one at time -1 is rotation[1].
    const Case cases[] = {
        {R"({"states":{"idle":{"tracks":[{"path":"a","rotation":[[0,[0,0,0]],[-1,[1,1,1]]]}]}}})", "states.idle.tracks[0].rotation[1]"},
        {R"({"states":{"idle":{"tracks":[{"path":"a","position":[[0.5,[0,0,0]],[0.2,[1,1,1]]]}]}}})", "sorted"},
        {R"({"states":{"idle":{"tracks":[{"path":"a","scale":[[0,1,"wobble"]]}]}}})", "unknown easing"},
        {R"({"states":{"idle":{"tracks":[{"path":"a"}]}}})", "animates nothing"},
        {R"({"states":{"idle":{"tracks":[{"rotation":[[0,[0,0,0]]]}]}}})", "needs a \"path\""},
        {R"({"states":{"atk_1":{"length":0.5,"events":[{"time":0.8,"name":"Skill_one_EndEvent"}]}}})", "after the clip's length"},
        {R"({"states":{"atk_1":{"events":[{"time":0.2}]}}})", "states.atk_1.events[0] needs a \"name\""},
        {R"({"states":{"idle":{"length":0}}})", "length must be > 0"},
        {R"({"defaultState":"run","states":{"idle":{"length":1}}})", "defaultState names no state"},
        {R"({"states":{"idle":{"tracks":[{"path":"a","active":[[0,1]]}]}}})", "true or false"},
    };
    for (const Case& c : cases) {
        rt::AnimController ctrl;
        std::string error;
        EXPECT_FALSE(rt::ParseAnimController(*rt::ParseJson(c.json), ctrl, error)) << c.json;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.json << " -> " << error;
    }
}

TEST(AnimParse, LengthDefaultsToTheLatestKeyAndDefaultStateToIdle) {
    rt::AnimController ctrl;
    std::string error;
    ASSERT_TRUE(rt::ParseAnimController(*rt::ParseJson(R"({"states":{
        "move":{"loop":true,"tracks":[{"path":"a","position":[[0,[0,0,0]],[0.7,[0,1,0]]]}]},
        "idle":{"events":[{"time":1.25,"name":"x"}]}}})"), ctrl, error)) << error;
    // "idle" is chosen although it is written second, so the default goes by name and not by
    // position.
    EXPECT_EQ(ctrl.defaultState, "idle");
    // No length is written in either clip. The first takes 0.7 from its last position key; the
    // second has no tracks and takes 1.25 from its event.
    EXPECT_FLOAT_EQ(ctrl.states[0].length, 0.7f);
    EXPECT_FLOAT_EQ(ctrl.states[1].length, 1.25f);
    EXPECT_TRUE(ctrl.states[0].loop);
}

TEST_F(AnimatorTest, TracksPoseChildrenWithEasingAndEulerSpins) {
    // The angles themselves are interpolated, so 0 to 720 makes two full turns. Blending the end
    // orientations as quaternions would not turn at all, since both face the same way.
    auto* anim = Make(R"({"idle":{"length":1,"tracks":[
        {"path":"body","rotation":[[0,[0,0,0]],[1,[0,720,0]]]},
        {"path":"body/armR","position":[[0,[0,0,0]],[1,[0,2,0],"step"]]}]}})");
    anim->Advance(0.25f);  // a quarter: 180 degrees of yaw, the step still holds
    EXPECT_TRUE(Near(body->transform().forward(), {0, 0, -1})) << body->transform().forward().z;
    EXPECT_TRUE(Near(arm->transform().localPosition(), {0, 0, 0}));
    // The clip stands at 0.375 now, and 0.375 * 720 = 270.
    anim->Advance(0.125f);  // 270 degrees: facing -x
    EXPECT_TRUE(Near(body->transform().forward(), {-1, 0, 0}));
    anim->Advance(1.0f);  // past the end of a one-shot clip: last pose held
    EXPECT_TRUE(Near(arm->transform().localPosition(), {0, 2, 0}));
    EXPECT_TRUE(Near(body->transform().forward(), {0, 0, 1}));
    // Normalized time is not clamped for a one-shot clip: 1.375 s of a 1 s clip reads 1.375 while
    // the pose stays at the last key.
    EXPECT_GT(anim->NormalizedTime(), 1.0f);
}

// The pose must not depend on how it was computed: a key converted once when
// the clip loaded gives the same bits as converting the sampled angles anew,
// on flat stretches, at and past the ends, through -0 keys and eases that
// overshoot below zero.
TEST_F(AnimatorTest, CachedKeyRotationsGiveTheSameBitsAsConvertingEachFrame) {
    // Two keys share time 2, which makes the angles jump there, and equal neighbours such as those
    // at 0.5 and 1 form the flat stretches.
    auto* anim = Make(R"({"s":{"length":3,"tracks":[{"path":"body/armR","rotation":[
        [0.5,[10,20,30]], [1,[10,20,30],"backIn"], [1.5,[-0.0,45,0],"backIn"], [2,[-0.0,45,0],"backIn"],
        [2,[90,-0.0,0]], [2.5,[0,0,0],"step"], [2.75,[0,0,0],"out"]]}]}})");
    const rt::AnimTrack& track = anim->controller()->states[0].tracks[0];
    // Bytes are compared because == takes -0 and 0 as equal and would let a changed sign through.
    auto sameBits = [](const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (float t : {0.0f, 0.5f, 0.75f, 1.0f, 1.2f, 1.5f, 1.7f, 1.99f, 2.0f, 2.2f, 2.5f, 2.6f, 2.75f, 3.0f}) {
        // The start is given as a fraction of the clip, hence t / 3 for a clip of 3 s. The
        // following Advance(0) applies the pose without moving time.
        ASSERT_TRUE(anim->Play("s", t / 3.0f));
        anim->Advance(0.0f);
        const glm::quat expected = glm::normalize(rt::EulerToQuat(track.Sample(t)));
        EXPECT_TRUE(sameBits(arm->transform().localRotation(), expected)) << "t = " << t;
        int key = -1;
        const glm::vec3 keyed = track.Sample(t, key);
        // Reference blend, written out: what every sample was before keys were cached.
        glm::vec3 blended = track.keys.front().value;
        if (t >= track.keys.back().time) {
            blended = track.keys.back().value;
        } else if (t > track.keys.front().time) {
            // Finds the first key that is not before t. At t = 2 that is the earlier of the two
            // keys at 2, reached with fraction 1; at t = 2.2 the blend starts from the later one.
            // The tests before this keep t inside the keys, so the scan cannot run off the end.
            std::size_t i = 1;
            while (track.keys[i].time < t) ++i;
            const rt::AnimKey& a = track.keys[i - 1];
            const rt::AnimKey& b = track.keys[i];
            blended = b.time - a.time <= 0.0f
                          ? b.value
                          : a.value + (b.value - a.value) * rt::ApplyEase(b.ease, (t - a.time) / (b.time - a.time));
        }
        EXPECT_EQ(std::memcmp(&keyed, &blended, sizeof keyed), 0) << "t = " << t;
    }
}

// A kind that only feeds the picture, as meshes and particles do.
struct Drawn : rt::Component {
    bool PictureOnly() const override { return true; }
};

// With picture poses off, only children under which nothing but picture
// kinds live go unposed; anything else arriving under one (here a listener,
// as a collider or a marker would) gets it posed again, and the animator's
// own object and active tracks are always applied.
TEST_F(AnimatorTest, PicturePosesOffSkipOnlyChildrenThatHoldNothingButThePicture) {
    auto* anim = Make(R"({"idle":{"length":1,"loop":true,"tracks":[
        {"path":"","position":[[0,[0,0,0]],[1,[0,0,0]]]},
        {"path":"body","position":[[0,[0,3,0]],[1,[0,3,0]]]},
        {"path":"body","active":[[0,false],[1,false]]},
        {"path":"body/armR","position":[[0,[1,0,0]],[1,[1,0,0]]]}]}})");
    // The chain under body is now body, armR, fist, and it carries nothing but Drawn components,
    // which makes the whole branch skippable.
    rt::SceneObject* fist = engine->CreateObject("fist", &arm->transform());
    body->AddComponent<Drawn>();
    fist->AddComponent<Drawn>();
    // Moved away from the origin so that the track on the empty path, which holds the root at (0,
    // 0, 0), has a visible effect.
    root->transform().setLocalPosition({5, 5, 5});
    rt::Animator::SetPicturePosesShown(false);
    anim->Play("idle");
    anim->Advance(0.1f);
    EXPECT_TRUE(Near(root->transform().localPosition(), {0, 0, 0}));   // own object: posed
    // The track would put body at height 3; it still stands where it was created.
    EXPECT_TRUE(Near(body->transform().localPosition(), {0, 0, 0}));   // picture only: left
    EXPECT_TRUE(Near(arm->transform().localPosition(), {0.5f, 1, 0}));
    EXPECT_FALSE(body->activeSelf());                                  // active tracks: applied

    // Created outside the hierarchy and moved in afterwards, so the animator has to notice a
    // change of parent and not just a new component.
    rt::SceneObject* hitbox = engine->CreateObject("hitbox");  // an effect with a script, parented to the fist
    // A listener without any names is enough: what counts is that its kind does not report itself
    // as picture only.
    hitbox->AddComponent<Listener>(std::vector<std::string>{});
    hitbox->transform().SetParent(&fist->transform(), false);
    anim->Advance(0.1f);
    // body is still switched off by its active track and gets its position all the same.
    EXPECT_TRUE(Near(body->transform().localPosition(), {0, 3, 0}));  // something else lives below now
    EXPECT_TRUE(Near(arm->transform().localPosition(), {1, 0, 0}));

    rt::Animator::SetPicturePosesShown(true);
}

TEST_F(AnimatorTest, OneShotEventsFireOnceInOrderIncludingStartAndEnd) {
    // The events are written out of time order on purpose; they must be heard by time. One lies at
    // 0 and one exactly at the clip's end, the two places where a range check easily drops an
    // event.
    auto* anim = Make(R"({"idle":{"length":1},"atk_2":{"length":0.6,"events":[
        {"time":0.6,"name":"Skill_two_EndEvent"},{"time":0,"name":"Go"},{"time":0.3,"name":"Skill_two_StartEvent"}]}})",
                      {"Go", "Skill_two_StartEvent", "Skill_two_EndEvent"});
    ASSERT_TRUE(anim->CrossFade("atk_2", 0.2f));
    // Sixty steps make 1 s, well past the 0.6 s clip, so an event that fired again after the end
    // would show up in the list.
    for (int i = 0; i < 60; ++i) anim->Advance(1.0f / 60.0f);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"Go", "Skill_two_StartEvent", "Skill_two_EndEvent"}));
    // A finished one-shot clip does not fall back to idle by itself.
    EXPECT_EQ(anim->CurrentState(), "atk_2");
}

TEST_F(AnimatorTest, LoopingEventsFireEveryLapEvenWithLongSteps) {
    auto* anim = Make(R"({"move":{"length":0.5,"loop":true,"events":[
        {"time":0.1,"name":"roleMove_RightEvent"},{"time":0.35,"name":"roleMove_LeftEvent"}]}})",
                      {"roleMove_RightEvent", "roleMove_LeftEvent"});
    anim->Advance(0.2f);   // R
    // The step runs from 0.2 to 0.95, across the lap end at 0.5, so the second lap's events count
    // as 0.5 + 0.1 and 0.5 + 0.35.
    anim->Advance(0.75f);  // L (0.35), R (0.6), L (0.85)
    anim->Advance(0.05f);  // 1.0: nothing
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"roleMove_RightEvent", "roleMove_LeftEvent",
                                                         "roleMove_RightEvent", "roleMove_LeftEvent"}));
    // Normalized time counts whole laps: 1 s of a 0.5 s clip is 2.
    EXPECT_NEAR(anim->NormalizedTime(), 2.0f, 1e-4f);
}

TEST_F(AnimatorTest, SpeedZeroFreezesPoseEventsAndFade) {
    auto* anim = Make(R"({"idle":{"length":1},"behit_idle":{"length":1,"events":[{"time":0,"name":"A"},{"time":0.5,"name":"behit_idleEndEvent"}],
        "tracks":[{"path":"body","position":[[0,[0,0,0]],[1,[0,0,1]]]}]}})", {"A", "behit_idleEndEvent"});
    anim->Play("behit_idle");
    anim->setSpeed(0.0f);
    // At normal speed this would be 10 s. Even the event at time 0 has to wait, as it belongs to
    // the first step that really moves.
    for (int i = 0; i < 100; ++i) anim->Advance(0.1f);
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_TRUE(Near(body->transform().localPosition(), {0, 0, 0}));
    anim->setSpeed(2.0f);
    anim->Advance(0.2f);  // 0.4 of clip time
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(Near(body->transform().localPosition(), {0, 0, 0.4f}));
    // Another 0.05 s at double speed brings the clip from 0.4 to 0.5, exactly onto the event.
    anim->Advance(0.05f);
    EXPECT_EQ(listener->heard.back(), "behit_idleEndEvent");
    // Negative speeds are clamped to zero, so clips do not run backwards.
    anim->setSpeed(-1.0f);
    EXPECT_EQ(anim->speed(), 0.0f);
}

TEST_F(AnimatorTest, AHandlerThatSwitchesStateCancelsTheRestOfTheOldStatesEvents) {
    auto* anim = Make(R"({"idle":{"length":1,"events":[{"time":0,"name":"IdleStart"}]},
        "atk_1":{"length":1,"events":[{"time":0.1,"name":"Skill_one_StartEvent"},{"time":0.2,"name":"Late"}]}})",
                      {"IdleStart", "Skill_one_StartEvent", "Late"});
    // The switch happens inside the animator's own event delivery, while "Late" is still due in
    // the same step.
    listener->onEvent = [&](const std::string& n) {
        if (n == "Skill_one_StartEvent") anim->CrossFade("idle", 0.2f);
    };
    anim->Play("atk_1");
    // Drops whatever was heard before the attack, so the list below holds only what the long step
    // delivers.
    listener->heard.clear();
    // The step covers both 0.1 and 0.2. After the first handler switches to idle, neither "Late"
    // nor idle's own start event may follow within this step.
    anim->Advance(0.5f);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"Skill_one_StartEvent"}));
    EXPECT_EQ(anim->CurrentState(), "idle");
    anim->Advance(0.01f);  // the new state's start event comes on its first step
    EXPECT_EQ(listener->heard.back(), "IdleStart");
}

TEST_F(AnimatorTest, CrossFadeBlendsFromTheCurrentPoseAndUnanimatedChannelsReturnToRest) {
    auto* anim = Make(R"({"idle":{"length":1,"loop":true,"tracks":[{"path":"body","position":[[0,[0,0,0]],[1,[0,0,0]]]}]},
        "atk_1":{"length":1,"tracks":[{"path":"body","position":[[0,[0,0,4]],[1,[0,0,4]]]},
                                      {"path":"body/armR","rotation":[[0,[90,0,0]],[1,[90,0,0]]]}]}})");
    anim->Advance(0.0f);
    // Play switches without a fade, so the next pose is fully the attack's: z is 4 and not
    // something in between.
    anim->Play("atk_1");
    anim->Advance(0.5f);
    EXPECT_TRUE(Near(body->transform().localPosition(), {0, 0, 4}));
    EXPECT_TRUE(Near(arm->transform().up(), {0, 0, 1}));  // pitched 90 degrees
    ASSERT_TRUE(anim->CrossFade("idle", 0.2f));  // 0.2 of a 1 s clip
    // Half of the 0.2 s fade has passed, so body stands halfway between 4 and 0, at z = 2.
    anim->Advance(0.1f);
    EXPECT_TRUE(anim->IsInTransition());
    EXPECT_TRUE(Near(body->transform().localPosition(), {0, 0, 2}));
    anim->Advance(0.1f);
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_TRUE(Near(body->transform().localPosition(), {0, 0, 0}));
    // idle has no track for the arm. Without the return to rest, the attack's 90 degrees of pitch
    // would stay for good.
    EXPECT_TRUE(Near(arm->transform().up(), {0, 1, 0}));  // rest pose, not the attack's
    EXPECT_TRUE(Near(arm->transform().localPosition(), {0.5f, 1, 0}));
}

TEST_F(AnimatorTest, UnknownStateIsLoggedAndChangesNothing) {
    auto* anim = Make(R"({"idle":{"length":1}})");
    rt::LogCapture cap;
    EXPECT_FALSE(anim->CrossFade("atk_9", 0.2f));
    EXPECT_EQ(anim->CurrentState(), "idle");
    EXPECT_TRUE(cap.Contains("no state \"atk_9\""));
}

TEST_F(AnimatorTest, RunsInTheFramesAnimationPhaseAndRestartsWhenReactivated) {
    auto* anim = Make(R"({"idle":{"length":1,"loop":true},"die":{"length":2,"events":[{"time":0.5,"name":"Half"}]}})",
                      {"Half"});
    anim->Play("die");
    // Forty frames are about 0.67 s, enough to pass the event at 0.5. Advance is not called here:
    // the engine's frames have to move the animator.
    Frames(40, 1.0f / 60.0f);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"Half"}));
    root->SetActive(false);
    // Two seconds would carry the clip past its end if time went on while the object is inactive.
    Frames(120, 1.0f / 60.0f);
    EXPECT_EQ(anim->CurrentState(), "die");
    root->SetActive(true);  // a pooled copy comes back fresh
    // The reset is visible right after activation, before another frame has run.
    EXPECT_EQ(anim->CurrentState(), "idle");
    EXPECT_EQ(anim->NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, ActiveTracksSwitchChildrenAndDoNotBlend) {
    auto* anim = Make(R"({"idle":{"length":1},"atk_1":{"length":1,"tracks":[{"path":"body/armR","active":[[0,false],[0.5,true]]}]}})");
    anim->CrossFade("atk_1", 0.5f);
    // Only a fifth of the 0.5 s fade has passed, yet the arm is already off: active tracks take
    // the new state's value at once instead of waiting for the blend.
    anim->Advance(0.1f);
    EXPECT_FALSE(arm->activeSelf());
    // The clip is at 0.6, beyond the key at 0.5 that switches the arm on.
    anim->Advance(0.5f);
    EXPECT_TRUE(arm->activeSelf());
    anim->Play("idle");
    anim->Advance(0.1f);
    EXPECT_TRUE(arm->activeSelf());  // rest value
}

// Adds a temporary content folder with one controller file, so that a component can name "Blob"
// and have it loaded from animations/Blob.json.
class AnimatorContentTest : public AnimatorTest {
protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        dir = std::make_unique<testing_support::TempDir>();
        std::filesystem::create_directories(dir->path() + "/animations");
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before anything reads it.
        std::ofstream(dir->path() + "/animations/Blob.json") << R"({"states":{
            "idle":{"length":1,"loop":true,"tracks":[{"path":"body","scale":[[0,1],[0.5,1.2,"sine"],[1,1,"sine"]]}]},
            "atk_1":{"length":0.5,"events":[{"time":0.2,"name":"Skill_one_StartEvent"}]}}})";
        // The content path is shared by the process. It is kept here and put back in TearDown,
        // before the fixture's members, and with them the folder, are destroyed.
        oldContent = rt::Paths::Content();
        rt::Paths::SetContent(dir->path());
    }
    void TearDown() override {
        rt::Paths::SetContent(oldContent);
        AnimatorTest::TearDown();
    }
    std::unique_ptr<testing_support::TempDir> dir;
    std::string oldContent;
};

TEST_F(AnimatorContentTest, TemplatesShareControllerFilesAndCopiesBindTheirOwnChildren) {
    rt::Template t;
    t.name = "Blob_1";
    std::string error;
    ASSERT_TRUE(rt::ParseTemplateNode(*rt::ParseJson(R"({"name":"Blob_1",
        "components":[{"type":"Animator","controller":"Blob"}],
        "children":[{"name":"body","scale":1}]})"), t.root, error)) << error;
    rt::Templates::Add(t);
    rt::SceneObject* a = engine->Instantiate(*rt::Templates::Find("Blob_1"));
    rt::SceneObject* b = engine->Instantiate(*rt::Templates::Find("Blob_1"));
    auto* animA = a->GetComponent<rt::Animator>();
    auto* animB = b->GetComponent<rt::Animator>();
    ASSERT_TRUE(animA && animB);
    // The same pointer, not just equal content, shows that both copies share one parsed
    // controller.
    EXPECT_EQ(animA->controller(), animB->controller());  // parsed once
    EXPECT_EQ(animA->CurrentState(), "idle");
    // Half a second of the 1 s loop lands on the key at 0.5, where the scale peaks at 1.2.
    Frames(30, 1.0f / 60.0f);  // half a breath
    EXPECT_TRUE(Near(a->transform().Find("body")->localScale(), glm::vec3(1.2f), 0.01f));

    // A copy of a live object animates its own children, from the template's rest pose.
    rt::SceneObject* c = engine->Instantiate(*a);
    auto* animC = c->GetComponent<rt::Animator>();
    ASSERT_TRUE(animC);
    // The copy was taken while the source's body stood near 1.2. atk_1 has no tracks, so the
    // copy's body shows its rest scale: 1 from the template, not the 1.2 it was copied with. The
    // source keeps 1.2 because only the copy is advanced.
    animC->Play("atk_1");
    animC->Advance(0.3f);
    EXPECT_TRUE(Near(c->transform().Find("body")->localScale(), glm::vec3(1.0f)));
    EXPECT_TRUE(Near(a->transform().Find("body")->localScale(), glm::vec3(1.2f), 0.01f));
}

TEST_F(AnimatorContentTest, InlineStatesAddToTheControllerAndMissingControllersFailToLoad) {
    std::string error;
    // atk_1 comes from the file and atk_2 from the component's own states; both must be known even
    // before the component belongs to an object.
    auto c = rt::ComponentRegistry::Create(*rt::ParseJson(R"({"type":"Animator","controller":"Blob",
        "states":{"atk_2":{"length":0.4}}})"), error);
    ASSERT_TRUE(c) << error;
    auto* anim = static_cast<rt::Animator*>(c.get());
    EXPECT_TRUE(anim->HasState("atk_1"));
    EXPECT_TRUE(anim->HasState("atk_2"));
    // A missing file makes creation fail with the controller's name in the error, instead of
    // giving an animator without states.
    EXPECT_FALSE(rt::ComponentRegistry::Create(*rt::ParseJson(R"({"type":"Animator","controller":"Nope"})"), error));
    EXPECT_NE(error.find("Nope"), std::string::npos);
    EXPECT_FALSE(rt::ComponentRegistry::Create(*rt::ParseJson(R"({"type":"Animator","controller":"../x"})"), error));
}

TEST(AnimatorInline, CopiesOfATemplateShareItsControllerAndChangedPropertiesAreReadAfresh) {
    // This test does without the fixture, so it registers the components and empties the cache
    // itself.
    rt::RegisterAnimComponents();
    rt::ClearAnimControllerCache();
    rt::Json props = *rt::ParseJson(R"({"type":"Animator","states":{"idle":{"length":1},"atk_1":{"length":0.5}}})");
    std::string error;
    auto a = rt::ComponentRegistry::Create(props, error);
    auto b = rt::ComponentRegistry::Create(props, error);
    ASSERT_TRUE(a && b) << error;
    auto* animA = static_cast<rt::Animator*>(a.get());
    EXPECT_EQ(animA->controller(), static_cast<rt::Animator*>(b.get())->controller());
    // Same place, other content (a template reloaded where another one lived).
    props["states"]["atk_1"]["length"] = 0.75;
    auto c = rt::ComponentRegistry::Create(props, error);
    ASSERT_TRUE(c) << error;
    auto* animC = static_cast<rt::Animator*>(c.get());
    EXPECT_NE(animC->controller(), animA->controller());
    ASSERT_TRUE(animC->HasState("atk_1"));
    // States keep the order in which they are written, which makes atk_1 number 1.
    EXPECT_FLOAT_EQ(animC->controller()->states[1].length, 0.75f);
    rt::ClearAnimControllerCache();
}

TEST(AnimatorEngines, ASecondEngineGetsItsOwnAnimationPhase) {
    // The first engine is destroyed at the end of its round. If the animation phase were set up
    // just once per process, the second round's object would keep scale 1.
    for (int round = 0; round < 2; ++round) {
        rt::Engine engine;
        rt::AnimController ctrl;
        std::string error;
        ASSERT_TRUE(rt::ParseAnimController(*rt::ParseJson(R"({"states":{"idle":{"length":1,
            "tracks":[{"path":"","scale":[[0,1],[1,3]]}]}}})"), ctrl, error));
        rt::SceneObject* o = engine.CreateObject("o");
        auto* anim = o->AddComponent<rt::Animator>();
        anim->SetController(std::make_shared<rt::AnimController>(ctrl));
        // Half a second of a 1 s clip that grows from 1 to 3 gives 2; the tolerance of 0.05 allows
        // for the frame in which playback begins.
        engine.Run(30, 1.0f / 60.0f);
        EXPECT_NEAR(o->transform().localScale().x, 2.0f, 0.05f) << "round " << round;
    }
}

}  // namespace
