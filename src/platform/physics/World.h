#pragma once
// The physics world behind Physics, Collider and Rigidbody (internal; game code
// includes Physics.h). One world serves the current engine: it hooks its step
// into the engine's fixed step and is rebuilt when a new engine takes over.
//
// Two structures: a flat list of every collider's bounds, in creation order,
// which the queries and the trigger contacts scan before their exact shape
// tests (our arenas hold a few hundred colliders at most: one pass over a
// packed array beats walking a tree), and the simulation (solid colliders and
// bodies only).
//
// Spread over files by concern: World.cpp (lifetime, colliders),
// World_Bodies.cpp (bodies and their Bullet twins), World_Step.cpp (the fixed
// step: pose sync, contacts, triggers), World_Queries.cpp; WorldDetail.h holds
// what they share. CapsuleBoxSieve.cpp spares Bullet's exact test on capsule
// and box pairs that are plainly apart.

#include "platform/core/SceneObject.h"
#include "platform/physics/CapsuleBoxSieve.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/PairTable.h"
#include "platform/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace rt {
class Engine;
}

namespace rt::physics {

struct BodyProxy;

struct ColliderProxy {
    Collider* collider = nullptr;
    std::size_t slot = 0;  // its place in World::colliders_ and World::boxes_ (not while parked)
    WorldShape shape;
    bool hasPose = false;
    glm::vec3 pos{0.0f};
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 localOffset{0.0f};  // centre * scale, in the object's rotated frame
    std::uint64_t poseVersion = 0;  // the transform's pose version the pose was read at
    bool shapeChanged = true;       // the query shape changed since the Bullet shape was checked
    // The body the collider belongs to (its object's or an ancestor's) as of
    // the scene structure version `bodyStructure`.
    Rigidbody* attachedBody = nullptr;
    std::uint64_t bodyStructure = 0;

    // Simulation side.
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> staticObject;
    BodyProxy* body = nullptr;  // set while this is a body's shape
    glm::vec4 shapeKey{-1.0f};  // dimensions the Bullet shape was built for
    glm::vec3 shapeKeyOffset{0.0f};
    int shapeKeyKind = -1;
    bool btShapeDirty = true;
    bool staticPosed = false;  // the static object has the current pose
    bool staticInWorld = false;
    // Switched off: out of the tree, the simulation and every pair, but kept
    // (with its Bullet shape and objects) so switching it on again, as pooled
    // copies do many times a second, reuses it instead of allocating.
    bool parked = false;
};

// A collider's bounds as the scans read them: packed, one per collider, in
// the order of World::colliders_.
struct ProxyBox {
    glm::vec3 min{0.0f};
    std::uint32_t live = 0;  // in the world: not parked
    glm::vec3 max{0.0f};
    std::uint32_t trigger = 0;
};

struct BodyProxy {
    Rigidbody* rb = nullptr;
    std::uint64_t index = 0;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btEmptyShape> empty;
    ColliderProxy* main = nullptr;
    ColliderProxy* chosenMain = nullptr;  // the shape MainCollider picked
    bool mainStale = true;                // a collider on its object came, went or changed since
    bool dirty = true;
    bool inWorld = false;  // the Bullet body is in the simulation
    bool parked = false;   // switched off; kept for reuse, as a collider's proxy
    bool builtKinematic = false;
    float builtMass = 0.0f;
    bool written = false;
    glm::vec3 comLocal{0.0f};  // the shape's centre in the object's frame: the body's origin
    glm::vec3 preStepVelocity{0.0f};  // for the impact velocity of collision reports
    glm::vec3 writtenPos{0.0f};
    glm::quat writtenRot{1.0f, 0.0f, 0.0f, 0.0f};
    // WriteBack's last pose from Bullet and the transform's pose version right
    // after it was written: both unchanged, the transform already holds it.
    btTransform backFrom = btTransform::getIdentity();
    std::uint64_t backVersion = 0;
    bool backValid = false;
    // The settings last handed to the Bullet body (set again only on a change).
    struct Applied {
        bool valid = false;
        glm::vec3 gravity{0.0f};
        float drag = 0.0f, angularDrag = 0.0f;
        glm::bvec3 freezePosition{false}, freezeRotation{false};
    } applied;
};

class World {
public:
    // The world of the current engine (made on first use).
    static World& Get();
    // The world if one exists for the current engine, else nullptr.
    static World* Existing();

    explicit World(Engine* engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Adds the collider, or switches its parked proxy on again.
    void AddCollider(Collider* c);
    // Switched off: reports the exits of its trigger contacts now and parks
    // the proxy until the collider is enabled again or destroyed.
    void DisableCollider(Collider* c);
    // Destroyed: frees the proxy. notify: report exits of its trigger contacts now.
    void RemoveCollider(Collider* c, bool notify);
    void ColliderChanged(Collider* c);
    void AddBody(Rigidbody* rb);
    void DisableBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);

    void Step();
    void SyncTransforms();

