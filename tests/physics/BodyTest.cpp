// Rigid bodies: gravity, the kinematic switch, velocities, mass-independent
// forces, frozen rotation, transforms moved by game code, and the map's
// crate push.

#include "PhysicsFixture.h"

#include "platform/core/Template.h"

#include <glm/geometric.hpp>

#include <functional>

using namespace physics_test;
using rt::Layers;
using rt::Physics;

namespace {

class PhysicsBody : public PhysicsTest {
protected:
    void Floor() { Box("floor", {0, -0.5f, 0}, {100, 1, 100}); }
    rt::Rigidbody* Crate(const std::string& name, const glm::vec3& pos, float mass = 1.0f) {
        auto* c = Box(name, pos, {1, 1, 1}, L("obstacle_move"));
        auto* rb = c->object().AddComponent<rt::Rigidbody>();
        rb->setMass(mass);
        return rb;
    }
    static float Y(rt::Rigidbody* rb) { return rb->transform().position().y; }
};

TEST_F(PhysicsBody, GravityKinematicSwitchAndGravityFlag) {
    Floor();
    struct Case {
        const char* what;
        bool kinematic, gravity;
        glm::vec3 velocity;
        float yAfter1s;  // starting from y = 3
    } cases[] = {
        {"dynamic falls and rests on the floor", false, true, {0, 0, 0}, 0.5f},
        {"kinematic stays put", true, true, {0, 0, 0}, 3.0f},
        {"kinematic ignores a velocity", true, true, {0, 5, 0}, 3.0f},
        {"no gravity floats", false, false, {0, 0, 0}, 3.0f},
        {"no gravity keeps its velocity", false, false, {0, 1, 0}, 4.0f},
    };
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::Rigidbody* rb = Crate(c.what, {x += 3, 3, 0});
        rb->setKinematic(c.kinematic);
        rb->setUseGravity(c.gravity);
        rb->setVelocity(c.velocity);
        Steps(50);
        EXPECT_NEAR(Y(rb), c.yAfter1s, 0.03f);
        rt::Destroy(&rb->object());
        Steps(1);
    }
}

TEST_F(PhysicsBody, SwitchingKinematicOffLetsItFallAndOnHoldsIt) {
    Floor();
    rt::Rigidbody* rb = Crate("crate", {0, 5, 0});
    rb->setKinematic(true);
    Steps(20);
    EXPECT_FLOAT_EQ(Y(rb), 5.0f);
    rb->setKinematic(false);
    Steps(10);
    const float fallen = Y(rb);
    EXPECT_LT(fallen, 4.9f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    rb->setKinematic(true);
    Steps(10);
    EXPECT_FLOAT_EQ(Y(rb), fallen);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    // A kinematic body follows its transform and still blocks rays.
    rb->transform().setPosition({0, 2, 0});
    Steps(1);
    auto hit = Physics::Raycast({0, 2, -5}, {0, 0, 1}, 10, Layers::Mask({"obstacle_move"}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
}

TEST_F(PhysicsBody, VelocityMovesTheBodyAndReadsBack) {
    rt::Rigidbody* rb = Crate("mover", {0, 10, 0});
    rb->setUseGravity(false);
    rb->setVelocity({3, 0, -1.5f});
    EXPECT_EQ(rb->velocity(), glm::vec3(3, 0, -1.5f));
    Steps(50);
    const glm::vec3 p = rb->transform().position();
    EXPECT_NEAR(p.x, 3.0f, 1e-3f);
    EXPECT_NEAR(p.z, -1.5f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-4f);
    // The collider moved with the body.
    auto hit = Physics::Raycast({3, 10, -10}, {0, 0, 1}, 20, Layers::kAll);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody(), rb);
}

TEST_F(PhysicsBody, AccelerationIgnoresMassOtherModesDoNot) {
    struct Case {
        rt::ForceMode mode;
        float mass;
        float dv;  // of a push of 100 along x
    } cases[] = {
        {rt::ForceMode::Acceleration, 1, 2.0f},   {rt::ForceMode::Acceleration, 50, 2.0f},
        {rt::ForceMode::Force, 1, 2.0f},          {rt::ForceMode::Force, 50, 0.04f},
        {rt::ForceMode::Impulse, 50, 2.0f},       {rt::ForceMode::VelocityChange, 50, 100.0f},
    };
    float z = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 1000 + c.mass);
        rt::Rigidbody* rb = Crate("body", {0, 10, z += 3}, c.mass);
        rb->setUseGravity(false);
        rb->AddForce({100, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));  // applied at the next step
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.dv, c.dv * 1e-4f);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.dv, c.dv * 1e-4f);  // once, not every step
        rb->setKinematic(true);
        rb->AddForce({100, 0, 0}, c.mode);  // kinematic bodies take no force
        Steps(1);
        rb->setKinematic(false);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);
    }
}

