/*
 * Exercises the scene layer in a stepped engine: callback order, delayed destruction, activation,
 * transforms, lookup, messages, fixed steps, touch input and frame phases. Recorder components
 * append tagged names to a list reached through a global pointer, which the fixture aims at its
 * own list after the engine is set up and clears after teardown. Tests step frames and compare
 * that list, or the state of objects, with what they expect; the angle conversions need no engine.
 */
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "support/TestEngine.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::EngineTest;

std::vector<std::string>* g_events = nullptr;

struct Recorder : rt::Component {
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void Note(const char* what) {
        if (g_events) g_events->push_back(tag + ":" + what);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_events = &events;
    }
    void TearDown() override {
        // The engine goes down first, so callbacks set off by the teardown still find a list to
        // write to.
        EngineTest::TearDown();
        g_events = nullptr;
    }
    std::vector<std::string> events;
};

TEST_F(SceneTest, LifecycleRunsInOrderAndDestructionWaitsForTheEndOfTheFrame) {
    rt::SceneObject* o = rt::CreateObject("hero");
    auto* r = o->AddComponent<Recorder>("a");
    // The Ref turns false once the component is gone, which the raw pointer could not show.
    rt::Ref<Recorder> ref(r);
    // Create and enable run inside AddComponent; start waits for the next frame.
    EXPECT_EQ(events, (std::vector<std::string>{"a:create", "a:enable"}));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a:create", "a:enable", "a:start", "a:update", "a:late"}));
    events.clear();
    rt::Destroy(o);
    EXPECT_TRUE(ref) << "a destroyed object stays readable until the end of the frame";
    EXPECT_EQ(rt::FindObject("hero"), nullptr) << "but is no longer found";
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(events, (std::vector<std::string>{"a:disable", "a:destroy"}));
    EXPECT_EQ(engine->ObjectCount(), 0u);
}

TEST_F(SceneTest, DeactivatingAParentDisablesItsSubtreeButNotAnInactiveChild) {
    rt::SceneObject* root = rt::CreateObject("root");
    rt::SceneObject* child = rt::CreateObject("child", &root->transform());
    rt::SceneObject* off = rt::CreateObject("off", &root->transform());
    off->SetActive(false);
    child->AddComponent<Recorder>("c");
    off->AddComponent<Recorder>("o");
    events.clear();
    // The object "off" is inactive in its own right, so switching the root changes nothing for it
    // and its recorder stays silent both ways.
    root->SetActive(false);
    EXPECT_EQ(events, (std::vector<std::string>{"c:disable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    events.clear();
    root->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"c:enable"}));
    EXPECT_FALSE(off->activeInHierarchy());
}

struct Spawner : rt::Component {
    // Without this flag the second frame would spawn another recorder and add its events to the
    // list.
    bool spawned = false;
    void OnUpdate() override {
        if (spawned) return;
        spawned = true;
        rt::CreateObject("late")->AddComponent<Recorder>("n");
    }
};

TEST_F(SceneTest, AComponentAddedDuringUpdateStartsOnTheNextFrame) {
    rt::CreateObject("spawner")->AddComponent<Spawner>();
    Frames(1);
    // The new component misses the late update of this frame too, so it never gets a late update
    // before its start.
    EXPECT_EQ(events, (std::vector<std::string>{"n:create", "n:enable"}));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"n:create", "n:enable", "n:start", "n:update", "n:late"}));
}

TEST_F(SceneTest, WorldPoseGoesThroughParentRotationAndScale) {
    rt::SceneObject* parent = rt::CreateObject("p");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale(glm::vec3(2.0f));
    rt::SceneObject* child = rt::CreateObject("c", &parent->transform());
    // Scale applies first, then rotation, then the parent's position: (0,0,1) becomes (0,0,2),
    // then (2,0,0), then (12,0,0).
    child->transform().setLocalPosition({0, 0, 1});
    // Yaw 90 turns +z toward +x; scale 2 doubles the offset.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform().position(), glm::vec3(12, 0, 0), 1e-4f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform().forward(), glm::vec3(1, 0, 0), 1e-4f)));
    // This sets a world position under a turned and scaled parent, so the parent's pose has to be
    // undone. The offset (0,4,-2) corresponds to the local position (1,2,0): doubled it is
    // (2,4,0), and yaw 90 turns that back into (0,4,-2).
    child->transform().setPosition({10, 4, -2});
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform().position(), glm::vec3(10, 4, -2), 1e-4f)));
    // Re-parenting keeps the world pose by default.
    child->transform().SetParent(nullptr);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform().position(), glm::vec3(10, 4, -2), 1e-4f)));
    // With no parent left, the world scale of 2 has to come from the child's own local scale.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform().lossyScale(), glm::vec3(2), 1e-4f)));
}

