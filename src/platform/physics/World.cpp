#include "platform/physics/World.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace rt::physics {

namespace {

// Bullet's filter groups: static colliders and kinematic bodies only meet
// dynamic bodies, so resting scenery costs nothing per step.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;

// Two solid colliders count as touching while their closest contact points are
// at most this far apart.
constexpr float kTouchDistance = 0.01f;
// Ray length used for the tree walk when the caller asks for an endless ray.
constexpr float kLongestRay = 1.0e6f;

// The tree's box test rejects boxes entered exactly at the ray's end; a ray
// that just reaches a collider must still be tested against it.
float TreeReach(float length) { return length * (1.0f + 1e-5f) + 1e-5f; }

btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

bool SameRotation(const glm::quat& a, const glm::quat& b) {
    return std::fabs(glm::dot(a, b)) > 1.0f - 1e-6f;
}

std::unique_ptr<World>& Slot() {
    static std::unique_ptr<World> world;
    return world;
}

bool Usable(const ColliderProxy& p, LayerMask mask, bool triggers) {
    if (p.parked) return false;
    const Collider* c = p.collider;
    if (!(mask & Layers::Bit(c->object().layer()))) return false;
    if (!triggers && c->isTrigger()) return false;
    return c->isActiveAndEnabled();
}

// Calls `fn` on every active, enabled component of the collider's object and,
// when its body sits on a parent, of the body's object.
template <typename Fn>
void DeliverTo(Collider* self, Fn&& fn) {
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

}  // namespace

// ---- lifetime ---------------------------------------------------------------

World& World::Get() {
    auto& w = Slot();
    Engine* e = Engine::Current();
    if (!w || w->engine_ != e || (e && w->engineToken_.expired())) {
        w.reset();
        w = std::make_unique<World>(e);
    }
    return *w;
}

World* World::Existing() {
    auto& w = Slot();
    Engine* e = Engine::Current();
    if (!w || w->engine_ != e || (e && w->engineToken_.expired())) return nullptr;
    return w.get();
}

World::World(Engine* engine) : engine_(engine) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    dynamics_->setGravity(ToBt(gravity_));
    if (engine_) {
        // The system holds the token: once the engine (and its systems) is
        // gone, the token expires and the next user builds a fresh world.
        auto token = std::make_shared<int>(0);
        engineToken_ = token;
        systemId_ = engine_->AddSystem(Phase::FixedStep, [this, token] { Step(); });
    }
}

World::~World() {
    if (engine_ && !engineToken_.expired()) engine_->RemoveSystem(systemId_);
    for (auto& [i, b] : bodies_) {
        RemoveBodyFromWorld(*b);
        if (b->rb) b->rb->proxy_.ptr = nullptr;
    }
    for (auto& [i, p] : colliders_) {
        DetachStatic(*p);
        p->staticObject.reset();
        if (p->leaf) tree_.remove(p->leaf);
        p->collider->proxy_ = nullptr;
    }
    bodies_.clear();
    colliders_.clear();
}

// ---- colliders -----------------------------------------------------------------

void World::AddCollider(Collider* c) {
    ++topology_;
    if (ColliderProxy* p = c->proxy_) {
        if (!p->parked) return;
        // Back from the pool: the same proxy, Bullet shape and objects. The
        // shape is only rebuilt in the step if its dimensions changed.
        p->parked = false;
        --parkedColliders_;
        RefreshPose(*p, true);
        return;
    }
    auto owned = std::make_unique<ColliderProxy>();
    ColliderProxy* p = owned.get();
    p->collider = c;
    c->proxy_ = p;
    colliders_[c->creationIndex()] = std::move(owned);
    RefreshPose(*p, true);
    // A body on the same object takes its shape from its first solid collider.
    if (Rigidbody* rb = c->object().GetComponent<Rigidbody>(); rb && rb->proxy_) rb->proxy_->dirty = true;
}

