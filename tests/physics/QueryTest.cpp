// Ray casts and sphere overlaps: masks, nearest hit, membership and order,
// disabled and re-layered colliders, bad input.

#include "PhysicsFixture.h"

#include "platform/core/Log.h"
#include "platform/physics/World.h"

#include <cmath>
#include <limits>

using namespace physics_test;
using rt::Layers;
using rt::Physics;

namespace {

// Checks what ray casts and sphere overlaps report, by placing small shapes at round coordinates
// and comparing names, order and distances worked out by hand. The tests build colliders through
// the fixture's helpers, then query the physics world through the static Physics calls, so one
// world is shared by everything in a test. Switching a collider on or off, changing its layer or
// resizing it must show in the very next query. A moved transform shows only after SyncTransforms
// or a physics step, so the tests that move things run one of these first. Ties and overlap lists
// follow creation order, which is why the order of the Box, Sphere and Capsule calls matters.
class PhysicsQuery : public PhysicsTest {
protected:
    // A row of walls along +z from the origin, one per layer, nearest first:
    // wall_not at z=3, Role at z=6, props at z=9, Default at z=12.
    void Row() {
        // The box is 1 deep, so its near face is at 3 - 0.5 = 2.5, the distance the mask test
        // expects. The other three shapes also reach 0.5 towards the origin, giving 5.5, 8.5 and
        // 11.5.
        Box("wall", {0, 0, 3}, {4, 2, 1}, L("wall_not"));
        Capsule("fighter", {0, 0, 6}, 0.5f, 2, L("Role"));
        Sphere("pickup", {0, 0, 9}, 0.5f, L("props"));
        Box("floor", {0, 0, 12}, {4, 2, 1}, 0);
    }
};

// All four shapes lie on one ray, so the mask alone decides the answer. Masking out the nearer
// ones must let the ray through to the next, and an empty mask must find nothing.
TEST_F(PhysicsQuery, MaskChoosesWhichLayersTheRaySees) {
    Row();
    struct Case {
        rt::LayerMask mask;
        const char* hit;  // nullptr: no hit
        float distance;
    } cases[] = {
        {Layers::kAll, "wall", 2.5f},
        {Layers::Mask({"Role", "props"}), "fighter", 5.5f},
        {Layers::Mask({"props"}), "pickup", 8.5f},
        {Layers::Mask({"props", "Default"}), "pickup", 8.5f},
        {Layers::Bit(0), "floor", 11.5f},
        {Layers::Mask({"wall_obstacle", "obstacle_move"}), nullptr, 0},
        {0, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hit ? c.hit : "none");
        auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50, c.mask);
        ASSERT_EQ(hit.has_value(), c.hit != nullptr);
        // The assertion above has already matched a miss against the expected nullptr; skipping
        // here keeps the empty optional from being read.
        if (!hit) continue;
        EXPECT_EQ(hit->collider->name(), c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        // The ray starts at the origin and runs along +z, so the hit point's z equals the
        // distance. The normal faces back at the ray, hence -1.
        EXPECT_NEAR(hit->point.z, c.distance, 1e-4f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
    }
}

// The nearest box is created second, so neither "first created" nor "last created" passes by luck.
// Its near face is at 4 - 0.5 = 3.5, which is why a length of 3.4 misses and 3.5 hits: the end of
// the ray counts.
TEST_F(PhysicsQuery, NearestHitWinsWhateverTheCreationOrder) {
    Box("far", {0, 0, 20}, {1, 1, 1}, L("wall_not"));
    Box("near", {0, 0, 4}, {1, 1, 1}, L("wall_not"));
    Box("middle", {0, 0, 10}, {1, 1, 1}, L("wall_not"));
    struct Case {
        glm::vec3 origin, dir;
        float length;
        const char* hit;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 100, "near"},
        {{0, 0, 7}, {0, 0, 1}, 100, "middle"},
        {{0, 0, 7}, {0, 0, -1}, 100, "near"},
        {{0, 0, 30}, {0, 0, -2}, 100, "far"},        // direction need not be unit length
        {{0, 0, 0}, {0, 0, 1}, 3.4f, nullptr},       // stops short of the nearest
        {{0, 0, 0}, {0, 0, 1}, 3.5f, "near"},        // exactly reaches it
        {{0, 0, 0}, {0, 0, 1}, Physics::kInfinity, "near"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hit ? c.hit : "none");
        auto hit = Physics::Raycast(c.origin, c.dir, c.length, Layers::kAll);
        ASSERT_EQ(hit.has_value(), c.hit != nullptr);
        if (hit) {
            EXPECT_EQ(hit->collider->name(), c.hit);
        }
    }
    // The full list comes back sorted by distance (3.5, 9.5, 19.5), not in the creation order far,
    // near, middle.
    auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, Layers::kAll);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->name(), "near");
    EXPECT_EQ(all[1].collider->name(), "middle");
    EXPECT_EQ(all[2].collider->name(), "far");
}

