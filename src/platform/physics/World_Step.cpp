#include "platform/physics/WorldDetail.h"

#include "platform/core/Engine.h"

#include <algorithm>

namespace rt::physics {

using namespace world_detail;

// ---- the step --------------------------------------------------------------------

void World::SyncTransforms() {
    for (auto& p : colliders_) {
        if (!p->parked && p->collider->isActiveAndEnabled()) RefreshPose(*p, false);
    }
}

void World::SyncIn() {
    for (auto& pp : colliders_) {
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
    for (auto& p : colliders_) SyncStatic(*p);
    dynamics_->setGravity(ToBt(gravity_));
}

void World::WriteBack() {
    for (auto& [i, bp] : bodies_) {
        BodyProxy& b = *bp;
        if (!b.body || !b.inWorld || b.builtKinematic || b.parked || !b.rb->isActiveAndEnabled()) continue;
        Rigidbody* rb = b.rb;
        Transform& t = rb->transform();
        const btTransform& xf = b.body->getWorldTransform();
        rb->velocity_ = ToGlm(b.body->getLinearVelocity());
        rb->angularVelocity_ = ToGlm(b.body->getAngularVelocity());
        // A body at rest that nothing moved since: writing its pose again
        // would change nothing but the transform's version.
        if (b.backValid && b.written && t.poseVersion() == b.backVersion && xf.getOrigin() == b.backFrom.getOrigin() &&
            xf.getBasis() == b.backFrom.getBasis()) {
            continue;
        }
        const glm::quat rot = ToGlm(xf.getRotation());
        t.setPosition(ToGlm(xf.getOrigin()) - rot * b.comLocal);
        const glm::bvec3 fr = rb->freezeRotation_;
        if (!(fr.x && fr.y && fr.z)) t.setRotation(rot);
        b.writtenPos = t.position();
        b.writtenRot = t.rotation();
        b.written = true;
        b.backFrom = xf;
        b.backVersion = t.poseVersion();
        b.backValid = true;
    }
}

PairKey World::KeyOf(const ColliderProxy* a, const ColliderProxy* b) {
    const auto ia = a->collider->creationIndex(), ib = b->collider->creationIndex();
    return ia < ib ? PairKey(ia, ib) : PairKey(ib, ia);
}

void World::FindCollisions(PairTable<Contact>& out) {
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

void World::FindTriggers(PairTable<Pair>& out) {
    // One pass over the list: the live colliders (pooled copies sit parked in
    // it by the hundred), those of them with a body, and the live triggers.
    const std::size_t n = boxes_.size();
    live_.clear();
    bodied_.clear();
    triggers_.clear();
    for (std::uint32_t j = 0; j < n; ++j) {
        if (!boxes_[j].live) continue;
        live_.push_back(j);
        if (AttachedBody(*colliders_[j])) bodied_.push_back(j);
        if (boxes_[j].trigger) triggers_.push_back(j);
    }
    // Trigger `t` (with its body `trb`, or none) against the collider at j,
    // whose bounds touch t's. Pairs go in unsorted; Seal sorts them once.
    auto consider = [&](ColliderProxy& t, Rigidbody* trb, std::uint32_t j) {
        ColliderProxy* o = colliders_[j].get();
        if (o == &t) return;
        Collider* tc = t.collider;
        Collider* oc = o->collider;
        if (&oc->object() == &tc->object() || !oc->isActiveAndEnabled()) return;
        Rigidbody* orb = AttachedBody(*o);
        if (!trb && !orb) return;  // two static colliders never report
        if (trb && trb == orb) return;
        if (!ShapesOverlap(t.shape, o->shape)) return;
        const PairKey key = KeyOf(&t, o);
        Pair p;
        p.a = key.first == tc->creationIndex() ? &t : o;
        p.b = p.a == &t ? o : &t;
        out.Add(key, p);
    };
    const ProxyBox* boxes = boxes_.data();
    for (std::uint32_t i : triggers_) {
        const ProxyBox& tb = boxes[i];
        ColliderProxy& t = *colliders_[i];
        Collider* tc = t.collider;
        if (!tc->isTrigger() || !tc->isActiveAndEnabled()) continue;
        Rigidbody* trb = AttachedBody(t);
        for (std::uint32_t j : trb ? live_ : bodied_) {
            if (BoxesTouch(tb, boxes[j])) consider(t, trb, j);
        }
    }
    // Two triggers may find each other from both sides: the same pair twice.
    out.Seal();
}

Rigidbody* World::LookUpAttachedBody(ColliderProxy& p) {
    p.attachedBody = p.collider->attachedRigidbody();
    p.bodyStructure = SceneObject::StructureVersion();
    return p.attachedBody;
}

ColliderProxy* World::MainCollider(BodyProxy& b) {
    // The choice stands until a collider on the body's object comes, goes or
    // changes, unless the chosen collider itself stopped qualifying (its
    // object is being destroyed, say): no other collider starts qualifying
    // without such a change.
    auto qualifies = [](const Collider* c) {
        return c->proxy_ && !c->proxy_->parked && !c->isTrigger() && c->isActiveAndEnabled();
    };
    if (!b.mainStale && (!b.chosenMain || qualifies(b.chosenMain->collider))) return b.chosenMain;
    b.chosenMain = nullptr;
    for (const auto& comp : b.rb->object().components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (c && qualifies(c)) {
            b.chosenMain = c->proxy_;
            break;
        }
    }
    b.mainStale = false;
    return b.chosenMain;
}

void World::Step() {
    if (stepping_) return;
    stepping_ = true;
    SyncIn();
    dynamics_->stepSimulation(Time::fixedDeltaTime(), 0, Time::fixedDeltaTime());
    WriteBack();
    SyncTransforms();

    PairTable<Contact>& touching = touchingNext_;
    touching.clear();
    FindCollisions(touching);
    std::vector<Contact>& collisions = collisions_;
    collisions.clear();
    for (auto& [key, c] : touching) {
        if (!touching_.count(key)) collisions.push_back(c);
    }
    touching_.swap(touching);

    PairTable<Pair>& now = triggersNext_;
    now.clear();
    FindTriggers(now);
    std::vector<std::pair<Collider*, Collider*>>& exits = exits_;
    std::vector<PairKey>& enters = enters_;
    exits.clear();
    enters.clear();
    // Both sets are in key order: one walk finds what ended and what began.
    for (auto was = triggerPairs_.begin(), is = now.begin(); was != triggerPairs_.end() || is != now.end();) {
        if (is == now.end() || (was != triggerPairs_.end() && was->first < is->first)) {
            exits.emplace_back(was->second.a->collider, was->second.b->collider);
            ++was;
        } else if (was == triggerPairs_.end() || is->first < was->first) {
            enters.push_back(is->first);
            ++is;
        } else {
            ++was;
            ++is;
        }
    }
    triggerPairs_.swap(now);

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
    std::vector<std::pair<PairKey, Collision>>& reports = reports_;
    reports.clear();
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

}  // namespace rt::physics
