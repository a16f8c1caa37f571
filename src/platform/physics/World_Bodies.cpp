#include "platform/physics/WorldDetail.h"

namespace rt::physics {

using namespace world_detail;

// ---- bodies --------------------------------------------------------------------

void World::AddBody(Rigidbody* rb) {
    if (BodyProxy* b = rb->proxy_.ptr) {
        // Back from the pool: the step puts the kept Bullet body back in.
        b->parked = false;
        b->mainStale = true;
        return;
    }
    auto b = std::make_unique<BodyProxy>();
    b->rb = rb;
    b->index = nextBodyIndex_++;
    rb->proxy_.ptr = b.get();
    bodies_[b->index] = std::move(b);
}

void World::RemoveBody(Rigidbody* rb) {
    BodyProxy* b = rb->proxy_.ptr;
    if (!b) return;
    RemoveBodyFromWorld(*b);
    if (b->main) b->main->body = nullptr;
    rb->proxy_.ptr = nullptr;
    bodies_.erase(b->index);
}

void World::DisableBody(Rigidbody* rb) {
    BodyProxy* b = rb->proxy_.ptr;
    if (!b || b->parked) return;
    if (ColliderProxy* m = b->main; m && !m->parked && m->collider->isActiveAndEnabled()) {
        // Its collider stays on and becomes scenery: the body lets go of it.
        RemoveBodyFromWorld(*b);
        m->body = nullptr;
        b->main = nullptr;
        b->dirty = true;
    } else {
        DetachBody(*b);
    }
    b->preStepVelocity = glm::vec3(0.0f);
    b->parked = true;
}

void World::RemoveBodyFromWorld(BodyProxy& b) {
    DetachBody(b);
    b.body.reset();
    b.motion.reset();
}

void World::DetachBody(BodyProxy& b) {
    if (b.body && b.inWorld) dynamics_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void World::AttachBody(BodyProxy& b) {
    // A kept body comes back as a new one would be built: at the object's
    // pose, awake, with the (reset) velocity of the component.
    Rigidbody* rb = b.rb;
    btRigidBody* body = b.body.get();
    const Transform& t = rb->transform();
    const btTransform xf = BodyPose(b, t.position(), t.rotation());
    body->setWorldTransform(xf);
    body->setInterpolationWorldTransform(xf);
    b.motion->setWorldTransform(xf);
    body->clearForces();
    if (b.builtKinematic) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        rb->velocity_ = glm::vec3(0.0f);
        rb->angularVelocity_ = glm::vec3(0.0f);
        body->forceActivationState(DISABLE_DEACTIVATION);
        dynamics_->addRigidBody(body, kGroupKinematic, kGroupDynamic);
    } else {
        body->setLinearVelocity(ToBt(rb->velocity_));
        body->setAngularVelocity(ToBt(rb->angularVelocity_));
        body->setInterpolationLinearVelocity(ToBt(rb->velocity_));
        body->setInterpolationAngularVelocity(ToBt(rb->angularVelocity_));
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
        dynamics_->addRigidBody(body, kGroupDynamic, btBroadphaseProxy::AllFilter);
    }
    b.inWorld = true;
    b.written = true;
    b.writtenPos = t.position();
    b.writtenRot = t.rotation();
    b.backValid = false;
}

btTransform World::BodyPose(const BodyProxy& b, const glm::vec3& pos, const glm::quat& rot) {
    return btTransform(ToBt(rot), ToBt(pos + rot * b.comLocal));
}

void World::BuildBody(BodyProxy& b) {
    RemoveBodyFromWorld(b);
    Rigidbody* rb = b.rb;
    const bool kinematic = rb->kinematic_;
    btCollisionShape* shape = nullptr;
    float friction = 0.6f, restitution = 0.0f;
    b.comLocal = glm::vec3(0.0f);
    if (ColliderProxy* m = b.main) {
        // The body turns about its shape's centre, which sits at the collider's
        // centre; the object's origin (a crate's base, a fighter's feet) follows.
        shape = m->btShape.get();
        b.comLocal = m->shapeKeyOffset;
        friction = m->collider->friction();
        restitution = m->collider->bounciness();
    } else {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
    }
    const Transform& t = rb->transform();
    const btTransform xf = BodyPose(b, t.position(), t.rotation());
    const float mass = kinematic ? 0.0f : rb->mass_;
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f && b.main) shape->calculateLocalInertia(mass, inertia);
    b.motion = std::make_unique<btDefaultMotionState>(xf);
    btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion.get(), shape, inertia);
    info.m_friction = friction;
    info.m_restitution = restitution;
    b.body = std::make_unique<btRigidBody>(info);
    b.applied.valid = false;
    b.backValid = false;
    b.body->setUserPointer(b.main);
    // Dynamic bodies at rest may sleep (resting crates cost nothing); whatever
    // game code does to a body wakes it (SyncBody). Kinematic bodies stay awake
    // so that, moved by game code, they still push and wake what they touch.
    if (kinematic) b.body->setActivationState(DISABLE_DEACTIVATION);
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (kinematic) {
        b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        dynamics_->addRigidBody(b.body.get(), kGroupKinematic, kGroupDynamic);
        rb->velocity_ = glm::vec3(0.0f);
        rb->angularVelocity_ = glm::vec3(0.0f);
    } else {
        dynamics_->addRigidBody(b.body.get(), kGroupDynamic, btBroadphaseProxy::AllFilter);
        b.body->setLinearVelocity(ToBt(rb->velocity_));
        b.body->setAngularVelocity(ToBt(rb->angularVelocity_));
    }
    b.inWorld = true;
    b.builtKinematic = kinematic;
    b.builtMass = rb->mass_;
    b.dirty = false;
    b.written = true;
    b.writtenPos = t.position();
    b.writtenRot = t.rotation();
}

