#include "platform/physics/WorldDetail.h"

#include "platform/core/Engine.h"

namespace rt::physics {

using namespace world_detail;

namespace {

constexpr int kManifoldPool = 512;
constexpr int kAlgorithmPool = 512;

std::unique_ptr<World>& Slot() {
    static std::unique_ptr<World> world;
    return world;
}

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
    // Bullet's default pools hold 4,096 contact manifolds and 4,096 pair
    // algorithms (4.4 MB). A match has a few dozen touching pairs at most (23
    // in a long quick match); past the pools Bullet takes memory from the heap,
    // so a bigger crowd still works.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    sieves_ = std::make_unique<CapsuleBoxSieves>(*dispatcher_, *config_);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    dynamics_->setGravity(ToBt(gravity_));
    // Only awake objects get their bounds refreshed each step: scenery sleeps
    // (SyncStatic refreshes a moved collider's bounds itself) and a body moved
    // by game code is woken before the step (SyncBody).
    dynamics_->setForceUpdateAllAabbs(false);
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
    for (auto* list : {&colliders_, &parked_}) {
        for (auto& p : *list) {
            DetachStatic(*p);
            p->staticObject.reset();
            p->collider->proxy_ = nullptr;
        }
    }
    bodies_.clear();
    colliders_.clear();
    boxes_.clear();
    parked_.clear();
}

void World::InsertProxy(std::unique_ptr<ColliderProxy> owned) {
    // Colliders mostly come in creation order (the fast path); a copy made
    // earlier and switched on later goes in before the newer ones.
    const std::uint64_t key = owned->collider->creationIndex();
    auto at = colliders_.end();
    if (!colliders_.empty() && colliders_.back()->collider->creationIndex() > key) {
        at = std::lower_bound(colliders_.begin(), colliders_.end(), key,
                              [](const std::unique_ptr<ColliderProxy>& p, std::uint64_t k) {
                                  return p->collider->creationIndex() < k;
                              });
    }
    const auto slot = static_cast<std::size_t>(at - colliders_.begin());
    colliders_.insert(at, std::move(owned));
    boxes_.insert(boxes_.begin() + static_cast<std::ptrdiff_t>(slot), ProxyBox{});
    for (std::size_t i = slot; i < colliders_.size(); ++i) colliders_[i]->slot = i;
}

std::unique_ptr<ColliderProxy> World::EraseProxy(ColliderProxy& p) {
    const std::size_t slot = p.slot;
    std::unique_ptr<ColliderProxy> owned = std::move(colliders_[slot]);
    colliders_.erase(colliders_.begin() + static_cast<std::ptrdiff_t>(slot));
    boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(slot));
    for (std::size_t i = slot; i < colliders_.size(); ++i) colliders_[i]->slot = i;
    return owned;
}

void World::Park(ColliderProxy& p) {
    p.parked = true;
    parked_.push_back(EraseProxy(p));
}

void World::Unpark(ColliderProxy& p) {
    auto it = std::find_if(parked_.begin(), parked_.end(), [&p](const auto& q) { return q.get() == &p; });
    std::unique_ptr<ColliderProxy> owned = std::move(*it);
    *it = std::move(parked_.back());
    parked_.pop_back();
    p.parked = false;
    InsertProxy(std::move(owned));
}

// ---- colliders -----------------------------------------------------------------

void World::AddCollider(Collider* c) {
    BodyProxy* body = BodyShapeMayChange(c);
    if (ColliderProxy* p = c->proxy_) {
        if (!p->parked) return;
        // Back from the pool: the same proxy, Bullet shape and objects. The
        // shape is only rebuilt in the step if its dimensions changed.
        Unpark(*p);
        RefreshPose(*p, true);
        return;
    }
    auto owned = std::make_unique<ColliderProxy>();
    ColliderProxy* p = owned.get();
    p->collider = c;
    c->proxy_ = p;
    InsertProxy(std::move(owned));
    RefreshPose(*p, true);
    // A body on the same object takes its shape from its first solid collider.
    if (body) body->dirty = true;
}

BodyProxy* World::BodyShapeMayChange(const Collider* c) {
    if (!c->HasObject()) return nullptr;
    Rigidbody* rb = c->object().GetComponent<Rigidbody>();
    BodyProxy* body = rb ? rb->proxy_.ptr : nullptr;
    if (body) body->mainStale = true;
    return body;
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
    if (!p.parked) boxes_[p.slot].live = 0;
    DetachStatic(p);
}

void World::ReportExits(const std::vector<Gone>& gone) {
    for (const Gone& g : gone) {
        if (g.tellA) DeliverTo(g.a, [other = g.b](Component* comp) { comp->OnTriggerExit(other); });
        if (g.tellB) DeliverTo(g.b, [other = g.a](Component* comp) { comp->OnTriggerExit(other); });
    }
}

std::vector<World::Gone> World::BorrowGone() {
    std::vector<Gone> gone = std::move(goneSpare_);
    goneSpare_ = {};
    gone.clear();
    return gone;
}

void World::ReturnGone(std::vector<Gone>&& gone) {
    if (gone.capacity() > goneSpare_.capacity()) goneSpare_ = std::move(gone);
}

void World::DisableCollider(Collider* c) {
    ColliderProxy* p = c->proxy_;
    if (!p || p->parked) return;
    BodyShapeMayChange(c);
    std::vector<Gone> gone = BorrowGone();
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
    Park(*p);
    ReportExits(gone);
    ReturnGone(std::move(gone));
}

void World::RemoveCollider(Collider* c, bool notify) {
    ColliderProxy* p = c->proxy_;
    if (!p) return;
    // Destroyed along with its object, maybe: no lookups on the object here.
    // A body that chose this collider picks again.
    for (auto& [i, b] : bodies_) {
        if (b->chosenMain == p) {
            b->chosenMain = nullptr;
            b->mainStale = true;
        }
    }
    std::vector<Gone> gone = BorrowGone();
    Unlink(*p, gone);
    p->staticObject.reset();
    if (BodyProxy* b = p->body) {
        RemoveBodyFromWorld(*b);
        b->main = nullptr;
        b->dirty = true;
    }
    c->proxy_ = nullptr;
    if (p->parked) {
        auto it = std::find_if(parked_.begin(), parked_.end(), [p](const auto& q) { return q.get() == p; });
        *it = std::move(parked_.back());
        parked_.pop_back();  // the proxy goes with it
    } else {
        EraseProxy(*p);
    }
    if (notify) ReportExits(gone);
    ReturnGone(std::move(gone));
}

void World::DetachStatic(ColliderProxy& p) {
    if (p.staticObject && p.staticInWorld) dynamics_->removeCollisionObject(p.staticObject.get());
    p.staticInWorld = false;
}

void World::ColliderChanged(Collider* c) {
    BodyShapeMayChange(c);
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
    UpdateBox(p);
    return true;
}

void World::UpdateBox(ColliderProxy& p) {
    ProxyBox& box = boxes_[p.slot];
    box.min = p.shape.aabbMin - glm::vec3(kBoundsSlack);
    box.max = p.shape.aabbMax + glm::vec3(kBoundsSlack);
    box.live = p.parked ? 0 : 1;
    box.trigger = p.collider->isTrigger() ? 1 : 0;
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

}  // namespace rt::physics
