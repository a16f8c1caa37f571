// The capsule-box sieve may only skip Bullet's exact test when the shapes are
// really apart: its distance bound must never exceed the true distance.

#include "platform/physics/CapsuleBoxSieve.h"
#include "platform/physics/Geometry.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

using rt::physics::CapsuleBoxSieve;

namespace {

btTransform Pose(const btVector3& at, const btQuaternion& turn = btQuaternion::getIdentity()) {
    return btTransform(turn, at);
}

// A fighter-sized capsule (radius 0.45, core segment 0.9) on its y axis.
const btCapsuleShape kFighter(0.45f, 0.9f);
// The arena's floor: 34 x 1 x 34, top face at y = 0.
const btBoxShape kFloor(btVector3(17, 0.5f, 17));

TEST(PhysicsCapsuleBoxSieve, SkipsOnlyPairsFartherApartThanTheGap) {
    const btTransform floor = Pose({0, -0.5f, 0});
    struct Case {
        const char* what;
        btTransform capsule;
        btScalar gap;
        bool apart;
    } cases[] = {
        // The capsule's bottom sits at centre.y - 0.9.
        {"hovering 5 cm over the floor, 2 cm kept", Pose({0, 0.95f, 0}), 0.02f, true},
        {"hovering 5 cm, 5 cm kept", Pose({0, 0.95f, 0}), 0.05f, false},
        {"standing on the floor", Pose({0, 0.9f, 0}), 0.02f, false},
        {"sunk into the floor", Pose({0, 0.5f, 0}), 0.02f, false},
        {"lying flat 1 cm over the floor", Pose({3, 0.46f, 0}, btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI)), 0.02f,
         false},
        {"lying flat 10 cm over the floor", Pose({3, 0.55f, 0}, btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI)),
         0.02f, true},
        {"against the floor's side, level with it", Pose({17.4f, 0.0f, 0}), 0.02f, false},
        {"well past the floor's edge", Pose({18.0f, 0.0f, 0}), 0.02f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CapsuleBoxSieve::ApartBeyond(kFighter, c.capsule, kFloor, floor, c.gap), c.apart) << c.what;
    }
}

TEST(PhysicsCapsuleBoxSieve, NeverCallsApartWhatIsWithinTheGap) {
    // Random capsules and boxes, turned every way: whenever the sieve says
    // "apart", the exact segment-to-box distance minus the radius exceeds the gap.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-3.0f, 3.0f), unit(-1.0f, 1.0f), size(0.1f, 2.0f);
    auto turn = [&] {
        btVector3 axis(unit(rng), unit(rng), unit(rng));
        if (axis.length2() < 1e-4f) axis = btVector3(0, 1, 0);
        return btQuaternion(axis.normalized(), 3.0f * unit(rng));
    };
    int apart = 0, close = 0;
    for (int i = 0; i < 20000; ++i) {
        const btCapsuleShape capsule(size(rng) * 0.5f, size(rng));
        const btVector3 half(size(rng), size(rng), size(rng));
        const btBoxShape box(half);
        const btTransform cp = Pose({pos(rng), pos(rng), pos(rng)}, turn());
        const btTransform bp = Pose({pos(rng), pos(rng), pos(rng)}, turn());
        const btScalar gap = 0.02f;
        const btVector3 a = cp(btVector3(0, capsule.getHalfHeight(), 0));
        const btVector3 b = cp(btVector3(0, -capsule.getHalfHeight(), 0));
        const btMatrix3x3& m = bp.getBasis();
        glm::mat3 axes;
        for (int k = 0; k < 3; ++k) axes[k] = glm::vec3(m[0][k], m[1][k], m[2][k]);
        const auto exactBox = rt::physics::MakeBox(glm::vec3(bp.getOrigin().x(), bp.getOrigin().y(), bp.getOrigin().z()),
                                                   axes, glm::vec3(half.x(), half.y(), half.z()));
        const float d = std::sqrt(rt::physics::SegmentBoxDistSq(exactBox, glm::vec3(a.x(), a.y(), a.z()),
                                                                glm::vec3(b.x(), b.y(), b.z()))) -
                        capsule.getRadius();
        if (CapsuleBoxSieve::ApartBeyond(capsule, cp, box, bp, gap)) {
            ++apart;
            ASSERT_GT(d, gap) << "case " << i << " was called apart at distance " << d;
        } else {
            ++close;
        }
    }
    // Both answers occur, so the check above is not empty.
    EXPECT_GT(apart, 1000);
    EXPECT_GT(close, 1000);
}

}  // namespace