    bool Raycast(const glm::vec3& origin, const glm::vec3& dir, float length, LayerMask mask, bool triggers,
                 RaycastHit& out);
    void RaycastAll(const glm::vec3& origin, const glm::vec3& dir, float length, LayerMask mask, bool triggers,
                    std::vector<RaycastHit>& out);
    void OverlapSphere(const glm::vec3& centre, float radius, LayerMask mask, bool triggers,
                       std::vector<Collider*>& out);

    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g) { gravity_ = g; }

    // Enabled colliders (parked ones are not counted).
    std::size_t colliderCount() const { return colliders_.size(); }
    // Parked colliders: switched off, kept for when they come back (pooled copies).
    std::size_t parkedCount() const { return parked_.size(); }

private:
    struct Pair {
        ColliderProxy* a = nullptr;  // the earlier-created side
        ColliderProxy* b = nullptr;
    };
    struct Contact {
        ColliderProxy* a = nullptr;
        ColliderProxy* b = nullptr;
        glm::vec3 point{0.0f};
        glm::vec3 normalOnA{0.0f};  // pointing from b toward a
    };

    // Pose and query shape of one collider from its transform; true when changed.
    bool RefreshPose(ColliderProxy& p, bool force);
    void UpdateBox(ColliderProxy& p);
    // Into colliders_ and boxes_ at its creation order; out of both.
    void InsertProxy(std::unique_ptr<ColliderProxy> p);
    std::unique_ptr<ColliderProxy> EraseProxy(ColliderProxy& p);
    // Out of the scans into parked_, and back.
    void Park(ColliderProxy& p);
    void Unpark(ColliderProxy& p);
    void RebuildBulletShape(ColliderProxy& p);
    void SyncIn();
    void SyncBody(BodyProxy& b);
    void BuildBody(BodyProxy& b);
    static btTransform BodyPose(const BodyProxy& b, const glm::vec3& pos, const glm::quat& rot);
    void RemoveBodyFromWorld(BodyProxy& b);
    void AttachBody(BodyProxy& b);
    void DetachBody(BodyProxy& b);
    void DetachStatic(ColliderProxy& p);
    // Drops the collider from the tree, the simulation and every pair; the
    // exits to report are returned in `gone`.
    struct Gone {
        Collider* a;
        Collider* b;
        bool tellA, tellB;
    };
    void Unlink(ColliderProxy& p, std::vector<Gone>& gone);
    static void ReportExits(const std::vector<Gone>& gone);
    // The list of exits to report, lent out and given back so that pooled
    // copies going on and off allocate nothing; a handler that switches a
    // collider off in the middle of a report gets a list of its own.
    std::vector<Gone> BorrowGone();
    void ReturnGone(std::vector<Gone>&& gone);
    std::vector<Gone> goneSpare_;
    void SyncStatic(ColliderProxy& p);
    void WriteBack();
    void FindCollisions(PairTable<Contact>& out);
    void FindTriggers(PairTable<Pair>& out);

    // Collider::attachedRigidbody, looked up again only when the scene's
    // structure changed.
    Rigidbody* AttachedBody(ColliderProxy& p) {
        return p.bodyStructure == SceneObject::StructureVersion() ? p.attachedBody : LookUpAttachedBody(p);
    }
    Rigidbody* LookUpAttachedBody(ColliderProxy& p);
    // A body's shape: the first solid, enabled collider on its object.
    ColliderProxy* MainCollider(BodyProxy& b);
    // A collider on c's object came, went or changed: the body there (if
    // any) picks its shape again. Returns that body's proxy, or nullptr.
    static BodyProxy* BodyShapeMayChange(const Collider* c);

    static PairKey KeyOf(const ColliderProxy* a, const ColliderProxy* b);

    Engine* engine_ = nullptr;
    std::weak_ptr<int> engineToken_;
    int systemId_ = 0;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<CapsuleBoxSieves> sieves_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    // Every switched-on collider's proxy by ascending creation index, and its
    // bounds at the same place: steps and scans see colliders in creation
    // order. Parked ones wait in parked_ (any order), so an idle pool costs
    // the scans nothing; coming back they go in at their creation place.
    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    std::vector<ProxyBox> boxes_;
    std::vector<std::unique_ptr<ColliderProxy>> parked_;
    // The step's live colliders that belong to a body (FindTriggers): a
    // trigger without a body only ever pairs with one of these.
    std::vector<std::uint32_t> bodied_;
    std::vector<std::uint32_t> live_;      // the step's live colliders
    std::vector<std::uint32_t> triggers_;  // the step's live triggers
    std::map<std::uint64_t, std::unique_ptr<BodyProxy>> bodies_;
    std::uint64_t nextBodyIndex_ = 1;

    PairTable<Pair> triggerPairs_;
    // Enter reports of the running step: which side of each pair has been told.
    PairTable<std::pair<bool, bool>> announcing_;
    PairTable<Contact> touching_;
    // The step's working sets, kept between steps for their room.
    PairTable<Contact> touchingNext_;
    PairTable<Pair> triggersNext_;
    std::vector<Contact> collisions_;
    std::vector<std::pair<Collider*, Collider*>> exits_;
    std::vector<PairKey> enters_;
    std::vector<std::pair<PairKey, Collision>> reports_;

    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    bool stepping_ = false;
};

}  // namespace rt::physics
