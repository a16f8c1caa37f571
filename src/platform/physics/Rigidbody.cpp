/*
 * Holds a body's settings and requested motion until the physics step takes them. Mass and
 * kinematic changes mark the proxy dirty through Changed; velocities raise a flag of their own,
 * and forces add up in pendingDv_. The world owns the proxy, which exists only after the body has
 * been added, so the setters also work before that.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PropsReader.h"
#include "platform/physics/World.h"

#include <cmath>

namespace rt {

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The world clears proxy_ when it is destroyed first, so a body that outlives it skips this.
// Existing avoids building a world just to leave it.
Rigidbody::~Rigidbody() {
    if (proxy_) {
        if (auto* w = physics::World::Existing()) w->RemoveBody(this);
    }
}

void Rigidbody::Changed() {
    if (proxy_) proxy_->dirty = true;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    if (!Finite(v)) {
        LogWarn(Cat("physics: velocity of ", HasObject() ? object().name() : std::string("?"), " is not finite; ignored"));
        return;
    }
    velocity_ = v;
    velocitySet_ = true;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    if (!Finite(w)) return;
    angularVelocity_ = w;
    angularSet_ = true;
}

void Rigidbody::setKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    Changed();
}

void Rigidbody::setUseGravity(bool on) { useGravity_ = on; }

void Rigidbody::setMass(float m) {
    // Negated so that NaN, which compares false with everything, is refused too. AddForce divides
    // by mass_ and relies on it staying above 0.
    if (!(m > 0.0f) || !std::isfinite(m)) {
        LogWarn(Cat("physics: mass must be > 0 (got ", m, "); kept ", mass_));
        return;
    }
    if (m == mass_) return;
    mass_ = m;
    Changed();
}

// Unlike setMass, a bad value doesn't keep the old one: -1, NaN and infinity all become 0.
void Rigidbody::setDrag(float d) { drag_ = std::isfinite(d) && d >= 0.0f ? d : 0.0f; }
void Rigidbody::setAngularDrag(float d) { angularDrag_ = std::isfinite(d) && d >= 0.0f ? d : 0.0f; }
void Rigidbody::setFreezeRotation(const glm::bvec3& axes) { freezeRotation_ = axes; }
void Rigidbody::setFreezePosition(const glm::bvec3& axes) { freezePosition_ = axes; }

void Rigidbody::AddForce(const glm::vec3& v, ForceMode mode) {
    if (!Finite(v)) {
        LogWarn(Cat("physics: force on ", HasObject() ? object().name() : std::string("?"), " is not finite; ignored"));
        return;
    }
    const float dt = Time::fixedDeltaTime();
    // Calls add up until the step. With a 0.02 s step and mass 2, a v of 10 adds 0.2 as
    // Acceleration, 0.1 as Force, 5 as Impulse and 10 as VelocityChange. The mass is the one at
    // the time of the call; a later setMass doesn't rescale what is pending.
    switch (mode) {
        case ForceMode::Acceleration: pendingDv_ += v * dt; break;
        case ForceMode::Force: pendingDv_ += v / mass_ * dt; break;
        case ForceMode::Impulse: pendingDv_ += v / mass_; break;
        case ForceMode::VelocityChange: pendingDv_ += v; break;
    }
}

void Rigidbody::OnEnable() { physics::World::Get().AddBody(this); }

void Rigidbody::OnDisable() {
    if (auto* w = physics::World::Existing()) w->DisableBody(this);
    // A pooled copy comes back at rest, not with the motion it was put away with.
    velocity_ = angularVelocity_ = pendingDv_ = glm::vec3(0.0f);
    // Cleared with the values, so a velocity set just before switching off doesn't count as a
    // fresh request later.
    velocitySet_ = angularSet_ = false;
}

bool Rigidbody::Load(const Json& props, std::string& error) {
    physics::PropsReader r(props, error);
    // Each local starts from the current value. A mass of 0 or less stops the load here, before
    // the other properties are read; a later bad value doesn't stop the rest from being applied,
    // though the result is still false.
    float m = mass_;
    if (r.Number("mass", m)) {
        if (!(m > 0.0f)) {
            error = "\"mass\" must be > 0";
            return false;
        }
        mass_ = m;
    }
    r.Bool("useGravity", useGravity_);
    r.Bool("isKinematic", kinematic_);
    r.Axes("freezeRotation", freezeRotation_);
    r.Axes("freezePosition", freezePosition_);
    float d = drag_;
    if (r.Number("drag", d)) setDrag(d);
    d = angularDrag_;
    if (r.Number("angularDrag", d)) setAngularDrag(d);
    return r.ok();
}

}  // namespace rt