// Both capsules are on Role, so the mask cannot leave out the fighter's own. The origin is about
// 0.36 from that capsule's axis, inside its 0.5 radius, and a shape that holds the ray's start
// must not be reported. The other capsule is met at about 1.4, well within the 2.5 length.
TEST_F(PhysicsQuery, RayStartingInsideItsOwnFighterSeesPastIt) {
    Capsule("self", {0, 1, 0}, 0.5f, 2, L("Role"));
    Capsule("other", {0, 1, 2}, 0.5f, 2, L("Role"));
    // A forward ray from a point inside the fighter's own capsule.
    auto hit = Physics::Raycast({0.3f, 1, 0.2f}, {0, 0, 1}, 2.5f, Layers::Mask({"Role"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "other");
}

// Both boxes fill the same space, so both are met at 4.5. They sit on different layers to show
// that creation order, not layer, breaks the tie.
TEST_F(PhysicsQuery, EqualDistancesGoToTheEarlierCollider) {
    Box("first", {0, 0, 5}, {1, 1, 1}, L("wall_not"));
    Box("second", {0, 0, 5}, {1, 1, 1}, L("wall_obstacle"));
    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Layers::kAll);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "first");
}

TEST_F(PhysicsQuery, CollidersSwitchedOnLateOrRemovedInBetweenKeepCreationOrder) {
    // "early" gets its creation index first but joins the world last (its
    // object starts inactive), so it goes in ahead of newer colliders.
    rt::SceneObject* early = Object("early", {0, 0, 5}, L("wall_not"));
    // Must come before AddComponent: the collider then gets its creation index without entering
    // the scans.
    early->SetActive(false);
    early->AddComponent<rt::BoxCollider>();
    auto* middle = Box("middle", {0, 0, 20}, {1, 1, 1}, L("wall_not"));
    Box("late", {0, 0, 5}, {1, 1, 1}, L("wall_not"));
    auto first = [](const glm::vec3& from) {
        auto h = Physics::Raycast(from, {0, 0, 1}, 100, Layers::kAll);
        return h ? h->collider->name() : std::string("none");
    };
    // "early" is still inactive, so the tie it would win at 4.5 goes to "late".
    EXPECT_EQ(first({0, 0, 0}), "late");
    early->SetActive(true);
    EXPECT_EQ(first({0, 0, 0}), "early") << "the tie goes to the earlier-created collider";
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 5}, 1.0f, Layers::kAll)),
              (std::vector<std::string>{"early", "late"}));
    // Removing the one in between shifts the others; each still answers for itself.
    engine->Destroy(&middle->object());
    // Destroy is completed at the end of a frame, so one has to run before the collider is really
    // taken out.
    engine->Run(1, 1.0f / 60.0f);
    early->transform().setPosition({0, 0, 30});
    Physics::SyncTransforms();
    // From z = 10 the ray would meet "middle" at z = 19.5 if it were still there. Reaching "early"
    // at 29.5 shows that the entry is gone and that the moved pose went to the right collider.
    EXPECT_EQ(first({0, 0, 10}), "early");
    EXPECT_EQ(first({0, 0, 0}), "late");
    // The sphere spans z = 3 to 31. "late" is the closer one (11.5 against 12.5 from the centre),
    // yet "early" is listed first, because overlaps are ordered by creation and not by distance.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 17}, 14.0f, Layers::kAll)),
              (std::vector<std::string>{"early", "late"}));
}