void World::Unlink(ColliderProxy& p, std::vector<Gone>& gone) {
    for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
        if (it->second.a == &p || it->second.b == &p) {
            // A side that has not been told of the enter yet (this step's
            // reports are still running) is not told of the exit either.
            bool tellA = true, tellB = true;
            if (auto told = announcing_.find(it->first); told != announcing_.end()) {
                tellA = told->second.first;
                tellB = told->second.second;
            }
            gone.push_back({it->second.a->collider, it->second.b->collider, tellA, tellB});
            it = triggerPairs_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = touching_.begin(); it != touching_.end();) {
        it = (it->second.a == &p || it->second.b == &p) ? touching_.erase(it) : std::next(it);
    }
    if (p.leaf) tree_.remove(p.leaf);
    p.leaf = nullptr;
    DetachStatic(p);
}

void World::ReportExits(const std::vector<Gone>& gone) {
    for (const Gone& g : gone) {
        if (g.tellA) DeliverTo(g.a, [other = g.b](Component* comp) { comp->OnTriggerExit(other); });
        if (g.tellB) DeliverTo(g.b, [other = g.a](Component* comp) { comp->OnTriggerExit(other); });
    }
}

void World::DisableCollider(Collider* c) {
    ColliderProxy* p = c->proxy_;
    if (!p || p->parked) return;
    ++topology_;
    std::vector<Gone> gone;
    Unlink(*p, gone);
    if (BodyProxy* b = p->body) {
        if (b->rb->isActiveAndEnabled()) {
            // The body stays on without this shape: it is rebuilt in the step.
            RemoveBodyFromWorld(*b);
            b->main = nullptr;
            b->dirty = true;
            p->body = nullptr;
        } else {
            // Both go off together (a pooled copy): the body keeps its shape.
            DetachBody(*b);
        }
    }
    p->parked = true;
    ++parkedColliders_;
    ReportExits(gone);
}

void World::RemoveCollider(Collider* c, bool notify) {
    ColliderProxy* p = c->proxy_;
    if (!p) return;
    ++topology_;
    std::vector<Gone> gone;
    Unlink(*p, gone);
    p->staticObject.reset();
    if (BodyProxy* b = p->body) {
        RemoveBodyFromWorld(*b);
        b->main = nullptr;
        b->dirty = true;
    }
    if (p->parked) --parkedColliders_;
    c->proxy_ = nullptr;
    colliders_.erase(c->creationIndex());
    if (notify) ReportExits(gone);
}

void World::DetachStatic(ColliderProxy& p) {
    if (p.staticObject && p.staticInWorld) dynamics_->removeCollisionObject(p.staticObject.get());
    p.staticInWorld = false;
}

void World::ColliderChanged(Collider* c) {
    ++topology_;
    // A parked collider takes its new shape when it is switched on again.
    if (ColliderProxy* p = c->proxy_; p && !p->parked) RefreshPose(*p, true);
}