TEST_F(PhysicsBody, FrozenRotationKeepsATiltedBodyFromTurning) {
    Floor();
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen);
        auto* c = Box(frozen ? "frozen" : "free", {frozen ? 5.0f : -5.0f, 2, 0}, {1, 3, 1});
        c->transform().setEulerAngles({0, 0, 30});
        const glm::quat start = c->transform().rotation();
        auto* rb = c->object().AddComponent<rt::Rigidbody>();
        rb->setFreezeRotation(frozen);
        Steps(60);
        const float turned = glm::degrees(glm::angle(glm::inverse(start) * c->transform().rotation()));
        if (frozen) {
            EXPECT_LT(turned, 0.01f);
        } else {
            EXPECT_GT(turned, 10.0f);  // it tips over on landing
        }
    }
}

TEST_F(PhysicsBody, StaticColliderMovedByGameCodeHoldsBodiesWhereItNowIs) {
    Floor();
    rt::Rigidbody* rb = Crate("crate", {0, 0.5f, 0});
    Steps(10);
    ASSERT_NEAR(Y(rb), 0.5f, 0.02f);
    rt::FindObject("floor")->transform().setPosition({0, -2.5f, 0});
    rt::Physics::SyncTransforms();  // queries first, then the simulation at its step
    Steps(60);
    EXPECT_NEAR(Y(rb), -1.5f, 0.03f);
}

TEST_F(PhysicsBody, KinematicBodyMovedByGameCodePushesDynamicOnes) {
    Floor();
    rt::Rigidbody* crate = Crate("crate", {0, 0.5f, 0});
    rt::Rigidbody* pusher = Crate("pusher", {-2, 0.5f, 0});
    pusher->setKinematic(true);
    for (int i = 0; i < 40; ++i) {
        pusher->transform().Translate({0.05f, 0, 0});  // 2.5 units per second
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 0.0f, 1e-4f);
    EXPECT_GT(crate->transform().position().x, 0.9f);  // shoved ahead, not passed through
}

TEST_F(PhysicsBody, BodyWithARaisedCentreRestsOnItsBaseAndTurnsAboutItsMiddle) {
    // As the map crates are built: origin at the base, box centre 0.6 up.
    Floor();
    auto* box = Box("crate", {0, 1, 0}, {1.2f, 1.2f, 1.2f}, L("obstacle_move"));
    box->setCenter({0, 0.6f, 0});
    auto* rb = box->object().AddComponent<rt::Rigidbody>();
    rb->setMass(20);
    Steps(60);
    EXPECT_NEAR(Y(rb), 0.0f, 0.03f);
    EXPECT_LT(glm::degrees(glm::angle(box->transform().rotation())), 0.5f);
    // Tumbling in the air about x keeps the middle where it is.
    rb->setUseGravity(false);
    rb->transform().setPosition({0, 5, 0});
    rb->setVelocity({0, 0, 0});
    rb->setAngularVelocity({3, 0, 0});
    Steps(10);
    EXPECT_GT(glm::degrees(glm::angle(box->transform().rotation())), 20.0f);
    const glm::vec3 middle = box->transform().TransformPoint({0, 0.6f, 0});
    EXPECT_NEAR(middle.y, 5.6f, 0.01f);
    EXPECT_NEAR(middle.z, 0.0f, 0.01f);
}