// Shapes count when their surface is within the radius, even if their centre is not: s1 and c2 are
// centred 3 away but begin at 2.5. Touching is enough, as with t4, whose surface is exactly 2
// away. A zero radius tests a single point, while a negative or NaN radius finds nothing.
TEST_F(PhysicsQuery, OverlapSphereMembershipInCreationOrder) {
    Box("b0", {0, 0, 0}, {1, 1, 1}, L("wall_not"));
    Sphere("s1", {3, 0, 0}, 0.5f, L("Role"));
    Capsule("c2", {0, 0, 3}, 0.5f, 2, L("Role"));
    Box("b3", {-2.6f, 0, 0}, {1, 1, 1}, L("obstacle_move"));
    Sphere("t4", {0, 0, -3}, 1.0f, L("Role"), /*trigger=*/true);
    struct Case {
        glm::vec3 centre;
        float radius;
        rt::LayerMask mask;
        std::vector<std::string> names;
    } cases[] = {
        {{0, 0, 0}, 3.0f, Layers::kAll, {"b0", "s1", "c2", "b3", "t4"}},
        {{0, 0, 0}, 3.0f, Layers::Mask({"Role"}), {"s1", "c2", "t4"}},
        {{0, 0, 0}, 3.0f, Layers::Mask({"Role", "obstacle_move"}), {"s1", "c2", "b3", "t4"}},
        {{0, 0, 0}, 2.0f, Layers::kAll, {"b0", "t4"}},  // t4 just touches; b3's face is at 2.1
        {{0, 0, 0}, 0.1f, Layers::kAll, {"b0"}},               // centre inside a box
        {{10, 0, 0}, 3.0f, Layers::kAll, {}},
        {{0, 0, 0}, 0.0f, Layers::kAll, {"b0"}},
        {{0, 0, 0}, -1.0f, Layers::kAll, {}},
        {{0, 0, 0}, std::numeric_limits<float>::quiet_NaN(), Layers::kAll, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.names));
        EXPECT_EQ(Names(Physics::OverlapSphere(c.centre, c.radius, c.mask)), c.names);
    }
    // Triggers are part of the result by default, as t4 in the cases above; Ignore drops it and
    // leaves the order of the rest unchanged.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3.0f, Layers::kAll, rt::QueryTriggers::Ignore)),
              (std::vector<std::string>{"b0", "s1", "c2", "b3"}));
}

// Takes colliders away in three ways: the component disabled, the object deactivated, the object
// destroyed. No frame or step runs in between, so each query has to notice the change by itself.
TEST_F(PhysicsQuery, DisabledInactiveAndDestroyedCollidersAreNeverFound) {
    auto* a = Box("a", {0, 0, 3}, {1, 1, 1}, L("wall_not"));
    auto* b = Box("b", {0, 0, 6}, {1, 1, 1}, L("wall_not"));
    auto* c = Box("c", {0, 0, 9}, {1, 1, 1}, L("wall_not"));
    Box("d", {0, 0, 12}, {1, 1, 1}, L("wall_not"));
    auto first = [] {
        auto h = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Layers::kAll);
        return h ? h->collider->name() : std::string("none");
    };
    // Covers z = 1.5 to 13.5 and so reaches all four boxes; a missing name means the collider was
    // left out, not that it was out of range.
    auto around = [] { return Names(Physics::OverlapSphere({0, 0, 7.5f}, 6.0f, Layers::kAll)); };
    EXPECT_EQ(first(), "a");
    a->setEnabled(false);
    EXPECT_EQ(first(), "b");
    b->object().SetActive(false);
    EXPECT_EQ(first(), "c");
    engine->Destroy(&c->object());  // pending until the end of the frame, gone for queries now
    EXPECT_EQ(first(), "d");
    EXPECT_EQ(around(), (std::vector<std::string>{"d"}));
    a->setEnabled(true);
    b->object().SetActive(true);
    // The destroyed "c" stays out although its removal is still pending, while "a" and "b" return
    // to their old places ahead of "d".
    EXPECT_EQ(first(), "a");
    EXPECT_EQ(around(), (std::vector<std::string>{"a", "b", "d"}));
}

