// Exact shape tests under the queries and trigger contacts.

#include "platform/physics/Geometry.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace rt::physics;

namespace {

// Checks the shape functions directly, with no engine, world or colliders behind them. The ray and
// overlap tests are tables: a row names its case through SCOPED_TRACE, gives shapes and the
// expected answer, and one loop runs them all. The expected numbers come from simple geometry
// worked out by hand, so a failure points at the shape maths and not at masks, ordering or pose
// updates. Yaw turns a box about the vertical axis, so that it meets rays and other boxes with an
// edge as well as with a face.
glm::mat3 Yaw(float deg) { return glm::mat3_cast(glm::angleAxis(glm::radians(deg), glm::vec3(0, 1, 0))); }

// The fields t and normal are read only when hit is true. A zero normal in a hit row means that
// its direction is left unchecked.
struct RayCase {
    const char* what;
    WorldShape shape;
    glm::vec3 origin, dir;
    float maxDist;
    bool hit;
    float t;
    glm::vec3 normal;
};

TEST(PhysicsGeometry, RayEntryDistanceAndNormalPerShape) {
    const WorldShape box = MakeBox({0, 0, 5}, glm::mat3(1.0f), {1, 1, 1});
    const WorldShape turned = MakeBox({0, 0, 5}, Yaw(45), {1, 1, 1});
    const WorldShape sphere = MakeSphere({0, 0, 5}, 1);
    const WorldShape capsule = MakeCapsule({0, -1, 5}, {0, 1, 5}, 0.5f);
    // A half extent of 1 turned by 45 degrees puts the vertical edge sqrt(2) from the centre, so
    // the ray meets it at about 5 - 1.414 = 3.586.
    const float diag = 5.0f - std::sqrt(2.0f);
    // The grazed sphere is met 0.6 off its axis, where half the chord is sqrt(1 - 0.36) = 0.8,
    // hence t = 4.2. The capsule's points are the centres of its caps, so its top is at 1 + 0.5 =
    // 1.5: a ray from y = 5 travels 3.5, and one at y = 1.6 passes over. A ray that starts inside
    // a shape reports no hit on it.
    const RayCase cases[] = {
        {"box front face", box, {0, 0, 0}, {0, 0, 1}, 100, true, 4, {0, 0, -1}},
        {"box from the side", box, {-5, 0.5f, 5}, {1, 0, 0}, 100, true, 4, {-1, 0, 0}},
        {"box from above", box, {0.2f, 9, 5.3f}, {0, -1, 0}, 100, true, 8, {0, 1, 0}},
        {"box too short", box, {0, 0, 0}, {0, 0, 1}, 3.9f, false, 0, {}},
        {"box passes beside", box, {1.5f, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
        {"box behind the ray", box, {0, 0, 10}, {0, 0, 1}, 100, false, 0, {}},
        {"box from inside", box, {0, 0, 5}, {0, 0, 1}, 100, false, 0, {}},
        {"turned box hits its edge", turned, {0, 0, 0}, {0, 0, 1}, 100, true, diag, {}},
        {"sphere", sphere, {0, 0, 0}, {0, 0, 1}, 100, true, 4, {0, 0, -1}},
        {"sphere grazed off centre", sphere, {0.6f, 0, 0}, {0, 0, 1}, 100, true, 5 - 0.8f, {0.6f, 0, -0.8f}},
        {"sphere from inside", sphere, {0, 0, 5.5f}, {0, 0, -1}, 100, false, 0, {}},
        {"capsule side", capsule, {-3, 0, 5}, {1, 0, 0}, 100, true, 2.5f, {-1, 0, 0}},
        {"capsule top cap", capsule, {0, 5, 5}, {0, -1, 0}, 100, true, 3.5f, {0, 1, 0}},
        {"capsule misses above", capsule, {-3, 1.6f, 5}, {1, 0, 0}, 100, false, 0, {}},
        {"capsule from inside", capsule, {0, 0.8f, 5}, {1, 0, 0}, 100, false, 0, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        float t = -1;
        glm::vec3 n(0);
        const bool hit = RayShape(c.shape, c.origin, glm::normalize(c.dir), c.maxDist, t, n);
        // A mismatch ends the whole test here, so the distance and normal below are compared only
        // when a hit was both expected and found.
        ASSERT_EQ(hit, c.hit);
        if (!hit) continue;
        EXPECT_NEAR(t, c.t, 1e-4f);
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
        // On the turned box's edge two faces meet and either normal would be right, so that row
        // checks only unit length.
        if (glm::length(c.normal) > 0) {
            EXPECT_NEAR(n.x, c.normal.x, 1e-4f);
            EXPECT_NEAR(n.y, c.normal.y, 1e-4f);
            EXPECT_NEAR(n.z, c.normal.z, 1e-4f);
        }
    }
}

struct OverlapCase {
    const char* what;
    WorldShape a, b;
    bool overlap;
};

TEST(PhysicsGeometry, ShapePairsOverlapExactly) {
    const glm::mat3 I(1.0f);
    // Touching counts as overlap. By a box corner the distance is diagonal: a sphere at 1.6 is 0.6
    // * sqrt(2) = 0.849 away and misses with radius 0.8, while at 1.5 it is 0.707 away and
    // overlaps. The capsules along the box edge work alike, 0.707 and 0.566 against radius 0.6.
    const OverlapCase cases[] = {
        {"boxes apart", MakeBox({0, 0, 0}, I, {1, 1, 1}), MakeBox({2.1f, 0, 0}, I, {1, 1, 1}), false},
        {"boxes touching faces", MakeBox({0, 0, 0}, I, {1, 1, 1}), MakeBox({2.0f, 0, 0}, I, {1, 1, 1}), true},
        // Bounds overlap, but the turned box's corner stops short of the other.
        {"turned box near a corner", MakeBox({0, 0, 0}, I, {1, 1, 1}), MakeBox({2.3f, 0, 2.3f}, Yaw(45), {1, 1, 1}),
         false},
        {"turned box reaching in", MakeBox({0, 0, 0}, I, {1, 1, 1}), MakeBox({2.3f, 0, 0}, Yaw(45), {1, 1, 1}), true},
        {"sphere by a box corner, outside", MakeBox({0, 0, 0}, I, {1, 1, 1}), MakeSphere({1.6f, 1.6f, 0}, 0.8f), false},
        {"sphere by a box corner, inside", MakeBox({0, 0, 0}, I, {1, 1, 1}), MakeSphere({1.5f, 1.5f, 0}, 0.8f), true},
        {"capsule through a box", MakeBox({0, 0, 0}, I, {1, 1, 1}), MakeCapsule({-5, 0, 0}, {5, 0, 0}, 0.1f), true},
        {"capsule passing a box edge", MakeBox({0, 0, 0}, I, {1, 1, 1}), MakeCapsule({-5, 1.5f, 1.5f}, {5, 1.5f, 1.5f}, 0.6f),
         false},
        {"capsule grazing a box edge", MakeBox({0, 0, 0}, I, {1, 1, 1}), MakeCapsule({-5, 1.4f, 1.4f}, {5, 1.4f, 1.4f}, 0.6f),
         true},
        {"crossed capsules apart", MakeCapsule({-1, 0, 0}, {1, 0, 0}, 0.4f), MakeCapsule({0, 1, -1}, {0, 1, 1}, 0.4f), false},
        {"crossed capsules touching", MakeCapsule({-1, 0, 0}, {1, 0, 0}, 0.5f), MakeCapsule({0, 1, -1}, {0, 1, 1}, 0.5f), true},
        {"sphere and capsule cap", MakeCapsule({0, 0, 0}, {0, 2, 0}, 0.5f), MakeSphere({0, 3.2f, 0}, 0.6f), false},
        {"spheres touching", MakeSphere({0, 0, 0}, 1), MakeSphere({0, 0, 2}, 1), true},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap);
        // The answer must not depend on argument order, which matters most for pairs of different
        // kinds.
        EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap);
    }
}

TEST(PhysicsGeometry, SegmentDistancesMatchClosedForms) {
    EXPECT_NEAR(SegmentSegmentDistSq({0, 0, 0}, {1, 0, 0}, {0.5f, 1, -1}, {0.5f, 1, 1}), 1.0f, 1e-6f);
    // The segments lie on one line with a gap of 2 between their ends, so this covers the parallel
    // case and the squared result is 4.
    EXPECT_NEAR(SegmentSegmentDistSq({0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}), 4.0f, 1e-6f);
    const WorldShape box = MakeBox({0, 0, 0}, glm::mat3(1.0f), {1, 1, 1});
    EXPECT_NEAR(SegmentBoxDistSq(box, {-3, 2, 0}, {3, 2, 0}), 1.0f, 1e-5f);
    EXPECT_NEAR(SegmentBoxDistSq(box, {2, 2, 0}, {4, 0, 0}), 2.0f, 1e-4f);  // nearest at the corner's end
    // The segment runs through the box, and the result must be exactly zero, not merely close to
    // it.
    EXPECT_EQ(SegmentBoxDistSq(box, {-3, 0, 0}, {3, 0, 0}), 0.0f);
}

}  // namespace
