#pragma once
// Capsule and box pairs (fighters against the floor, walls and crates) that
// are plainly apart skip Bullet's exact convex test (internal to the physics
// world).
//
// Bullet runs its general convex test on every pair whose broadphase boxes
// meet, and a fighter's box always meets the floor's: its capsule hovers a few
// centimetres above it. The sieve wraps the algorithm Bullet would have used:
// while the pair has no contact point and a cheap lower bound on the distance
// between the capsule's core segment and the box exceeds the capsule's radius
// plus the contact breaking threshold, nothing the exact test could find would
// be kept, so it is not run. Otherwise (close, or with points to refresh) the
// wrapped algorithm runs as it always would.

#include <btBulletCollisionCommon.h>

namespace rt::physics {

class CapsuleBoxSieve : public btCollisionAlgorithmCreateFunc {
public:
    // `inner` makes the wrapped algorithm for this pair of shape types.
    explicit CapsuleBoxSieve(btCollisionAlgorithmCreateFunc* inner) : inner_(inner) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0Wrap,
                                                   const btCollisionObjectWrapper* body1Wrap) override;

    // True when the capsule and the box are certainly more than `gap` apart
    // (surface to surface). Exposed for tests.
    static bool ApartBeyond(const btCapsuleShape& capsule, const btTransform& capsulePose, const btBoxShape& box,
                            const btTransform& boxPose, btScalar gap);

private:
    btCollisionAlgorithmCreateFunc* inner_;
};

// Puts the sieve in front of the dispatcher's capsule-box algorithms; the
// returned functions must outlive the dispatcher's use of them.
struct CapsuleBoxSieves {
    CapsuleBoxSieve capsuleBox;
    CapsuleBoxSieve boxCapsule;
    CapsuleBoxSieves(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);
};

}  // namespace rt::physics
