/*
 * Puts a cheap distance test in front of Bullet's own capsule-box collision algorithm.
 * CapsuleBoxSieves wraps the configuration's create functions for both shape orders and registers
 * the wrappers with the dispatcher. Each algorithm they create is a SievedAlgorithm around the
 * original one, which it owns. Per step the exact algorithm is skipped only when the pair has no
 * contact points and the two shapes are provably too far apart to gain one.
 */
#include "platform/physics/CapsuleBoxSieve.h"

#include <algorithm>
#include <new>

namespace rt::physics {

namespace {

// Numbers this close are treated as touching: the sieve only ever errs
// towards running the exact test.
constexpr btScalar kSlack = btScalar(1e-3);

class SievedAlgorithm : public btCollisionAlgorithm {
public:
    SievedAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, btCollisionAlgorithm* inner)
        : btCollisionAlgorithm(ci), inner_(inner) {}
    // The inner algorithm lives in memory from the dispatcher, so it is destroyed by an explicit
    // destructor call and its block handed back, not deleted.
    ~SievedAlgorithm() override {
        inner_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(inner_);
    }

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override {
        // A pair that still has points always goes to the inner algorithm, which has to refresh or
        // drop them; skipping it would leave old contacts in the manifold. HasPoints must stay
        // first because it fills the list Apart relies on.
        if (!HasPoints() && Apart(body0Wrap, body1Wrap, resultOut)) return;
        inner_->processCollision(body0Wrap, body1Wrap, dispatchInfo, resultOut);
    }
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override {
        return inner_->calculateTimeOfImpact(body0, body1, dispatchInfo, resultOut);
    }
    void getAllContactManifolds(btManifoldArray& manifoldArray) override {
        inner_->getAllContactManifolds(manifoldArray);
    }

private:
    bool HasPoints() {
        // getAllContactManifolds appends, so the list is emptied first; resize(0) keeps its
        // storage for the next step.
        manifolds_.resize(0);
        inner_->getAllContactManifolds(manifolds_);
        for (int i = 0; i < manifolds_.size(); ++i) {
            if (manifolds_[i]->getNumContacts() > 0) return true;
        }
        return false;
    }

    // The distance beyond which the pair's manifold drops a point: its own if
    // it has one, else the one the dispatcher gives a new manifold. Reads the
    // list HasPoints has just filled (processCollision calls that first).
    btScalar BreakingThreshold(const btCollisionShape* a, const btCollisionShape* b) const {
        if (manifolds_.size() > 0) return manifolds_[0]->getContactBreakingThreshold();
        const auto* d = static_cast<const btCollisionDispatcher*>(m_dispatcher);
        if (d->getDispatcherFlags() & btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD) {
            return std::min(a->getContactBreakingThreshold(gContactBreakingThreshold),
                            b->getContactBreakingThreshold(gContactBreakingThreshold));
        }
        return gContactBreakingThreshold;
    }

    bool Apart(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
               const btManifoldResult* resultOut) const {
        // Swaps only the local pointers, so that the capsule comes first in either registration
        // order.
        if (a->getCollisionShape()->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) std::swap(a, b);
        if (a->getCollisionShape()->getShapeType() != CAPSULE_SHAPE_PROXYTYPE ||
            b->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) {
            // Any other pair of shapes counts as not apart and gets the exact test.
            return false;
        }
        // Contacts can exist before the surfaces touch, so the pair must be clear by the breaking
        // distance plus the extra distance the caller asks for.
        const btScalar keep = BreakingThreshold(a->getCollisionShape(), b->getCollisionShape()) +
                              resultOut->m_closestPointDistanceThreshold;
        return CapsuleBoxSieve::ApartBeyond(*static_cast<const btCapsuleShape*>(a->getCollisionShape()),
                                            a->getWorldTransform(),
                                            *static_cast<const btBoxShape*>(b->getCollisionShape()),
                                            b->getWorldTransform(), keep);
    }

    btCollisionAlgorithm* inner_;
    btManifoldArray manifolds_;
};

}  // namespace

bool CapsuleBoxSieve::ApartBeyond(const btCapsuleShape& capsule, const btTransform& capsulePose,
                                  const btBoxShape& box, const btTransform& boxPose, btScalar gap) {
    // The capsule's core segment in the box's frame, where the box is
    // [-h, h]. The distance from the box to the segment's own bounds is never
    // more than the distance to the segment, so it is a safe lower bound.
    const int up = capsule.getUpAxis();
    // One end of the core segment in capsule space; the other is its negative. The half height
    // leaves out the round caps, which the radius in `reach` covers.
    btVector3 axis(0, 0, 0);
    axis[up] = capsule.getHalfHeight();
    const btTransform toBox = boxPose.inverse() * capsulePose;
    const btVector3 p0 = toBox(axis), p1 = toBox(-axis);
    const btVector3 h = box.getHalfExtentsWithMargin();
    btScalar d2 = 0;
    for (int k = 0; k < 3; ++k) {
        const btScalar lo = std::min(p0[k], p1[k]), hi = std::max(p0[k], p1[k]);
        // Gap along one axis, zero where the ranges overlap. With h = 1, a segment from 3 to 5
        // gives 2, and so does one from -4 to -3.
        const btScalar g = std::max({btScalar(0), lo - h[k], -h[k] - hi});
        d2 += g * g;
    }
    const btScalar reach = capsule.getRadius() + gap + kSlack;
    // Compares squares to avoid a root. With d2 = 9, radius 0.5 and gap 0.02, reach is 0.521 and
    // its square about 0.27, so the pair is apart.
    return d2 > reach * reach;
}

btCollisionAlgorithm* CapsuleBoxSieve::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                const btCollisionObjectWrapper* body0Wrap,
                                                                const btCollisionObjectWrapper* body1Wrap) {
    btCollisionAlgorithm* inner = inner_->CreateCollisionAlgorithm(ci, body0Wrap, body1Wrap);
    if (!inner) return nullptr;
    // Taken from the dispatcher, because that is where it returns the memory of algorithms it
    // frees.
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SievedAlgorithm));
    return new (mem) SievedAlgorithm(ci, inner);
}

// The original create functions are fetched before the wrappers replace them in the dispatcher.
// The dispatcher keeps pointers to the two members, so this object must stay in place for as long
// as the dispatcher creates algorithms.
CapsuleBoxSieves::CapsuleBoxSieves(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config)
    : capsuleBox(config.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE)),
      boxCapsule(config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE)) {
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
}

}  // namespace rt::physics
