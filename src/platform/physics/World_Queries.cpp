#include "platform/physics/WorldDetail.h"

namespace rt::physics {

using namespace world_detail;

// ---- queries ---------------------------------------------------------------------

bool World::Raycast(const glm::vec3& origin, const glm::vec3& dir, float length, LayerMask mask, bool triggers,
                    RaycastHit& out) {
    RayQuery q;
    q.origin = origin;
    q.dir = dir;
    q.maxDist = std::min(length, kLongestRay);
    q.mask = mask;
    q.triggers = triggers;
    if (!tree_.m_root) return false;
    const btVector3 from = ToBt(origin);
    const btVector3 d = ToBt(dir);
    const btVector3 to = from + d * q.maxDist;
    btVector3 inv;
    for (int k = 0; k < 3; ++k) inv[k] = d[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[k];
    unsigned signs[3] = {inv[0] < 0.0f, inv[1] < 0.0f, inv[2] < 0.0f};
    tree_.rayTestInternal(tree_.m_root, from, to, inv, signs, TreeReach(q.maxDist), btVector3(0, 0, 0),
                          btVector3(0, 0, 0), rayStack_, q);
    if (!q.hit) return false;
    out = q.best;
    return true;
}

void World::RaycastAll(const glm::vec3& origin, const glm::vec3& dir, float length, LayerMask mask, bool triggers,
                       std::vector<RaycastHit>& out) {
    out.clear();
    if (!tree_.m_root) return;
    RayQuery q;
    q.origin = origin;
    q.dir = dir;
    q.maxDist = std::min(length, kLongestRay);
    q.mask = mask;
    q.triggers = triggers;
    q.all = &out;
    const btVector3 from = ToBt(origin);
    const btVector3 d = ToBt(dir);
    btVector3 inv;
    for (int k = 0; k < 3; ++k) inv[k] = d[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[k];
    unsigned signs[3] = {inv[0] < 0.0f, inv[1] < 0.0f, inv[2] < 0.0f};
    tree_.rayTestInternal(tree_.m_root, from, from + d * q.maxDist, inv, signs, TreeReach(q.maxDist),
                          btVector3(0, 0, 0), btVector3(0, 0, 0), rayStack_, q);
    std::sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->creationIndex() < y.collider->creationIndex();
    });
}

void World::OverlapSphere(const glm::vec3& centre, float radius, LayerMask mask, bool triggers,
                          std::vector<Collider*>& out) {
    out.clear();
    if (!tree_.m_root) return;
    SphereQuery q;
    q.centre = centre;
    q.radius = radius;
    q.mask = mask;
    q.triggers = triggers;
    q.out = &out;
    tree_.collideTV(tree_.m_root, btDbvtVolume::FromCR(ToBt(centre), radius), q);
    std::sort(out.begin(), out.end(),
              [](const Collider* x, const Collider* y) { return x->creationIndex() < y->creationIndex(); });
}

}  // namespace rt::physics
