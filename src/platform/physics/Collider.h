#pragma once
// Colliders: the shapes queries find and bodies collide with. Template
// properties are described in docs/physics-components.md.
//
// A collider takes part while it is active and enabled. Shape changes (radius,
// size, centre, trigger flag) take effect at once for queries.

#include "platform/core/Component.h"
#include "platform/core/Layers.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>

namespace rt {

class Rigidbody;
class SceneObject;

namespace physics {
struct ColliderProxy;
class World;
}  // namespace physics

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    ColliderShape shape() const { return shape_; }
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    // Shape centre in the object's local space.
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& c);
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);

    // The Rigidbody on this object or the nearest ancestor, if any.
    Rigidbody* attachedRigidbody() const;
    // Layer of the object that carries the collider.
    int layer() const;
    const std::string& name() const;

    // World bounds as last synchronised (zero when not in the world).
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;

    // A number given in creation order; queries and contact reports use it to
    // keep their order stable.
    std::uint64_t creationIndex() const { return creationIndex_; }

    bool Load(const Json& props, std::string& error) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Called after any shape property changed.
    void ShapeChanged();
    ColliderShape shape_ = ColliderShape::Box;

private:
    friend class physics::World;
    friend struct physics::ColliderProxy;

    bool trigger_ = false;
    glm::vec3 center_{0.0f};
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    std::uint64_t creationIndex_;
    physics::ColliderProxy* proxy_ = nullptr;
    bool scaleWarned_ = false;
};

class BoxCollider final : public CloneableComponent<BoxCollider, Collider> {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    std::string TypeName() const override { return kTypeName; }
    BoxCollider() { shape_ = ColliderShape::Box; }

    // Full edge lengths in local units.
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& s);

    bool Load(const Json& props, std::string& error) override;

private:
    glm::vec3 size_{1.0f};
};

class SphereCollider final : public CloneableComponent<SphereCollider, Collider> {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    std::string TypeName() const override { return kTypeName; }
    SphereCollider() { shape_ = ColliderShape::Sphere; }

    float radius() const { return radius_; }
    // A negative radius is taken as 0.
    void setRadius(float r);

    bool Load(const Json& props, std::string& error) override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider final : public CloneableComponent<CapsuleCollider, Collider> {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    std::string TypeName() const override { return kTypeName; }
    CapsuleCollider() { shape_ = ColliderShape::Capsule; }

    float radius() const { return radius_; }
    void setRadius(float r);
    // Full height, caps included.
    float height() const { return height_; }
    void setHeight(float h);
    // Long axis: 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void setDirection(int axis);

    bool Load(const Json& props, std::string& error) override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// What OnCollisionEnter receives: the other side of the contact.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its body, if any
    Collider* thisCollider = nullptr;
    glm::vec3 point{0.0f};             // a contact point in world space
    glm::vec3 normal{0.0f};            // unit, pointing from the other collider toward this one
    glm::vec3 relativeVelocity{0.0f};  // this body's velocity minus the other's
};

}  // namespace rt