TEST_F(SceneTest, PoseVersionMovesWithEveryChangeAboveAndNeverOnReads) {
    // root -> mid -> leaf. The leaf's version must change whenever its world
    // pose may have, whichever level changed, and must stay put on reads.
    rt::SceneObject* root = rt::CreateObject("root");
    rt::SceneObject* mid = rt::CreateObject("mid", &root->transform());
    rt::SceneObject* leaf = rt::CreateObject("leaf", &mid->transform());
    rt::Transform& t = leaf->transform();
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    // The changes build on each other, so their order matters. Re-parenting comes last because it
    // cuts the leaf off from root, after which moving root would no longer affect it. Passing
    // false keeps mid's local pose, so its world pose jumps as the root's offset and scale drop
    // away.
    const std::vector<Case> cases = {
            {"root moved", [&] { root->transform().setPosition({1, 0, 0}); }},
            {"root moved again", [&] { root->transform().setPosition({2, 0, 0}); }},
            {"mid turned", [&] { mid->transform().setLocalEulerAngles({0, 30, 0}); }},
            {"root scaled", [&] { root->transform().setLocalScale(glm::vec3(3.0f)); }},
            {"leaf moved", [&] { t.setLocalPosition({0, 1, 0}); }},
            {"mid re-parented", [&] { mid->transform().SetParent(nullptr, false); }},
    };
    for (const Case& c : cases) {
        (void)t.position();  // read: the pose is up to date
        const auto before = t.poseVersion();
        (void)t.rotation();
        (void)t.lossyScale();
        EXPECT_EQ(t.poseVersion(), before) << "reads after: " << c.change;
        c.apply();
        // No pose is read between the change and this check, so the new version must show without
        // a position or rotation read to bring it up to date.
        EXPECT_NE(t.poseVersion(), before) << c.change;
    }
}

TEST(EulerAngles, RoundTripAndAxisConventions) {
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {20, 200, 10}, {350, 90, 5}, {89, 10, 0}};
    for (const glm::vec3& e : cases) {
        glm::quat q = rt::EulerToQuat(e);
        glm::quat back = rt::EulerToQuat(rt::QuatToEuler(q));
        // Rotations are compared instead of angles, because different angle triples can mean the
        // same rotation, such as a pitch of 350 and of -10. A quaternion and its negative are also
        // the same rotation, hence the absolute value; 1 means they match.
        EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
    // Positive pitch looks down; positive yaw turns +z toward +x.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(rt::EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), glm::vec3(0, -1, 0), 1e-4f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(rt::EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), 1e-4f)));
    // LookRotation turns +z onto the given direction.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(rt::LookRotation({1, 0, 0}) * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), 1e-4f)));
    // A zero direction is no rotation rather than NaN.
    glm::quat z = rt::LookRotation(glm::vec3(0));
    // In a unit quaternion, w = 1 leaves nothing for the other parts, so this is the identity.
    EXPECT_FLOAT_EQ(z.w, 1.0f);
    // Looking straight up still gives a valid rotation.
    glm::quat up = rt::LookRotation({0, 1, 0});
    // Straight up is the awkward case because the direction is parallel to the up axis, and a
    // cross product of the two would be zero.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(up * glm::vec3(0, 0, 1), glm::vec3(0, 1, 0), 1e-4f)));
}

TEST_F(SceneTest, FindersSkipInactiveObjectsAndFollowPaths) {
    rt::SceneObject* a = rt::CreateObject("A");
    rt::SceneObject* b = rt::CreateObject("B", &a->transform());
    rt::CreateObject("C", &b->transform());
    EXPECT_EQ(rt::FindObject("C"), &b->transform().GetChild(0)->object());
    EXPECT_EQ(rt::FindObject("A/B/C"), rt::FindObject("C"));
    // A path given to Transform::Find starts below that transform, while the one given to
    // FindObject above names the root as well.
    EXPECT_EQ(a->transform().Find("B/C"), &rt::FindObject("C")->transform());
    EXPECT_EQ(a->transform().Find("C"), nullptr) << "Find looks at direct children only";
    EXPECT_NE(a->transform().FindDeep("C"), nullptr);
    // C stays active itself but is now inactive in the hierarchy, and that is what hides it from
    // FindObject.
    b->SetActive(false);
    EXPECT_EQ(rt::FindObject("C"), nullptr);
    b->AddComponent<Recorder>();
    EXPECT_EQ(rt::FindObjectOfType<Recorder>(), nullptr);
    // Passing true makes the search include inactive objects.
    EXPECT_NE(rt::FindObjectOfType<Recorder>(true), nullptr);
}