TEST_F(PhysicsBody, ExtraSolidColliderUnderABodyDoesNotPushIt) {
    rt::Rigidbody* rb = Crate("holder", {0, 5, 0});
    rb->setUseGravity(false);
    rt::SceneObject* child = engine->CreateObject("shield", &rb->transform());
    child->transform().setLocalPosition({0, 0.3f, 0});  // overlapping the body's own box
    child->AddComponent<rt::SphereCollider>()->setRadius(0.6f);
    Steps(30);
    EXPECT_NEAR(rb->transform().position().y, 5.0f, 1e-4f);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    // Still there for queries, and part of the body.
    auto hit = Physics::Raycast({0, 5.3f, -5}, {0, 0, 1}, 10, Layers::Bit(0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "shield");
    EXPECT_EQ(hit->rigidbody(), rb);
}

TEST_F(PhysicsBody, DeactivatedBodyComesBackAtRest) {
    rt::Rigidbody* rb = Crate("pooled", {0, 10, 0});
    rb->setUseGravity(false);
    rb->setVelocity({5, 0, 0});
    Steps(5);
    rb->object().SetActive(false);  // back to the pool
    rb->transform().setPosition({0, 10, 30});
    Steps(5);
    rb->object().SetActive(true);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    Steps(5);
    EXPECT_NEAR(rb->transform().position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(rb->transform().position().z, 30.0f, 1e-5f);
}

// A copy switched off keeps its physics records for reuse; what changed while
// it was away (its place, its size, or a collider coming back without its
// body) is what the world sees once it is back.
TEST_F(PhysicsBody, PooledCrateChangedWhileAwayComesBackAsItNowIs) {
    Floor();
    rt::Rigidbody* rb = Crate("pooled", {0, 3, 0});
    auto* box = rb->object().GetComponent<rt::BoxCollider>();
    Steps(100);
    EXPECT_NEAR(Y(rb), 0.5f, 0.05f);
    rb->object().SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0.5f, -5}, {0, 0, 1}, 10));
    box->setSize({2, 2, 2});
    rb->transform().setPosition({20, 4, 0});
    Steps(3);
    rb->object().SetActive(true);
    // Found at once with its new size and place, before any step.
    auto hit = Physics::Raycast({20, 4.9f, -5}, {0, 0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody(), rb);
    EXPECT_FALSE(Physics::Raycast({0, 0.5f, -5}, {0, 0, 1}, 10));
    // It falls from where it was put and rests on its new, larger box.
    Steps(100);
    EXPECT_NEAR(rb->transform().position().x, 20.0f, 0.05f);
    EXPECT_NEAR(Y(rb), 1.0f, 0.05f);

    // The collider comes back alone: found where it was put, and still, until
    // its body is switched on again and takes it up once more.
    rb->object().SetActive(false);
    rb->setEnabled(false);
    rb->transform().setPosition({-20, 4, 0});
    rb->object().SetActive(true);
    Steps(20);
    EXPECT_NEAR(Y(rb), 4.0f, 1e-5f);
    EXPECT_TRUE(Physics::Raycast({-20, 4.9f, -5}, {0, 0, 1}, 10));
    rb->setEnabled(true);
    Steps(100);
    EXPECT_NEAR(rb->transform().position().x, -20.0f, 0.05f);
    EXPECT_NEAR(Y(rb), 1.0f, 0.05f);
}

