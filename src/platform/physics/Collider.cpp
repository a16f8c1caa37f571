/*
 * Holds the collider components' properties and keeps the physics world informed about them.
 * Enabling a collider adds it to the world and disabling it hands it back, while shape setters
 * store a value and then call ShapeChanged, which does something only while a proxy exists. Values
 * set from code are corrected instead of refused. Load reads the shared properties first and the
 * shape's own afterwards, mostly through the same setters, and reports failure through its result
 * and the error string.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PropsReader.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace rt {

namespace {

// Counting starts at 1, so 0 is never handed out at the start. The atomic increment gives distinct
// numbers even when colliders are constructed on several threads.
std::uint64_t NextCreationIndex() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// NaN and infinity are replaced by 0 just like negative numbers, so bad input cannot reach the
// shape computations.
float NonNegative(float v, const char* what, const Collider& c) {
    if (std::isfinite(v) && v >= 0.0f) return v;
    LogWarn(Cat("physics: ", c.TypeName(), " ", what, " must be a number >= 0 (got ", v, "); 0 is used"));
    return 0.0f;
}

}  // namespace

Collider::Collider() : creationIndex_(NextCreationIndex()) {}

// The copy gets its own creation index, since sharing one would make two colliders
// indistinguishable in ordering. The proxy pointer and the scale warning flag keep their defaults,
// so the copy starts unregistered. A new property must be added to this list by hand or copies
// will lose it.
Collider::Collider(const Collider& other)
    : Component(other),
      shape_(other.shape_),
      trigger_(other.trigger_),
      center_(other.center_),
      friction_(other.friction_),
      bounciness_(other.bounciness_),
      creationIndex_(NextCreationIndex()) {}

// The world may already be gone, hence the null check on Existing.
Collider::~Collider() {
    if (proxy_) {
        if (auto* w = physics::World::Existing()) w->RemoveCollider(this, false);
    }
}

// Without a proxy there is nothing to refresh, so setters can be called before the collider is
// enabled.
void Collider::ShapeChanged() {
    if (!proxy_) return;
    if (auto* w = physics::World::Existing()) w->ColliderChanged(this);
}

void Collider::setTrigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    ShapeChanged();
}

void Collider::setCenter(const glm::vec3& c) {
    center_ = c;
    ShapeChanged();
}

void Collider::setFriction(float f) { friction_ = std::isfinite(f) && f >= 0.0f ? f : 0.0f; }

// The finite check must come before the clamp, because clamping NaN gives NaN. So 1.5 becomes 1,
// but infinity becomes 0.
void Collider::setBounciness(float b) { bounciness_ = std::isfinite(b) ? std::clamp(b, 0.0f, 1.0f) : 0.0f; }

// Looked up on every call and not cached, so reparenting needs no notification here.
Rigidbody* Collider::attachedRigidbody() const { return HasObject() ? object().GetComponentInParent<Rigidbody>() : nullptr; }

int Collider::layer() const { return HasObject() ? object().layer() : 0; }

const std::string& Collider::name() const {
    // The result is a reference, so the empty fallback has to outlive the call.
    static const std::string none;
    return HasObject() ? object().name() : none;
}

glm::vec3 Collider::boundsMin() const { return proxy_ && !proxy_->parked ? proxy_->shape.aabbMin : glm::vec3(0.0f); }
glm::vec3 Collider::boundsMax() const { return proxy_ && !proxy_->parked ? proxy_->shape.aabbMax : glm::vec3(0.0f); }

void Collider::OnEnable() { physics::World::Get().AddCollider(this); }

void Collider::OnDisable() {
    if (auto* w = physics::World::Existing()) w->DisableCollider(this);
}

bool Collider::Load(const Json& props, std::string& error) {
    physics::PropsReader r(props, error);
    bool on = true;
    if (r.Bool("enabled", on)) setEnabled(on);
    r.Bool("isTrigger", trigger_);
    r.Vec3("center", center_);
    float f = friction_;
    if (r.Number("friction", f)) setFriction(f);
    float b = bounciness_;
    if (r.Number("bounciness", b)) setBounciness(b);
    return r.ok();
}

// ---- shapes -------------------------------------------------------------------

void BoxCollider::setSize(const glm::vec3& s) {
    // Each component is checked separately: (2, -1, 3) becomes (2, 0, 3) with one warning.
    size_ = glm::vec3(NonNegative(s.x, "size", *this), NonNegative(s.y, "size", *this), NonNegative(s.z, "size", *this));
    ShapeChanged();
}

bool BoxCollider::Load(const Json& props, std::string& error) {
    if (!Collider::Load(props, error)) return false;
    physics::PropsReader r(props, error);
    glm::vec3 s = size_;
    if (r.Vec3("size", s)) setSize(s);
    return r.ok();
}

void SphereCollider::setRadius(float r) {
    radius_ = NonNegative(r, "radius", *this);
    ShapeChanged();
}

bool SphereCollider::Load(const Json& props, std::string& error) {
    if (!Collider::Load(props, error)) return false;
    physics::PropsReader r(props, error);
    float v = radius_;
    if (r.Number("radius", v)) setRadius(v);
    return r.ok();
}

void CapsuleCollider::setRadius(float r) {
    radius_ = NonNegative(r, "radius", *this);
    ShapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = NonNegative(h, "height", *this);
    ShapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        LogWarn(Cat("physics: CapsuleCollider direction must be 0, 1 or 2 (got ", axis, "); 1 is used"));
        axis = 1;
    }
    direction_ = axis;
    ShapeChanged();
}

bool CapsuleCollider::Load(const Json& props, std::string& error) {
    if (!Collider::Load(props, error)) return false;
    physics::PropsReader r(props, error);
    float v = radius_;
    if (r.Number("radius", v)) setRadius(v);
    // The variable still holds the radius, so it is reset before the height is read.
    v = height_;
    if (r.Number("height", v)) setHeight(v);
    // A bad direction fails the load, whereas setDirection warns and uses 1. Radius and height
    // read above stay applied in that case.
    if (props.contains("direction")) {
        const Json& d = props["direction"];
        if (d.is_string()) {
            const std::string s = d.get<std::string>();
            if (s == "x" || s == "X") {
                direction_ = 0;
            } else if (s == "y" || s == "Y") {
                direction_ = 1;
            } else if (s == "z" || s == "Z") {
                direction_ = 2;
            } else {
                error = "\"direction\" must be 0, 1, 2 or \"x\", \"y\", \"z\"";
                return false;
            }
        } else if (d.is_number_integer() && d.get<int>() >= 0 && d.get<int>() <= 2) {
            direction_ = d.get<int>();
        } else {
            error = "\"direction\" must be 0, 1, 2 or \"x\", \"y\", \"z\"";
            return false;
        }
    }
    return r.ok();
}

}  // namespace rt
