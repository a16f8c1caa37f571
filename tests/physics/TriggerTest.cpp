// Trigger enter/exit and collision enter reports: which pairs, in what order,
// to whom, and what happens when one side goes away while inside.

#include "PhysicsFixture.h"

#include "frame/CeShi.h"
#include "platform/core/Log.h"

#include <functional>

using namespace physics_test;
using rt::Layers;

namespace {

using Log = std::vector<std::string>;

class PhysicsTrigger : public PhysicsTest {
protected:
    // A kinematic trigger sphere (a skill effect) that game code moves.
    rt::SphereCollider* Effect(const std::string& name, const glm::vec3& pos, float r = 0.5f) {
        auto* s = Sphere(name, pos, r, 0, /*trigger=*/true);
        s->object().AddComponent<rt::Rigidbody>()->setKinematic(true);
        return s;
    }
};

TEST_F(PhysicsTrigger, EffectSweepingPastObstaclesEntersAndExitsEachInTurn) {
    auto* fx = Effect("fx", {-6, 0, 0});
    Box("w1", {-3, 0, 0}, {1, 1, 1}, L("wall_not"));
    Box("w2", {0, 0, 0}, {1, 1, 1}, L("wall_not"));
    Record(&fx->object());
    Record(rt::FindObject("w1"));
    Record(rt::FindObject("w2"));
    // x of the effect per step, and what that step reports (effect side, then wall side).
    struct Case {
        float x;
        Log reports;
    } path[] = {
        {-5.0f, {}},
        {-4.0f, {"enter fx w1", "enter w1 fx"}},  // touching counts
        {-3.0f, {}},
        {-1.0f, {"exit fx w1", "exit w1 fx", "enter fx w2", "enter w2 fx"}},
        {0.0f, {}},
        {5.0f, {"exit fx w2", "exit w2 fx"}},
    };
    for (const auto& c : path) {
        SCOPED_TRACE(c.x);
        log->clear();
        fx->transform().setPosition({c.x, 0, 0});
        Steps(1);
        EXPECT_EQ(*log, c.reports);
    }
}

TEST_F(PhysicsTrigger, OnlyPairsWithABodyReport) {
    // grass: static trigger; wall: static solid; fighter: solid with a body.
    auto* grass = Box("grass", {0, 0, 0}, {4, 1, 4}, 0, /*trigger=*/true);
    auto* wall = Box("wall", {1, 0, 0}, {1, 1, 1}, L("wall_not"));
    auto* other = Box("grass2", {-1, 0, 0}, {1, 1, 1}, 0, /*trigger=*/true);
    auto* fighter = Capsule("fighter", {0, 0.5f, 0}, 0.5f, 2, L("Role"));
    auto* rb = fighter->object().AddComponent<rt::Rigidbody>();
    rb->setKinematic(true);
    for (auto* c : std::initializer_list<rt::Collider*>{grass, wall, other, fighter}) Record(&c->object());
    Steps(1);
    EXPECT_EQ(*log, (Log{"enter grass fighter", "enter fighter grass", "enter grass2 fighter", "enter fighter grass2"}));
    log->clear();
    fighter->object().setLayer(L("UI"));  // layers do not filter contacts
    fighter->transform().setPosition({0, 10, 0});
    Steps(1);
    EXPECT_EQ(*log, (Log{"exit grass fighter", "exit fighter grass", "exit grass2 fighter", "exit fighter grass2"}));
}

TEST_F(PhysicsTrigger, ATriggerJoiningOrLeavingABodyStartsOrStopsReporting) {
    // Two static colliders never report; a trigger put under a body's object
    // belongs to that body and reports, until it is taken off again or the
    // body goes.
    auto* grass = Box("grass", {0, 0, 0}, {4, 1, 4}, 0, /*trigger=*/true);
    auto* crate = Box("crate", {0, 0, 0}, {1, 1, 1}, L("obstacle_move"));
    auto* probe = Sphere("probe", {0, 0, 0}, 0.3f, 0, /*trigger=*/true);
    Record(&grass->object());
    Steps(1);
    EXPECT_TRUE(log->empty()) << "all static";
    rt::SceneObject* carrier = Object("carrier", {0, 0, 0});
    auto* rb = carrier->AddComponent<rt::Rigidbody>();
    rb->setKinematic(true);
    probe->transform().SetParent(&carrier->transform(), true);
    Steps(1);
    EXPECT_EQ(*log, (Log{"enter grass probe"})) << "under a body";
    log->clear();
    probe->transform().SetParent(nullptr, true);
    Steps(1);
    EXPECT_EQ(*log, (Log{"exit grass probe"})) << "taken off the body";
    log->clear();
    crate->object().AddComponent<rt::Rigidbody>()->setKinematic(true);
    Steps(1);
    EXPECT_EQ(*log, (Log{"enter grass crate"})) << "a body added to a resting collider";
    log->clear();
    rt::Destroy(crate->object().GetComponent<rt::Rigidbody>());
    Steps(2);
    EXPECT_EQ(*log, (Log{"exit grass crate"})) << "its body destroyed";
}

TEST_F(PhysicsTrigger, EveryComponentOfBothObjectsHearsInTheirOrder) {
    auto* fx = Effect("fx", {0, 0, 0});
    auto* target = Capsule("target", {0, 0, 0.5f}, 0.5f, 2, L("Role"));
    Record(&fx->object(), "1");
    auto* quiet = Record(&fx->object(), "off");
    quiet->setEnabled(false);
    Record(&fx->object(), "2");
    Record(&target->object(), "a");
    Record(&target->object(), "b");
    Steps(1);
    EXPECT_EQ(*log, (Log{"enter fx#1 target", "enter fx#2 target", "enter target#a fx", "enter target#b fx"}));
}

TEST_F(PhysicsTrigger, LeavingWhileInsideReportsTheExit) {
    struct Case {
        const char* what;
        std::function<void(rt::SceneObject& fx, rt::Collider& fxCollider)> leave;
    } cases[] = {
        {"collider disabled", [](rt::SceneObject&, rt::Collider& c) { c.setEnabled(false); }},
        {"object deactivated", [](rt::SceneObject& o, rt::Collider&) { o.SetActive(false); }},
        {"object destroyed", [](rt::SceneObject& o, rt::Collider&) { rt::Destroy(&o); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* fx = Effect("fx", {0, 0, 0});
        auto* target = Capsule("target", {0, 0, 0.5f}, 0.5f, 2, L("Role"));
        Record(&target->object());
        Steps(1);
        ASSERT_EQ(*log, Log{"enter target fx"});
        log->clear();
        rt::Ref<rt::SceneObject> fxObject(&fx->object());
        c.leave(fx->object(), *fx);
        Steps(2);
        EXPECT_EQ(*log, Log{"exit target fx"});
        log->clear();
        rt::Destroy(&target->object());
        if (fxObject) rt::Destroy(fxObject.Get());
        Steps(1);
        EXPECT_TRUE(log->empty());
    }
}

TEST_F(PhysicsTrigger, HandlerThatDestroysTheOtherSideIsSafe) {
    // A pickup that removes whatever touches it, the way an effect returns itself to the pool.
    class Eater : public rt::Component {
    public:
        void OnTriggerEnter(rt::Collider* other) override { rt::Destroy(&other->object()); }
    };
    auto* fx = Effect("fx", {0, 0, 0}, 2.0f);
    fx->object().AddComponent<Eater>();
    Record(&fx->object());
    for (int i = 0; i < 3; ++i) Sphere("bit" + std::to_string(i), {0, 0, static_cast<float>(i) * 0.5f}, 0.2f);
    Steps(1);
    // Each is destroyed in its enter report; its exit follows when it goes at the end of the frame.
    EXPECT_EQ(*log, (Log{"enter fx bit0", "enter fx bit1", "enter fx bit2", "exit fx bit0", "exit fx bit1",
                         "exit fx bit2"}));
    log->clear();
    Steps(2);
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(rt::FindObject("bit0"), nullptr);
}

TEST_F(PhysicsTrigger, EffectPutAwayOnItsFirstHitIsNeverReportedToTheOthers) {
    // An effect that strikes one fighter and returns to the pool at once.
    class PutAway : public rt::Component {
    public:
        void OnTriggerEnter(rt::Collider*) override { object().SetActive(false); }
    };
    auto* fx = Effect("fx", {0, 0, 0}, 1.0f);
    Record(&fx->object());
    fx->object().AddComponent<PutAway>();
    Record(&Capsule("first", {0.5f, 0, 0}, 0.5f, 2, L("Role"))->object());
    Record(&Capsule("second", {-0.5f, 0, 0}, 0.5f, 2, L("Role"))->object());
    Steps(2);
    // The effect heard of "first" and put itself away before either fighter
    // was told: neither hears an enter, so neither hears an exit.
    EXPECT_EQ(*log, (Log{"enter fx first"}));
    fx->object().SetActive(true);
    Steps(1);
    EXPECT_EQ(*log, (Log{"enter fx first", "enter fx first"}));
}

TEST_F(PhysicsTrigger, ReportsRepeatIdenticallyAcrossRuns) {
    auto run = [this] {
        std::vector<rt::SphereCollider*> fx;
        for (int i = 0; i < 4; ++i) fx.push_back(Effect("fx" + std::to_string(i), {static_cast<float>(i), 0, -3}));
        for (int i = 0; i < 4; ++i) Record(&Box("box" + std::to_string(i), {1.5f * i, 0, 0}, {1, 1, 1})->object());
        for (int step = 0; step < 12; ++step) {
            for (auto* f : fx) f->transform().Translate({0, 0, 0.5f});
            Steps(1);
        }
        Log out = *log;
        log->clear();
        for (auto* f : fx) rt::Destroy(&f->object());
        for (int i = 0; i < 4; ++i) rt::Destroy(rt::FindObject("box" + std::to_string(i)));
        Steps(1);
        log->clear();
        return out;
    };
    const Log first = run();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(run(), first);
}

TEST_F(PhysicsTrigger, FallingCrateReportsCollisionEnterOnceToBothSides) {
    auto* floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto* crate = Box("crate", {0, 2, 0}, {1, 1, 1}, L("obstacle_move"));
    crate->object().AddComponent<rt::Rigidbody>();
    auto* crateRec = Record(&crate->object());
    Record(&floor->object());
    Steps(60);
    EXPECT_EQ(*log, (Log{"hit floor crate", "hit crate floor"}));
    const rt::Collision& c = crateRec->lastCollision;
    EXPECT_EQ(c.thisCollider, crate);
    EXPECT_EQ(c.collider, floor);
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);  // from the floor toward the crate
    EXPECT_LT(c.relativeVelocity.y, -1.0f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTrigger, CeShiLogsTheNameOfEveryColliderEntering) {
    rt::LogCapture cap;
    auto* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    zone->object().AddComponent<CeShi>();
    auto* walker = Capsule("walker_7", {5, 0, 0}, 0.5f, 2, L("Role"));
    walker->object().AddComponent<rt::Rigidbody>()->setKinematic(true);
    Steps(1);
    EXPECT_EQ(cap.Count("walker_7"), 0);
    walker->transform().setPosition({0.5f, 0, 0});
    Steps(3);
    EXPECT_EQ(cap.Count("walker_7"), 1);
}

}  // namespace