// A body takes its shape from the first solid, enabled collider on its
// object, and picks again whenever one there is switched off, on or destroyed.
TEST_F(PhysicsBody, BodyShapeFollowsTheFirstSolidColliderOnItsObject) {
    Floor();
    rt::Rigidbody* rb = Crate("shifting", {0, 3, 0});  // a 1 m box first
    auto* ball = rb->object().AddComponent<rt::SphereCollider>();
    ball->setRadius(1.0f);  // then a ball of radius 1
    const struct Step {
        const char* what;
        std::function<void()> change;
        float restY;
    } steps[] = {
        {"the box is first", [] {}, 0.5f},
        {"the box switched off: the ball", [&] { rb->object().GetComponent<rt::BoxCollider>()->setEnabled(false); },
         1.0f},
        {"the box back on: the box again", [&] { rb->object().GetComponent<rt::BoxCollider>()->setEnabled(true); },
         0.5f},
        {"the box destroyed: the ball", [&] { engine->Destroy(rb->object().GetComponent<rt::BoxCollider>()); }, 1.0f},
    };
    for (const Step& s : steps) {
        s.change();
        Steps(100);
        EXPECT_NEAR(Y(rb), s.restY, 0.05f) << s.what;
    }
}

TEST_F(PhysicsBody, GameCodeMovingABodyCarriesItOverAndKeepsItsVelocity) {
    rt::Rigidbody* rb = Crate("runner", {0, 10, 0});
    rb->setUseGravity(false);
    rb->setVelocity({1, 0, 0});
    Steps(10);
    EXPECT_NEAR(rb->transform().position().x, 0.2f, 1e-4f);
    rb->transform().setPosition({0, 10, 50});  // a revival back to the spawn point
    Steps(1);
    const glm::vec3 p = rb->transform().position();
    EXPECT_NEAR(p.x, 0.02f, 1e-4f);
    EXPECT_NEAR(p.z, 50.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsBody, PushedCrateFliesUpAndOffAndIsNotPushedAgain) {
    // The map's push: force = 4000 x step distance, with a vertical share of 0.3,
    // the crate moves to layer 0 and takes the vector once as an acceleration.
    Floor();
    const rt::LayerMask fighterRays = Layers::Mask({"wall_not", "Role", "wall_obstacle", "props", "roguelike",
                                                    "obstacle_move"});
    struct Case {
        float sp;
        glm::vec3 dir;
    } cases[] = {
        {0.05f, {1, 0, 0}},
        {0.09f, {1, 0.4f, 0.5f}},  // a hit point above the fighter's position: still a level push
        {0.15f, {-2, 0, -2}},
    };
    float lane = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sp);
        const glm::vec3 start(0, 0.5f, lane += 15);  // all on the floor (|z| < 50)
        rt::Rigidbody* crate = Crate("crate", start);
        Steps(5);  // settled on the floor
        ASSERT_TRUE(Physics::Raycast(start - glm::vec3(0, 0, 3), {0, 0, 1}, 5, fighterRays));

        const glm::vec3 u = glm::normalize(c.dir);
        const float force = 4000.0f * c.sp;
        crate->object().setLayer(0);
        crate->AddForce({u.x * force, force * 0.3f, u.z * force});
        EXPECT_FALSE(Physics::Raycast(start - glm::vec3(0, 0, 3), {0, 0, 1}, 5, fighterRays));

        const float up = force * 0.3f * rt::Time::fixedDeltaTime();
        const float apex = up * up / (2.0f * 9.81f);
        float highest = 0;
        for (int i = 0; i < 50; ++i) {
            Steps(1);
            highest = std::max(highest, crate->transform().position().y - start.y);
        }
        EXPECT_GT(highest, apex * 0.7f);
        const glm::vec3 moved = crate->transform().position() - start;
        const glm::vec2 flat(moved.x, moved.z);
        EXPECT_GT(glm::length(flat), 1.0f);
        EXPECT_GT(glm::dot(glm::normalize(flat), glm::normalize(glm::vec2(u.x, u.z))), 0.95f);
        EXPECT_TRUE(Physics::OverlapSphere(crate->transform().position(), 1.0f, fighterRays).empty());
    }
}

