/*
 * Answers ray and sphere queries from the world's own collider shapes, without asking Bullet.
 * boxes_ and colliders_ run in parallel, so one index names both a collider's bounds and its
 * proxy, and the proxy is only read once the bounds pass. No query refreshes a pose: an object
 * moved since its proxy was last refreshed is still found at the old place.
 */
#include "platform/physics/WorldDetail.h"

namespace rt::physics {

using namespace world_detail;

// ---- queries ---------------------------------------------------------------------
//
// Each query scans the bounds list in creation order, then tests the exact
// shape of what passes. The order makes ties come out the same every time.

namespace {

// A zero component stays 0 instead of becoming infinite. RayMeetsBox never multiplies by it, since
// it handles such an axis by comparing the origin with the box: (0.6, 0, 0.8) gives about (1.667,
// 0, 1.25).
glm::vec3 InverseDir(const glm::vec3& d) {
    glm::vec3 inv(0.0f);
    for (int k = 0; k < 3; ++k) inv[k] = d[k] == 0.0f ? 0.0f : 1.0f / d[k];
    return inv;
}

}  // namespace

// `dir` must have unit length, because reach and distance are measured along it. `out` is written
// only on a hit; on false it keeps its old contents.
bool World::Raycast(const glm::vec3& origin, const glm::vec3& dir, float length, LayerMask mask, bool triggers,
                    RaycastHit& out) {
    // The cap keeps an infinite length out of RayBounds, where infinity times a zero component of
    // `dir` would give NaN bounds.
    const float maxDist = std::min(length, kLongestRay);
    const glm::vec3 inv = InverseDir(dir);
    const ProxyBox span = RayBounds(origin, dir, maxDist);
    bool hit = false;
    // Locals: `out` could alias the list as far as the compiler knows.
    const ProxyBox* boxes = boxes_.data();
    const std::size_t n = boxes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ProxyBox& box = boxes[i];
        if (!BoxesTouch(span, box) || !box.live) continue;
        // Past the nearest hit so far nothing can win: a later collider at the
        // same distance loses the tie to the earlier-created one.
        const float reach = hit ? out.distance : maxDist;
        if (!RayMeetsBox(box, origin, dir, inv, reach)) continue;
        const ColliderProxy& p = *colliders_[i];
        if (!Usable(p, mask, triggers)) continue;
        float t = 0.0f;
        glm::vec3 normal;
        if (!RayShape(p.shape, origin, dir, reach, t, normal)) continue;
        if (hit && t >= out.distance) continue;
        out.point = origin + dir * t;
        out.normal = normal;
        out.distance = t;
        out.collider = p.collider;
        hit = true;
    }
    return hit;
}

// The reach never shrinks here, as farther hits count too; each collider adds at most one.
void World::RaycastAll(const glm::vec3& origin, const glm::vec3& dir, float length, LayerMask mask, bool triggers,
                       std::vector<RaycastHit>& out) {
    out.clear();
    const float maxDist = std::min(length, kLongestRay);
    const glm::vec3 inv = InverseDir(dir);
    const ProxyBox span = RayBounds(origin, dir, maxDist);
    const ProxyBox* boxes = boxes_.data();
    const std::size_t n = boxes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ProxyBox& box = boxes[i];
        if (!BoxesTouch(span, box) || !box.live || !RayMeetsBox(box, origin, dir, inv, maxDist)) continue;
        const ColliderProxy& p = *colliders_[i];
        if (!Usable(p, mask, triggers)) continue;
        float t = 0.0f;
        glm::vec3 normal;
        if (!RayShape(p.shape, origin, dir, maxDist, t, normal)) continue;
        RaycastHit h;
        h.point = origin + dir * t;
        h.normal = normal;
        h.distance = t;
        h.collider = p.collider;
        out.push_back(h);
    }
    // std::sort does not keep equal elements in order, so the creation index has to settle equal
    // distances.
    std::sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->creationIndex() < y.collider->creationIndex();
    });
}

void World::OverlapSphere(const glm::vec3& centre, float radius, LayerMask mask, bool triggers,
                          std::vector<Collider*>& out) {
    out.clear();
    ProxyBox ball;
    ball.min = centre - glm::vec3(radius + kBoundsSlack);
    ball.max = centre + glm::vec3(radius + kBoundsSlack);
    const ProxyBox* boxes = boxes_.data();
    const std::size_t n = boxes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!BoxesTouch(ball, boxes[i]) || !boxes[i].live) continue;
        const ColliderProxy& p = *colliders_[i];
        // The ball's box has corners outside the sphere, so only the shape test decides; results
        // stay in list order, not by distance.
        if (Usable(p, mask, triggers) && SphereOverlaps(p.shape, centre, radius)) out.push_back(p.collider);
    }
}

}  // namespace rt::physics
