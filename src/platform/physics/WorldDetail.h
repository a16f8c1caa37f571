// Shared by the physics world's source files (internal): Bullet's filter
// groups, the conversions, the tree walkers of the queries and the contact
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
// Ray length used for the tree walk when the caller asks for an endless ray.
inline constexpr float kLongestRay = 1.0e6f;

// The tree's box test rejects boxes entered exactly at the ray's end; a ray
// that just reaches a collider must still be tested against it.
inline float TreeReach(float length) { return length * (1.0f + 1e-5f) + 1e-5f; }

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
// when its body sits on a parent, of the body's object.
template <typename Fn>
inline void DeliverTo(Collider* self, Fn&& fn) {
    SceneObject* targets[2] = {&self->object(), nullptr};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->object() != targets[0]) targets[1] = &rb->object();
    std::vector<Component*> comps;
    for (SceneObject* o : targets) {
        if (!o) continue;
        comps.clear();
        for (const auto& c : o->components()) comps.push_back(c.get());
        for (Component* c : comps) {
            if (c->isActiveAndEnabled()) fn(c);
        }
    }
}

struct Collect : btDbvt::ICollide {
    using btDbvt::ICollide::Process;
    std::vector<ColliderProxy*>* out = nullptr;
    void Process(const btDbvtNode* n) override {
        auto* p = static_cast<ColliderProxy*>(n->data);
        if (!p->parked) out->push_back(p);
    }
};

struct SphereQuery : btDbvt::ICollide {
    using btDbvt::ICollide::Process;
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    LayerMask mask = 0;
    bool triggers = true;
    std::vector<Collider*>* out = nullptr;
    void Process(const btDbvtNode* n) override {
        auto* p = static_cast<ColliderProxy*>(n->data);
        if (Usable(*p, mask, triggers) && SphereOverlaps(p->shape, centre, radius)) out->push_back(p->collider);
    }
};

struct RayQuery : btDbvt::ICollide {
    using btDbvt::ICollide::Process;
    glm::vec3 origin{0.0f}, dir{0.0f};
    float maxDist = 0.0f;
    LayerMask mask = 0;
    bool triggers = true;
    std::vector<RaycastHit>* all = nullptr;  // every hit, or only the nearest
    bool hit = false;
    RaycastHit best;
    void Process(const btDbvtNode* n) override {
        auto* p = static_cast<ColliderProxy*>(n->data);
        if (!Usable(*p, mask, triggers)) return;
        const float limit = (!all && hit) ? best.distance : maxDist;
        float t = 0.0f;
        glm::vec3 normal;
        if (!RayShape(p->shape, origin, dir, limit, t, normal)) return;
        RaycastHit h;
        h.point = origin + dir * t;
        h.normal = normal;
        h.distance = t;
        h.collider = p->collider;
        if (all) {
            all->push_back(h);
            return;
        }
        if (hit && (t > best.distance ||
                    (t == best.distance && p->collider->creationIndex() > best.collider->creationIndex()))) {
            return;
        }
        best = h;
        hit = true;
    }
};

}  // namespace rt::physics::world_detail