struct Receiver : rt::Component {
    std::string got;
    void OnCreate() override {
        // Registering in OnCreate puts the handler in place before AddComponent returns, so a
        // message can arrive before the first frame.
        OnMessage("LoadTessel_Ok", [this](const std::string& t) { got = "login:" + t; });
    }
};

TEST_F(SceneTest, SendMessageReachesTheNamedObjectsHandler) {
    auto* r = rt::CreateObject("GameManager")->AddComponent<Receiver>();
    rt::LogCapture cap;
    EXPECT_TRUE(rt::SendMessage("GameManager", "LoadTessel_Ok", "open-1"));
    EXPECT_EQ(r->got, "login:open-1");
    EXPECT_FALSE(rt::SendMessage("GameManager", "Nope", ""));
    EXPECT_FALSE(rt::SendMessage("Nobody", "LoadTessel_Ok", ""));
    // Each of the two failed sends, one to an unknown handler and one to an unknown object, is
    // logged; the successful one adds nothing.
    EXPECT_EQ(cap.Count("SendMessage"), 2);
    r->setEnabled(false);
    EXPECT_FALSE(rt::SendMessage("GameManager", "LoadTessel_Ok", "x")) << "a disabled component gets no messages";
}

TEST_F(SceneTest, FixedStepsCatchUpAndCarryTheRemainder) {
    struct Stepper : rt::Component {
        int steps = 0;
        void OnFixedStep() override { ++steps; }
    };
    auto* s = rt::CreateObject("s")->AddComponent<Stepper>();
    engine->Step(0.0f);  // start
    engine->Step(0.05f);
    // With a step of 0.02 s, a frame of 0.05 s holds two steps and leaves 0.01 s over. Without
    // that carry, the next frame of 0.011 s would make no step at all.
    EXPECT_EQ(s->steps, 2);
    engine->Step(0.011f);  // 0.01 + 0.011 carried
    EXPECT_EQ(s->steps, 3);
    engine->Step(5.0f);  // a stall is cut to the longest frame the game accepts
    // Uncut, 5 s would mean 250 steps; 17 steps cover 0.34 s.
    EXPECT_LE(s->steps, 3 + 17);
    // Frames of 0.02f (just under 0.02) make exactly one step each.
    const int before = s->steps;
    for (int i = 0; i < 500; ++i) engine->Step(0.02f);
    // The remainder carried in from the frames before, and rounding, may shift the total by one
    // step.
    EXPECT_NEAR(s->steps - before, 500, 1);
}

TEST_F(SceneTest, InputPushedBetweenFramesIsSeenByTheNextFrameOnly) {
    struct Reader : rt::Component {
        int touches = 0;
        void OnUpdate() override { touches += static_cast<int>(rt::Input::Touches().size()); }
    };
    auto* r = rt::CreateObject("r")->AddComponent<Reader>();
    rt::Input::PushTouch({rt::TouchPhase::Down, 0, {10, 20}});
    Frames(1);
    EXPECT_EQ(r->touches, 1);
    // The state of the last frame stays readable after it ends; the next frame then drops the
    // touch, so the count below stays at 1.
    EXPECT_TRUE(rt::Input::PointerDown());
    Frames(1);
    EXPECT_EQ(r->touches, 1);
}

}  // namespace

namespace {

TEST_F(SceneTest, SystemsRunInTheirPhaseOfTheFrame) {
    struct Marker : rt::Component {
        void OnUpdate() override { g_events->push_back("component update"); }
        void OnLateUpdate() override { g_events->push_back("component late"); }
    };
    rt::CreateObject("m")->AddComponent<Marker>();
    // Registered in the reverse of the frame's order, so the expected result cannot come from the
    // order of registration.
    const std::pair<rt::Phase, const char*> phases[] = {
        {rt::Phase::EndOfFrame, "end"},  {rt::Phase::Render, "render"},   {rt::Phase::Http, "http"},
        {rt::Phase::LateUpdate, "late"}, {rt::Phase::Animation, "anim"}, {rt::Phase::Update, "update"},
        {rt::Phase::FixedStep, "fixed"}, {rt::Phase::Input, "input"}};
    for (const auto& [phase, name] : phases) {
        std::string n = name;
        // The name is captured by value because the engine calls the function after the loop has
        // ended.
        engine->AddSystem(phase, [n] { g_events->push_back(n); });
    }
    events.clear();
    // Slightly more than one fixed step of 0.02 s, so "fixed" appears exactly once; 0.041 would
    // give it twice.
    engine->Step(0.021f);
    // Within the update and late update phases, components run before the added systems.
    EXPECT_EQ(events, (std::vector<std::string>{"input", "fixed", "component update", "update", "anim",
                                                "component late", "late", "http", "render", "end"}));
}

}  // namespace