TEST(PhysicsTemplates, PropertiesLoadAndBadOnesAreRefused) {
    rt::RegisterPhysicsComponents();
    std::string error;
    auto box = rt::ComponentRegistry::Create(
        rt::Json::parse(R"({"type":"BoxCollider","center":[0,0.5,0],"size":[2,1,3],"isTrigger":true,"enabled":false})"),
        error);
    ASSERT_TRUE(box) << error;
    auto* b = dynamic_cast<rt::BoxCollider*>(box.get());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->size(), glm::vec3(2, 1, 3));
    EXPECT_EQ(b->center(), glm::vec3(0, 0.5f, 0));
    EXPECT_TRUE(b->isTrigger());
    EXPECT_FALSE(b->enabled());

    auto cap = rt::ComponentRegistry::Create(
        rt::Json::parse(R"({"type":"CapsuleCollider","radius":0.4,"height":1.8,"direction":"z"})"), error);
    ASSERT_TRUE(cap) << error;
    auto* c = dynamic_cast<rt::CapsuleCollider*>(cap.get());
    EXPECT_FLOAT_EQ(c->radius(), 0.4f);
    EXPECT_FLOAT_EQ(c->height(), 1.8f);
    EXPECT_EQ(c->direction(), 2);

    auto body = rt::ComponentRegistry::Create(
        rt::Json::parse(
            R"({"type":"Rigidbody","mass":3,"isKinematic":true,"useGravity":false,"freezeRotation":true,"freezePosition":[false,true,false]})"),
        error);
    ASSERT_TRUE(body) << error;
    auto* rb = dynamic_cast<rt::Rigidbody*>(body.get());
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(rb->useGravity());
    EXPECT_EQ(rb->freezeRotation(), glm::bvec3(true));
    EXPECT_EQ(rb->freezePosition(), glm::bvec3(false, true, false));

    const char* bad[] = {
        R"({"type":"BoxCollider","size":[1,1]})",
        R"({"type":"BoxCollider","isTrigger":"yes"})",
        R"({"type":"SphereCollider","radius":"big"})",
        R"({"type":"CapsuleCollider","direction":4})",
        R"({"type":"Rigidbody","mass":0})",
        R"({"type":"Rigidbody","freezeRotation":[true]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        error.clear();
        EXPECT_FALSE(rt::ComponentRegistry::Create(rt::Json::parse(text), error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace

namespace {

class PhysicsTemplateCopies : public PhysicsTest {};

TEST_F(PhysicsTemplateCopies, TemplateAndLiveCopiesCollideOnTheirOwn) {
    rt::RegisterPhysicsComponents();
    rt::Template t;
    t.name = "test_crate";
    std::string error;
    ASSERT_TRUE(rt::ParseTemplateNode(rt::Json::parse(R"({
        "name": "crate", "layer": "obstacle_move",
        "components": [ { "type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0] },
                        { "type": "Rigidbody", "mass": 2, "isKinematic": true } ],
        "children": [ { "name": "zone", "components": [ { "type": "SphereCollider", "radius": 2, "isTrigger": true } ] } ]
    })"), t.root, error)) << error;
    rt::SceneObject* a = engine->Instantiate(t, glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(a);
    rt::SceneObject* b = engine->Instantiate(*a);
    b->transform().setPosition({10, 0, 5});
    Steps(1);
    const rt::LayerMask crates = Layers::Mask({"obstacle_move"});
    auto hitA = Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, 10, crates);
    auto hitB = Physics::Raycast({10, 0.5f, 0}, {0, 0, 1}, 10, crates);
    ASSERT_TRUE(hitA && hitB);
    EXPECT_EQ(&hitA->object(), a);
    EXPECT_EQ(&hitB->object(), b);
    EXPECT_NEAR(hitB->distance, 4.5f, 1e-4f);
    ASSERT_TRUE(hitB->rigidbody());
    EXPECT_FLOAT_EQ(hitB->rigidbody()->mass(), 2.0f);
    EXPECT_TRUE(hitB->rigidbody()->isKinematic());
    // The child trigger (layer 0) belongs to the body on its parent.
    auto zones = Physics::OverlapSphere({10, 0, 5}, 0.1f, Layers::Bit(0));
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0]->attachedRigidbody(), hitB->rigidbody());
}

}  // namespace
