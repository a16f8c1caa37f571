// Shared by the physics world's source files (internal): Bullet's filter
// groups, the conversions, the bounds tests of the scans and the contact
// delivery. The world itself is World.h; its definitions are spread over
// World.cpp (lifetime, colliders), World_Bodies.cpp, World_Step.cpp and
// World_Queries.cpp.
#pragma once

#include "platform/physics/World.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace rt::physics::world_detail {

// Bullet's filter groups: static colliders and kinematic bodies only meet
// dynamic bodies, so resting scenery costs nothing per step.
inline constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
inline constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
inline constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;

// Two solid colliders count as touching while their closest contact points are
// at most this far apart.
inline constexpr float kTouchDistance = 0.01f;
// Ray length used when the caller asks for an endless ray.
inline constexpr float kLongestRay = 1.0e6f;
// The bounds are a sieve ahead of the exact shape tests: they are stored
// grown by this much, so rounding never drops a collider a ray or a shape
// just reaches.
inline constexpr float kBoundsSlack = 1e-4f;

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

inline bool SameRotation(const glm::quat& a, const glm::quat& b) {
    return std::fabs(glm::dot(a, b)) > 1.0f - 1e-6f;
}


inline bool Usable(const ColliderProxy& p, LayerMask mask, bool triggers) {
    if (p.parked) return false;
    const Collider* c = p.collider;
    if (!(mask & Layers::Bit(c->object().layer()))) return false;
    if (!triggers && c->isTrigger()) return false;
    return c->isActiveAndEnabled();
}

// Calls `fn` on every active, enabled component of the collider's object and,
// when its body sits on a parent, of the body's object. The components an
// object had when its turn came are the ones told: a component added by a
// handler is not, and none leaves its object's list before the end of the
// frame, so walking the list by index up to its first length needs no copy
// (a report allocates nothing).
template <typename Fn>
inline void DeliverTo(Collider* self, Fn&& fn) {
    SceneObject* targets[2] = {&self->object(), nullptr};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->object() != targets[0]) targets[1] = &rb->object();
    for (SceneObject* o : targets) {
        if (!o) continue;
        const std::size_t n = o->components().size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = o->components()[i].get();
            if (c->isActiveAndEnabled()) fn(c);
        }
    }
}

// Do two bounds touch (touching counts)?
inline bool BoxesTouch(const ProxyBox& a, const ProxyBox& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// The bounds of the ray from `origin` along `dir` for `reach`, grown by the slack.
inline ProxyBox RayBounds(const glm::vec3& origin, const glm::vec3& dir, float reach) {
    const glm::vec3 end = origin + dir * reach;
    ProxyBox b;
    b.min = glm::min(origin, end) - glm::vec3(kBoundsSlack);
    b.max = glm::max(origin, end) + glm::vec3(kBoundsSlack);
    return b;
}

// Does the ray from `origin` along the unit `dir` meet the bounds within
// `reach` (a ray starting inside counts; so does one that just reaches them)?
inline bool RayMeetsBox(const ProxyBox& box, const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& inv,
                        float reach) {
    float near = 0.0f, far = reach + kBoundsSlack;
    for (int k = 0; k < 3; ++k) {
        const float lo = box.min[k], hi = box.max[k];
        if (dir[k] == 0.0f) {
            if (origin[k] < lo || origin[k] > hi) return false;
            continue;
        }
        float t0 = (lo - origin[k]) * inv[k], t1 = (hi - origin[k]) * inv[k];
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return false;
    }
    return true;
}

}  // namespace rt::physics::world_detail
