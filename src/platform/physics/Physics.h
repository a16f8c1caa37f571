#pragma once
// Physics for game code: ray casts and sphere overlaps against layer masks, and
// the world the colliders and bodies live in. Contacts reach components through
// OnTriggerEnter / OnTriggerExit / OnCollisionEnter (docs/physics-components.md).
//
// The world steps once per fixed step (0.02 s, after every component's
// OnFixedStep), carrying transform moves in, simulating, writing bodies back and
// then reporting contacts, all on the main loop.

#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <glm/vec3.hpp>

#include <limits>
#include <optional>
#include <vector>

namespace rt {

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit, outward from the collider hit
    float distance = 0.0f;   // from the ray's origin
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    SceneObject& object() const { return collider->object(); }
    Transform& transform() const { return collider->transform(); }
};

enum class QueryTriggers { Collide, Ignore };

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Nearest collider of `mask` along the ray, or nothing. `direction` need not
    // be unit length; a zero, infinite or NaN direction, a negative or NaN length
    // or a NaN origin gives nothing. A ray starting inside a collider does not
    // hit that collider. Equal distances go to the earlier-created collider.
    static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                             float length = kInfinity, LayerMask mask = Layers::kAll,
                                             QueryTriggers triggers = QueryTriggers::Collide);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float length = kInfinity, LayerMask mask = Layers::kAll,
                                              QueryTriggers triggers = QueryTriggers::Collide);

    // Colliders of `mask` touching the sphere, in creation order (earliest
    // first). A negative or NaN radius gives none.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius, LayerMask mask = Layers::kAll,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    // The same into `out` (cleared first); returns the count.
    static int OverlapSphere(const glm::vec3& centre, float radius, LayerMask mask, std::vector<Collider*>& out,
                             QueryTriggers triggers = QueryTriggers::Collide);

    // Carries every transform move into the world now (queries otherwise see
    // poses as of the last physics step).
    static void SyncTransforms();

    // Runs one physics step now. The frame loop does this by itself; tests and
    // tools without a frame loop may call it.
    static void Step();

    static glm::vec3 gravity();
    static void setGravity(const glm::vec3& g);
};

// Registers BoxCollider, SphereCollider, CapsuleCollider and Rigidbody with the
// component registry (templates create them by "type").
void RegisterPhysicsComponents();

}  // namespace rt