void World::SyncBody(BodyProxy& b) {
    Rigidbody* rb = b.rb;
    btRigidBody* body = b.body.get();
    const Transform& t = rb->transform();
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    const btTransform xf = BodyPose(b, pos, rot);
    if (b.builtKinematic) {
        // Bullet reads a kinematic body's pose from its motion state each step.
        b.motion->setWorldTransform(xf);
        b.writtenPos = pos;
        b.writtenRot = rot;
        rb->pendingDv_ = glm::vec3(0.0f);
        rb->velocitySet_ = rb->angularSet_ = false;
        b.preStepVelocity = glm::vec3(0.0f);
        return;
    }
    if (!b.written || glm::length(pos - b.writtenPos) > 1e-5f || !SameRotation(rot, b.writtenRot)) {
        // Game code moved the object: carry it over, keep the velocity.
        body->setWorldTransform(xf);
        body->setInterpolationWorldTransform(xf);
        b.motion->setWorldTransform(xf);
        body->activate(true);
    }
    const glm::vec3 linear(rb->freezePosition_.x ? 0.0f : 1.0f, rb->freezePosition_.y ? 0.0f : 1.0f,
                           rb->freezePosition_.z ? 0.0f : 1.0f);
    const glm::vec3 angular(rb->freezeRotation_.x ? 0.0f : 1.0f, rb->freezeRotation_.y ? 0.0f : 1.0f,
                            rb->freezeRotation_.z ? 0.0f : 1.0f);
    const glm::vec3 gravity = rb->useGravity_ ? gravity_ : glm::vec3(0.0f);
    BodyProxy::Applied& a = b.applied;
    if (!a.valid || a.gravity != gravity || a.drag != rb->drag_ || a.angularDrag != rb->angularDrag_ ||
        a.freezePosition != rb->freezePosition_ || a.freezeRotation != rb->freezeRotation_) {
        body->setGravity(ToBt(gravity));
        body->setDamping(1.0f - std::exp(-std::max(rb->drag_, 0.0f)),
                         1.0f - std::exp(-std::max(rb->angularDrag_, 0.0f)));
        body->setLinearFactor(ToBt(linear));
        body->setAngularFactor(ToBt(angular));
        a = {true, gravity, rb->drag_, rb->angularDrag_, rb->freezePosition_, rb->freezeRotation_};
        b.backValid = false;
    }
    if (rb->velocitySet_ || rb->angularSet_ || rb->pendingDv_ != glm::vec3(0.0f)) body->activate(true);
    if (rb->velocitySet_) body->setLinearVelocity(ToBt(rb->velocity_ * linear));
    if (rb->angularSet_) body->setAngularVelocity(ToBt(rb->angularVelocity_ * angular));
    if (rb->pendingDv_ != glm::vec3(0.0f)) {
        body->setLinearVelocity(body->getLinearVelocity() + ToBt(rb->pendingDv_ * linear));
    }
    rb->velocitySet_ = rb->angularSet_ = false;
    rb->pendingDv_ = glm::vec3(0.0f);
    b.preStepVelocity = ToGlm(body->getLinearVelocity());
}

void World::SyncStatic(ColliderProxy& p) {
    Collider* c = p.collider;
    // Further solid colliders under a body would push the body itself: they
    // are found by queries and contacts but stay out of the simulation.
    if (p.parked) return;  // already out of the simulation; its object is kept
    const bool want = !c->isTrigger() && p.body == nullptr && c->isActiveAndEnabled() && !AttachedBody(p);
    if (!want) {
        DetachStatic(p);
        p.staticObject.reset();
        return;
    }
    auto pose = [&p] { return btTransform(ToBt(p.rot), ToBt(p.shape.center)); };
    if (!p.staticObject) {
        p.staticObject = std::make_unique<btCollisionObject>();
        p.staticObject->setCollisionShape(p.btShape.get());
        p.staticObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        p.staticObject->setUserPointer(&p);
        // Scenery sleeps, as Bullet puts its own static bodies to sleep: a
        // sleeping body resting on it costs no contact test.
        p.staticObject->setActivationState(ISLAND_SLEEPING);
        p.staticObject->setWorldTransform(pose());
        p.staticObject->setFriction(c->friction());
        p.staticObject->setRestitution(c->bounciness());
        dynamics_->addCollisionObject(p.staticObject.get(), kGroupStatic, kGroupDynamic);
        p.staticInWorld = true;
        p.staticPosed = true;
        return;
    }
    if (!p.staticInWorld) {
        // Back from the pool.
        p.staticObject->setWorldTransform(pose());
        dynamics_->addCollisionObject(p.staticObject.get(), kGroupStatic, kGroupDynamic);
        p.staticInWorld = true;
        p.staticPosed = true;
    }
    if (p.staticObject->getFriction() != c->friction()) p.staticObject->setFriction(c->friction());
    if (p.staticObject->getRestitution() != c->bounciness()) p.staticObject->setRestitution(c->bounciness());
    if (!p.staticPosed) {
        p.staticObject->setWorldTransform(pose());
        dynamics_->updateSingleAabb(p.staticObject.get());
        p.staticPosed = true;
    }
}

}  // namespace rt::physics