bool World::RefreshPose(ColliderProxy& p, bool force) {
    Collider* c = p.collider;
    const Transform& t = c->transform();
    if (!force && p.hasPose && t.poseVersion() == p.poseVersion) return false;
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    const glm::vec3 scale = t.lossyScale();
    p.poseVersion = t.poseVersion();
    if (!force && p.hasPose && pos == p.pos && rot == p.rot && scale == p.scale) return false;
    p.hasPose = true;
    p.shapeChanged = true;
    p.staticPosed = false;
    p.pos = pos;
    p.rot = rot;
    p.scale = scale;

    const glm::vec3 s = glm::abs(scale);
    const float smax = std::max({s.x, s.y, s.z});
    const float smin = std::min({s.x, s.y, s.z});
    if (!c->scaleWarned_) {
        if (smin < 1e-6f) {
            c->scaleWarned_ = true;
            LogWarn(Cat("physics: collider on ", c->object().name(), " has a zero scale (", scale.x, ", ", scale.y,
                        ", ", scale.z, "); its shape is flat"));
        } else if (c->shape() != ColliderShape::Box && smax > smin * 1.0001f) {
            c->scaleWarned_ = true;
            LogWarn(Cat("physics: ", c->TypeName(), " on ", c->object().name(), " has a non-uniform scale (", scale.x,
                        ", ", scale.y, ", ", scale.z, "); its round shape uses the largest axis"));
        }
    }

    const glm::mat3 R = glm::mat3_cast(rot);
    p.localOffset = R * (c->center() * scale);
    const glm::vec3 centre = pos + p.localOffset;
    switch (c->shape()) {
        case ColliderShape::Box: {
            const auto* box = static_cast<const BoxCollider*>(c);
            p.shape = MakeBox(centre, R, box->size() * 0.5f * s);
            break;
        }
        case ColliderShape::Sphere: {
            const auto* sphere = static_cast<const SphereCollider*>(c);
            p.shape = MakeSphere(centre, sphere->radius() * smax);
            break;
        }
        case ColliderShape::Capsule: {
            const auto* cap = static_cast<const CapsuleCollider*>(c);
            const int d = cap->direction();
            const float along = s[d];
            const float cross = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
            const float r = cap->radius() * cross;
            const float halfSeg = std::max(cap->height() * 0.5f * along - r, 0.0f);
            const glm::vec3 axis = R[d];
            p.shape = MakeCapsule(centre - axis * halfSeg, centre + axis * halfSeg, r);
            break;
        }
    }
    UpdateLeaf(p);
    return true;
}

void World::UpdateLeaf(ColliderProxy& p) {
    btDbvtVolume vol = btDbvtVolume::FromMM(ToBt(p.shape.aabbMin), ToBt(p.shape.aabbMax));
    if (p.leaf) {
        tree_.update(p.leaf, vol);
    } else {
        p.leaf = tree_.insert(vol, &p);
    }
}

void World::RebuildBulletShape(ColliderProxy& p) {
    // Whatever uses the old shape lets go of it first.
    DetachStatic(p);
    p.staticObject.reset();
    if (p.body) {
        RemoveBodyFromWorld(*p.body);
        p.body->dirty = true;
    }
    const WorldShape& s = p.shape;
    switch (s.kind) {
        case ShapeKind::Box: {
            const glm::vec3 h = glm::max(s.half, glm::vec3(1e-3f));
            auto box = std::make_unique<btBoxShape>(ToBt(h));
            box->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
            p.btShape = std::move(box);
            break;
        }
        case ShapeKind::Sphere: p.btShape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-3f)); break;
        case ShapeKind::Capsule: {
            const float r = std::max(s.radius, 1e-3f);
            const float h = glm::length(s.b - s.a);
            const int d = static_cast<const CapsuleCollider*>(p.collider)->direction();
            if (d == 0) {
                p.btShape = std::make_unique<btCapsuleShapeX>(r, h);
            } else if (d == 2) {
                p.btShape = std::make_unique<btCapsuleShapeZ>(r, h);
            } else {
                p.btShape = std::make_unique<btCapsuleShape>(r, h);
            }
            break;
        }
    }
    p.btShapeDirty = false;
}

// ---- bodies --------------------------------------------------------------------

