#pragma once
// A simulated body. It takes its shape from the first solid collider on its own
// object. Settings (velocity, kinematic switch, forces, gravity, constraints)
// are carried into the simulation at the next physics step; the simulation
// writes the body's pose back to the transform after each step.

#include "platform/core/Component.h"
#include "platform/physics/Handle.h"

#include <glm/vec3.hpp>

#include <string>

namespace rt {

namespace physics {
struct BodyProxy;
class World;
}  // namespace physics

enum class ForceMode {
    Acceleration,    // dv = a * step, whatever the mass (the default)
    Force,           // dv = F / mass * step
    Impulse,         // dv = F / mass
    VelocityChange,  // dv = F
};

class Rigidbody final : public CloneableComponent<Rigidbody> {
public:
    static constexpr const char* kTypeName = "Rigidbody";
    std::string TypeName() const override { return kTypeName; }

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other) = default;
    ~Rigidbody() override;

    // World units per second. Reads give the last value set or simulated.
    // Deactivating the object stops the body (velocity 0 when it comes back).
    glm::vec3 velocity() const { return velocity_; }
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(const glm::vec3& w);

    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    float mass() const { return mass_; }
    // Values that are not > 0 are ignored (with a warning).
    void setMass(float m);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);

    // Axes (world x, y, z) about which the simulation never turns the body.
    glm::bvec3 freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool all) { setFreezeRotation(glm::bvec3(all)); }
    void setFreezeRotation(const glm::bvec3& axes);
    // Axes along which the simulation never moves the body.
    glm::bvec3 freezePosition() const { return freezePosition_; }
    void setFreezePosition(const glm::bvec3& axes);

    // Added to the velocity at the next physics step; ignored by kinematic bodies.
    void AddForce(const glm::vec3& v, ForceMode mode = ForceMode::Acceleration);

    bool Load(const Json& props, std::string& error) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics::World;
    friend struct physics::BodyProxy;

    void Changed();

    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 pendingDv_{0.0f};
    bool velocitySet_ = false;
    bool angularSet_ = false;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    glm::bvec3 freezeRotation_{false};
    glm::bvec3 freezePosition_{false};
    physics::Handle<physics::BodyProxy> proxy_;
};

}  // namespace rt