// All four boxes share one place, so every ray is a tie at 4.5 and the name it returns reveals the
// order of the scan.
TEST_F(PhysicsQuery, ParkedCollidersLeaveTheScansAndComeBackInTheirPlace) {
    // Pooled copies: parked while away, some destroyed in the pool, the rest back.
    auto* a = Box("a", {0, 0, 5}, {1, 1, 1}, L("wall_not"));
    auto* b = Box("b", {0, 0, 5}, {1, 1, 1}, L("wall_not"));
    auto* c = Box("c", {0, 0, 5}, {1, 1, 1}, L("wall_not"));
    Box("d", {0, 0, 5}, {1, 1, 1}, L("wall_not"));
    rt::physics::World& world = rt::physics::World::Get();
    auto first = [] {
        auto h = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Layers::kAll);
        return h ? h->collider->name() : std::string("none");
    };
    for (auto* box : {a, b, c}) box->object().SetActive(false);
    // These counts are exact totals for the world, so the test relies on the fixture's fresh
    // engine having no other colliders.
    EXPECT_EQ(world.colliderCount(), 1u) << "only d is scanned";
    EXPECT_EQ(world.parkedCount(), 3u);
    EXPECT_EQ(first(), "d");
    engine->Destroy(&b->object());
    // The frame completes the destruction; a collider destroyed while parked must leave the parked
    // count too, 3 down to 2.
    engine->Run(1, 1.0f / 60.0f);
    EXPECT_EQ(world.parkedCount(), 2u);
    // "c" returns before "a", so simply appending returning colliders would give d, c, a. The
    // expected a, c, d needs each put back by its creation index.
    c->object().SetActive(true);
    EXPECT_EQ(first(), "c") << "equal distance: the earlier-created wins";
    a->object().SetActive(true);
    EXPECT_EQ(first(), "a");
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 5}, 1.0f, Layers::kAll)),
              (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(world.colliderCount(), 3u);
    EXPECT_EQ(world.parkedCount(), 0u);
}

TEST_F(PhysicsQuery, LayerChangeTakesEffectInTheNextQuery) {
    auto* crate = Box("crate", {0, 0, 3}, {1, 1, 1}, L("obstacle_move"));
    // Leaves out layer 0, so moving the crate there hides it from this mask without touching its
    // pose or shape.
    const rt::LayerMask probe = Layers::Mask({"wall_not", "Role", "obstacle_move"});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5, probe));
    crate->object().setLayer(0);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5, probe));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3}, 1, probe).empty());
    crate->object().setLayer(L("Role"));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5, probe));
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 1, probe).size(), 1u);
}

// Separates two kinds of change: a new pose waits for a sync or step, a new radius does not.
TEST_F(PhysicsQuery, MovedAndResizedCollidersAreSeenAfterAStepOrSync) {
    auto* s = Sphere("ball", {0, 0, 5}, 0.5f, L("Role"));
    s->transform().setPosition({10, 0, 5});
    // Poses are carried in at the physics step (or on request).
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Layers::kAll));
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Layers::kAll));
    s->transform().setPosition({0, 0, 5});
    Steps(1);
    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Layers::kAll);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    s->setRadius(2.0f);  // shape changes count at once
    hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Layers::kAll);
    ASSERT_TRUE(hit);
    // 5 - 2 = 3, with no sync since the radius was set.
    EXPECT_NEAR(hit->distance, 3.0f, 1e-4f);
}

TEST_F(PhysicsQuery, CollidersFollowEveryChangeAboveThem) {
    // A collider two levels down, moved only through its ancestors: by the
    // grandparent's position, the parent's turn, the grandparent's scale, and
    // a new parent. Each change must reach the query shape at the next step.
    rt::SceneObject* grand = Object("grand", {0, 0, 0});
    rt::SceneObject* parent = Object("parent", {0, 0, 0});
    parent->transform().SetParent(&grand->transform(), false);
    auto* s = Sphere("ball", {0, 0, 0}, 0.5f, L("Role"));
    s->transform().SetParent(&parent->transform(), false);
    s->transform().setLocalPosition({0, 0, 5});
    auto along = [](const glm::vec3& dir) {
        auto hit = Physics::Raycast({0, 0, 0}, dir, 20, Layers::kAll);
        // A miss becomes -1, so the "less than 0" checks below mean that nothing was hit.
        return hit ? hit->distance : -1.0f;
    };
    Steps(1);
    EXPECT_NEAR(along({0, 0, 1}), 4.5f, 1e-4f) << "placed";
    grand->transform().setPosition({0, 0, 2});
    Steps(1);
    EXPECT_NEAR(along({0, 0, 1}), 6.5f, 1e-4f) << "grandparent moved";
    // A quarter turn about y swings the ball's offset of 5 from z onto x, while the grandparent's
    // z = 2 stays.
    parent->transform().setLocalEulerAngles({0, 90, 0});
    Steps(1);
    EXPECT_LT(along({0, 0, 1}), 0.0f) << "parent turned: the ball left the ray";
    const glm::vec3 at = s->transform().position();
    // Only the size of x is checked, so the test does not depend on which way a positive angle
    // turns.
    EXPECT_NEAR(std::abs(at.x), 5.0f, 1e-4f);
    // Aims straight at the ball's centre: the distance is sqrt(25 + 4) - 0.5, about 4.89.
    EXPECT_NEAR(along(glm::normalize(at)), glm::length(at) - 0.5f, 1e-3f)
            << "parent turned: the ball is where the turn took it";
    // The turn is undone first to bring the ball back onto the z axis. Doubling the scale then
    // doubles both offset and radius: centre at 2 + 2 x 5 = 12, radius 1, hit at 11.
    parent->transform().setLocalEulerAngles({0, 0, 0});
    grand->transform().setLocalScale(glm::vec3(2.0f));
    Steps(1);
    EXPECT_NEAR(along({0, 0, 1}), 12.0f - 1.0f, 1e-3f) << "grandparent scaled: farther and larger";
    rt::SceneObject* other = Object("other", {0, 0, -10});
    // The local offset of 5 is kept under the new parent, which puts the ball at z = -10 + 5 = -5,
    // behind the ray's start.
    s->transform().SetParent(&other->transform(), false);
    Steps(1);
    EXPECT_LT(along({0, 0, 1}), 0.0f) << "new parent behind the ray";
}

