/*
 * Checks the arguments of game-code queries and hands them to the current engine's world. Queries
 * and SyncTransforms look the world up with Existing, so while none is built they yield nothing
 * instead of creating one; Step and the gravity calls use Get, which builds it on first use. The
 * queries turn bad input into an empty result, not an error.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Template.h"
#include "platform/physics/World.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace rt {

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A usable ray: finite origin, a direction that normalises, a length >= 0.
bool PrepareRay(const glm::vec3& origin, const glm::vec3& direction, float length, glm::vec3& unit) {
    // NaN needs its own test because NaN < 0 is false. An infinite length passes, being the
    // default.
    if (!Finite(origin) || !Finite(direction) || std::isnan(length) || length < 0.0f) return false;
    const float len = glm::length(direction);
    // Finite components can still give an unusable length: (1e20, 0, 0) overflows to infinity when
    // squared, and (1e-30, 0, 0) underflows to 0. Written as !(len > ...) so that NaN fails too.
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    unit = direction / len;
    return true;
}

}  // namespace

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                                           LayerMask mask, QueryTriggers triggers) {
    glm::vec3 unit;
    if (mask == 0 || !PrepareRay(origin, direction, length, unit)) return std::nullopt;
    physics::World* w = physics::World::Existing();
    if (!w) return std::nullopt;
    RaycastHit hit;
    if (!w->Raycast(origin, unit, length, mask, triggers == QueryTriggers::Collide, hit)) return std::nullopt;
    return hit;
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float length,
                                            LayerMask mask, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    glm::vec3 unit;
    if (mask == 0 || !PrepareRay(origin, direction, length, unit)) return out;
    if (physics::World* w = physics::World::Existing()) {
        w->RaycastAll(origin, unit, length, mask, triggers == QueryTriggers::Collide, out);
    }
    return out;
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& centre, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
    std::vector<Collider*> out;
    OverlapSphere(centre, radius, mask, out, triggers);
    return out;
}

// `out` is emptied before the checks, so rejected input never leaves results of an earlier call in
// it. Reusing one vector across calls also reuses its storage. An infinite radius is refused,
// unlike an infinite ray length.
int Physics::OverlapSphere(const glm::vec3& centre, float radius, LayerMask mask, std::vector<Collider*>& out,
                           QueryTriggers triggers) {
    out.clear();
    if (mask == 0 || !Finite(centre) || !std::isfinite(radius) || radius < 0.0f) return 0;
    if (physics::World* w = physics::World::Existing()) {
        w->OverlapSphere(centre, radius, mask, triggers == QueryTriggers::Collide, out);
    }
    return static_cast<int>(out.size());
}

void Physics::SyncTransforms() {
    if (physics::World* w = physics::World::Existing()) w->SyncTransforms();
}

void Physics::Step() { physics::World::Get().Step(); }

glm::vec3 Physics::gravity() { return physics::World::Get().gravity(); }

// A vector with a NaN or infinite component is dropped silently and the former gravity stays.
void Physics::setGravity(const glm::vec3& g) {
    if (Finite(g)) physics::World::Get().setGravity(g);
}

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<BoxCollider>(BoxCollider::kTypeName);
    ComponentRegistry::Register<SphereCollider>(SphereCollider::kTypeName);
    ComponentRegistry::Register<CapsuleCollider>(CapsuleCollider::kTypeName);
    ComponentRegistry::Register<Rigidbody>(Rigidbody::kTypeName);
}

}  // namespace rt