void World::AddBody(Rigidbody* rb) {
    ++topology_;
    if (BodyProxy* b = rb->proxy_.ptr) {
        // Back from the pool: the step puts the kept Bullet body back in.
        b->parked = false;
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
    ++topology_;
    RemoveBodyFromWorld(*b);
    if (b->main) b->main->body = nullptr;
    rb->proxy_.ptr = nullptr;
    bodies_.erase(b->index);
}

void World::DisableBody(Rigidbody* rb) {
    BodyProxy* b = rb->proxy_.ptr;
    if (!b || b->parked) return;
    ++topology_;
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
    body->setGravity(rb->useGravity_ ? ToBt(gravity_) : btVector3(0, 0, 0));
    body->setDamping(1.0f - std::exp(-std::max(rb->drag_, 0.0f)), 1.0f - std::exp(-std::max(rb->angularDrag_, 0.0f)));
    const glm::vec3 linear(rb->freezePosition_.x ? 0.0f : 1.0f, rb->freezePosition_.y ? 0.0f : 1.0f,
                           rb->freezePosition_.z ? 0.0f : 1.0f);
    const glm::vec3 angular(rb->freezeRotation_.x ? 0.0f : 1.0f, rb->freezeRotation_.y ? 0.0f : 1.0f,
                            rb->freezeRotation_.z ? 0.0f : 1.0f);
    body->setLinearFactor(ToBt(linear));
    body->setAngularFactor(ToBt(angular));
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
    const btTransform xf(ToBt(p.rot), ToBt(p.shape.center));
    if (!p.staticObject) {
        p.staticObject = std::make_unique<btCollisionObject>();
        p.staticObject->setCollisionShape(p.btShape.get());
        p.staticObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        p.staticObject->setUserPointer(&p);
        p.staticObject->setWorldTransform(xf);
        p.staticObject->setFriction(c->friction());
        p.staticObject->setRestitution(c->bounciness());
        dynamics_->addCollisionObject(p.staticObject.get(), kGroupStatic, kGroupDynamic);
        p.staticInWorld = true;
        p.staticPosed = true;
        return;
    }
    if (!p.staticInWorld) {
        // Back from the pool.
        p.staticObject->setWorldTransform(xf);
        dynamics_->addCollisionObject(p.staticObject.get(), kGroupStatic, kGroupDynamic);
        p.staticInWorld = true;
        p.staticPosed = true;
    }
    p.staticObject->setFriction(c->friction());
    p.staticObject->setRestitution(c->bounciness());
    if (!p.staticPosed) {
        p.staticObject->setWorldTransform(xf);
        dynamics_->updateSingleAabb(p.staticObject.get());
        p.staticPosed = true;
    }
}

// ---- the step --------------------------------------------------------------------

void World::SyncTransforms() {
    for (auto& [i, p] : colliders_) {
        if (!p->parked && p->collider->isActiveAndEnabled()) RefreshPose(*p, false);
    }
}

void World::SyncIn() {
    for (auto& [i, pp] : colliders_) {
        ColliderProxy& p = *pp;
        if (p.parked || !p.collider->isActiveAndEnabled()) continue;
        if (BodyProxy* b = p.body; b && b->parked) {
            // Switched on again without its body: it lets go of the body,
            // which takes a shape anew if it comes back.
            RemoveBodyFromWorld(*b);
            b->main = nullptr;
            b->dirty = true;
            p.body = nullptr;
        }
        RefreshPose(p, false);
        if (!p.shapeChanged && p.btShape) continue;
        p.shapeChanged = false;
        const WorldShape& s = p.shape;
        glm::vec4 key(0.0f);
        switch (s.kind) {
            case ShapeKind::Box: key = glm::vec4(s.half, 0.0f); break;
            case ShapeKind::Sphere: key = glm::vec4(s.radius, 0.0f, 0.0f, 0.0f); break;
            case ShapeKind::Capsule:
                key = glm::vec4(s.radius, glm::length(s.b - s.a),
                                static_cast<float>(static_cast<const CapsuleCollider*>(p.collider)->direction()), 0.0f);
                break;
        }
        const glm::vec3 offset = glm::inverse(p.rot) * p.localOffset;
        if (!p.btShape || key != p.shapeKey || static_cast<int>(s.kind) != p.shapeKeyKind ||
            glm::length(offset - p.shapeKeyOffset) > 1e-6f) {
            p.shapeKey = key;
            p.shapeKeyKind = static_cast<int>(s.kind);
            p.shapeKeyOffset = offset;
            RebuildBulletShape(p);
        }
    }
    for (auto& [i, bp] : bodies_) {
        BodyProxy& b = *bp;
        Rigidbody* rb = b.rb;
        if (b.parked || !rb->isActiveAndEnabled()) continue;
        ColliderProxy* main = MainCollider(b);
        if (main != b.main) {
            RemoveBodyFromWorld(b);
            if (b.main) b.main->body = nullptr;
            b.main = main;
            if (main) {
                main->body = &b;
                DetachStatic(*main);
                main->staticObject.reset();
            }
            b.dirty = true;
        }
        if (b.builtKinematic != rb->kinematic_ || b.builtMass != rb->mass_) b.dirty = true;
        if (b.dirty || !b.body) {
            BuildBody(b);
        } else if (!b.inWorld) {
            AttachBody(b);
        }
        SyncBody(b);
    }
    for (auto& [i, p] : colliders_) SyncStatic(*p);
    dynamics_->setGravity(ToBt(gravity_));
}

void World::WriteBack() {
    for (auto& [i, bp] : bodies_) {
        BodyProxy& b = *bp;
        if (!b.body || !b.inWorld || b.builtKinematic || b.parked || !b.rb->isActiveAndEnabled()) continue;
        Rigidbody* rb = b.rb;
        Transform& t = rb->transform();
        const btTransform& xf = b.body->getWorldTransform();
        const glm::quat rot = ToGlm(xf.getRotation());
        t.setPosition(ToGlm(xf.getOrigin()) - rot * b.comLocal);
        const glm::bvec3 fr = rb->freezeRotation_;
        if (!(fr.x && fr.y && fr.z)) t.setRotation(rot);
        b.writtenPos = t.position();
        b.writtenRot = t.rotation();
        b.written = true;
        rb->velocity_ = ToGlm(b.body->getLinearVelocity());
        rb->angularVelocity_ = ToGlm(b.body->getAngularVelocity());
    }
}

World::PairKey World::KeyOf(const ColliderProxy* a, const ColliderProxy* b) {
    const auto ia = a->collider->creationIndex(), ib = b->collider->creationIndex();
    return ia < ib ? PairKey(ia, ib) : PairKey(ib, ia);
}

void World::FindCollisions(std::map<PairKey, Contact>& out) {
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        auto* pa = static_cast<ColliderProxy*>(m->getBody0()->getUserPointer());
        auto* pb = static_cast<ColliderProxy*>(m->getBody1()->getUserPointer());
        if (!pa || !pb || pa == pb) continue;
        int deepest = -1;
        float best = kTouchDistance;
        for (int k = 0; k < count; ++k) {
            const float d = m->getContactPoint(k).getDistance();
            if (d <= best) {
                best = d;
                deepest = k;
            }
        }
        if (deepest < 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(deepest);
        Contact c;
        c.point = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
        // Bullet's normal lies on body 1 and points toward body 0.
        glm::vec3 normalOn0 = ToGlm(pt.m_normalWorldOnB);
        if (pa->collider->creationIndex() < pb->collider->creationIndex()) {
            c.a = pa;
            c.b = pb;
            c.normalOnA = normalOn0;
        } else {
            c.a = pb;
            c.b = pa;
            c.normalOnA = -normalOn0;
        }
        out.emplace(KeyOf(pa, pb), c);
    }
}

void World::FindTriggers(std::map<PairKey, Pair>& out) {
    std::vector<ColliderProxy*> candidates;
    Collect collect;
    collect.out = &candidates;
    for (auto& [i, pp] : colliders_) {
        ColliderProxy& t = *pp;
        Collider* tc = t.collider;
        if (t.parked || !tc->isTrigger() || !t.leaf || !tc->isActiveAndEnabled()) continue;
        Rigidbody* trb = AttachedBody(t);
        candidates.clear();
        tree_.collideTV(tree_.m_root, t.leaf->volume, collect);
        for (ColliderProxy* o : candidates) {
            if (o == &t) continue;
            Collider* oc = o->collider;
            if (o->parked || &oc->object() == &tc->object() || !oc->isActiveAndEnabled()) continue;
            Rigidbody* orb = AttachedBody(*o);
            if (!trb && !orb) continue;  // two static colliders never report
            if (trb && trb == orb) continue;
            if (!ShapesOverlap(t.shape, o->shape)) continue;
            const PairKey key = KeyOf(&t, o);
            if (out.count(key)) continue;
            Pair p;
            p.a = key.first == tc->creationIndex() ? &t : o;
            p.b = p.a == &t ? o : &t;
            out.emplace(key, p);
        }
    }
}

Rigidbody* World::AttachedBody(ColliderProxy& p) {
    const std::uint64_t now = SceneObject::StructureVersion();
    if (p.bodyStructure != now) {
        p.attachedBody = p.collider->attachedRigidbody();
        p.bodyStructure = now;
    }
    return p.attachedBody;
}

ColliderProxy* World::MainCollider(BodyProxy& b) {
    // The choice stands until the topology changes, unless the chosen collider
    // itself stopped qualifying (its object is being destroyed, say): no other
    // collider starts qualifying without a topology change.
    auto qualifies = [](const Collider* c) {
        return c->proxy_ && !c->proxy_->parked && !c->isTrigger() && c->isActiveAndEnabled();
    };
    if (b.mainTopology == topology_ && (!b.chosenMain || qualifies(b.chosenMain->collider))) return b.chosenMain;
    b.chosenMain = nullptr;
    for (const auto& comp : b.rb->object().components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (c && qualifies(c)) {
            b.chosenMain = c->proxy_;
            break;
        }
    }
    b.mainTopology = topology_;
    return b.chosenMain;
}

void World::Step() {
    if (stepping_) return;
    stepping_ = true;
    SyncIn();
    dynamics_->stepSimulation(Time::fixedDeltaTime(), 0, Time::fixedDeltaTime());
    WriteBack();
    SyncTransforms();

    std::map<PairKey, Contact> touching;
    FindCollisions(touching);
    std::vector<Contact> collisions;
    for (auto& [key, c] : touching) {
        if (!touching_.count(key)) collisions.push_back(c);
    }
    touching_ = std::move(touching);

    std::map<PairKey, Pair> now;
    FindTriggers(now);
    std::vector<std::pair<Collider*, Collider*>> exits;
    std::vector<PairKey> enters;
    for (auto& [key, p] : triggerPairs_) {
        if (!now.count(key)) exits.emplace_back(p.a->collider, p.b->collider);
    }
    for (auto& [key, p] : now) {
        if (!triggerPairs_.count(key)) enters.push_back(key);
    }
    triggerPairs_ = std::move(now);

    // Reports run game code, which may enable, disable or destroy colliders:
    // from here on only collider pointers (valid until the end of the frame)
    // and pair keys are used, and each report checks its pair is still live.
    for (auto& [a, b] : exits) {
        DeliverTo(a, [other = b](Component* comp) { comp->OnTriggerExit(other); });
        DeliverTo(b, [other = a](Component* comp) { comp->OnTriggerExit(other); });
    }
    for (const PairKey& key : enters) announcing_[key] = {false, false};
    for (const PairKey& key : enters) {
        auto it = triggerPairs_.find(key);
        if (it == triggerPairs_.end()) continue;
        Collider* a = it->second.a->collider;
        Collider* b = it->second.b->collider;
        announcing_[key].first = true;
        DeliverTo(a, [other = b](Component* comp) { comp->OnTriggerEnter(other); });
        if (!triggerPairs_.count(key)) continue;
        announcing_[key].second = true;
        DeliverTo(b, [other = a](Component* comp) { comp->OnTriggerEnter(other); });
    }
    announcing_.clear();
    std::vector<std::pair<PairKey, Collision>> reports;
    for (const Contact& c : collisions) {
        Collision forA, forB;
        Rigidbody* ra = c.a->collider->attachedRigidbody();
        Rigidbody* rbB = c.b->collider->attachedRigidbody();
        // The velocities the bodies met with, before the step resolved the contact.
        auto impact = [](Rigidbody* rb) {
            return rb && rb->proxy_ && !rb->proxy_->parked ? rb->proxy_->preStepVelocity : glm::vec3(0.0f);
        };
        const glm::vec3 va = impact(ra);
        const glm::vec3 vb = impact(rbB);
        forA.thisCollider = c.a->collider;
        forA.collider = c.b->collider;
        forA.rigidbody = rbB;
        forA.point = c.point;
        forA.normal = c.normalOnA;
        forA.relativeVelocity = va - vb;
        forB.thisCollider = c.b->collider;
        forB.collider = c.a->collider;
        forB.rigidbody = ra;
        forB.point = c.point;
        forB.normal = -c.normalOnA;
        forB.relativeVelocity = vb - va;
        const PairKey key = KeyOf(c.a, c.b);
        reports.emplace_back(key, forA);
        reports.emplace_back(key, forB);
    }
    for (auto& [key, col] : reports) {
        if (!touching_.count(key)) continue;
        DeliverTo(col.thisCollider, [&col](Component* comp) { comp->OnCollisionEnter(col); });
    }
    stepping_ = false;
}

// ---- queries ---------------------------------------------------------------------

bool World::Raycast(const glm::vec3& origin, const glm::vec3& dir, float length, LayerMask mask, bool triggers,
                    RaycastHit& out) {
    RayQuery q;
    q.origin = origin;
    q.dir = dir;
    q.maxDist = std::min(length, kLongestRay);
    q.mask = mask;
    q.triggers = triggers;
    if (!tree_.m_root) return false;
    const btVector3 from = ToBt(origin);
    const btVector3 d = ToBt(dir);
    const btVector3 to = from + d * q.maxDist;
    btVector3 inv;
    for (int k = 0; k < 3; ++k) inv[k] = d[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[k];
    unsigned signs[3] = {inv[0] < 0.0f, inv[1] < 0.0f, inv[2] < 0.0f};
    tree_.rayTestInternal(tree_.m_root, from, to, inv, signs, TreeReach(q.maxDist), btVector3(0, 0, 0),
                          btVector3(0, 0, 0), rayStack_, q);
    if (!q.hit) return false;
    out = q.best;
    return true;
}

void World::RaycastAll(const glm::vec3& origin, const glm::vec3& dir, float length, LayerMask mask, bool triggers,
                       std::vector<RaycastHit>& out) {
    out.clear();
    if (!tree_.m_root) return;
    RayQuery q;
    q.origin = origin;
    q.dir = dir;
    q.maxDist = std::min(length, kLongestRay);
    q.mask = mask;
    q.triggers = triggers;
    q.all = &out;
    const btVector3 from = ToBt(origin);
    const btVector3 d = ToBt(dir);
    btVector3 inv;
    for (int k = 0; k < 3; ++k) inv[k] = d[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[k];
    unsigned signs[3] = {inv[0] < 0.0f, inv[1] < 0.0f, inv[2] < 0.0f};
    tree_.rayTestInternal(tree_.m_root, from, from + d * q.maxDist, inv, signs, TreeReach(q.maxDist),
                          btVector3(0, 0, 0), btVector3(0, 0, 0), rayStack_, q);
    std::sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->creationIndex() < y.collider->creationIndex();
    });
}

void World::OverlapSphere(const glm::vec3& centre, float radius, LayerMask mask, bool triggers,
                          std::vector<Collider*>& out) {
    out.clear();
    if (!tree_.m_root) return;
    SphereQuery q;
    q.centre = centre;
    q.radius = radius;
    q.mask = mask;
    q.triggers = triggers;
    q.out = &out;
    tree_.collideTV(tree_.m_root, btDbvtVolume::FromCR(ToBt(centre), radius), q);
    std::sort(out.begin(), out.end(),
              [](const Collider* x, const Collider* y) { return x->creationIndex() < y->creationIndex(); });
}

}  // namespace rt::physics