// Each ray has one bad value. The tiny direction is not zero, but its squared length underflows to
// zero in a float, and dividing an infinite direction by its length would give NaN.
TEST_F(PhysicsQuery, BadRaysGiveNoHitAndNoNaN) {
    Box("wall", {0, 0, 0}, {10, 10, 10}, L("wall_not"));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        glm::vec3 origin, dir;
        float length;
    } cases[] = {
        {"zero direction", {0, 0, -20}, {0, 0, 0}, 100},
        {"tiny direction", {0, 0, -20}, {0, 0, 1e-30f}, 100},
        {"NaN direction", {0, 0, -20}, {nan, 0, 1}, 100},
        {"infinite direction", {0, 0, -20}, {0, 0, inf}, 100},
        {"NaN origin", {nan, 0, -20}, {0, 0, 1}, 100},
        {"negative length", {0, 0, -20}, {0, 0, 1}, -1},
        {"NaN length", {0, 0, -20}, {0, 0, 1}, nan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Physics::Raycast(c.origin, c.dir, c.length, Layers::kAll));
        EXPECT_TRUE(Physics::RaycastAll(c.origin, c.dir, c.length, Layers::kAll).empty());
    }
    // The same origin and wall with sound values do hit, so the misses above come from the bad
    // input and not from the setup.
    EXPECT_TRUE(Physics::Raycast({0, 0, -20}, {0, 0, 1}, 100, Layers::kAll));
}

TEST_F(PhysicsQuery, OddScalesWarnOnceAndStillWork) {
    // Has to exist before the scales are set, so that it catches the warnings they raise.
    rt::LogCapture cap;
    auto* squashed = Sphere("squashed", {0, 0, 5}, 0.5f, L("Role"));
    squashed->transform().setLocalScale({1, 3, 1});
    squashed->setRadius(0.5f);  // re-read the pose: the largest axis gives radius 1.5
    auto* flat = Box("flat", {0, 0, 20}, {2, 2, 2}, L("Role"));
    flat->transform().setLocalScale({1, 0, 1});
    auto* wide = Box("wide", {0, 0, 40}, {1, 1, 1}, L("Role"));
    wide->transform().setLocalScale({4, 1, 2});
    // Several steps, so that a warning repeated at each one would push the counts above 1.
    Steps(3);
    EXPECT_EQ(cap.Count("squashed"), 1);
    EXPECT_EQ(cap.Count("flat"), 1);
    EXPECT_EQ(cap.Count("wide"), 0);  // boxes take any scale exactly

    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Layers::kAll);
    ASSERT_TRUE(hit);
    // 5 - 1.5 = 3.5: the sphere stays round and takes the largest scale, even along z where the
    // scale is 1.
    EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);
    hit = Physics::Raycast({0, 5, 20}, {0, -1, 0}, 10, Layers::kAll);  // onto the flat box's top
    ASSERT_TRUE(hit);
    // With a y scale of 0 the box has no height, so its top lies at y = 0, 5 below the ray's
    // start. The normal is checked as well, since a zero axis could turn it into NaN.
    EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
    EXPECT_TRUE(std::isfinite(hit->normal.x) && std::isfinite(hit->normal.y) && std::isfinite(hit->normal.z));
    hit = Physics::Raycast({-5, 0, 40}, {1, 0, 0}, 10, Layers::kAll);
    ASSERT_TRUE(hit);
    // The x scale of 4 makes the half width 2, so the face is at x = -2, 3 away from the start at
    // -5.
    EXPECT_NEAR(hit->distance, 3.0f, 1e-4f);
}

}  // namespace
