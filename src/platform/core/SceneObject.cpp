/*
 * Keeps a tree of objects whose world poses are computed lazily and whose components are told when
 * they become active or inactive. Pose setters store local values and mark the subtree stale; a
 * later world read pulls the pose down through the ancestors and caches it. Activity is pushed
 * instead: SetActive and SetParent refresh a cached flag through the subtree, then compare it with
 * the value taken beforehand to decide whether hooks run. Structural edits also bump version
 * counters and move objects between child and root lists.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

constexpr float kDeg = 57.29577951308232f;

float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign, so -30 stays -30 here and becomes 330.
    if (r < 0.0f) r += 360.0f;
    // Adding 360 to a tiny negative can round to 360 itself; values this close snap to 0 to keep
    // the result below 360.
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& d) {
    const glm::quat qy = glm::angleAxis(d.y / kDeg, glm::vec3(0, 1, 0));
    const glm::quat qx = glm::angleAxis(d.x / kDeg, glm::vec3(1, 0, 0));
    const glm::quat qz = glm::angleAxis(d.z / kDeg, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

// Reads the angles off the rotated axes: forward's y is -sin(pitch), its x and z share a factor
// cos(pitch) that atan2 cancels, and roll comes the same way from the y parts of right and up.
glm::vec3 QuatToEuler(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    const glm::vec3 u = q * glm::vec3(0, 1, 0);
    const glm::vec3 r = q * glm::vec3(1, 0, 0);
    float sx = std::clamp(-f.y, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) > 0.99999f) {
        // Looking straight up or down: yaw and roll turn about the same axis.
        z = 0.0f;
        y = std::atan2(-r.z, r.x);
    } else {
        y = std::atan2(f.x, f.z);
        z = std::atan2(r.y, u.y);
    }
    return {Wrap360(x * kDeg), Wrap360(y * kDeg), Wrap360(z * kDeg)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    if (!(len > 1e-6f)) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 u = up;
    // An up that is zero or parallel to forward cannot fix the roll. Looking straight up with the
    // default up has f.z = 0, so +z takes over; a forward near the z axis needs +x instead.
    if (glm::length(glm::cross(u, f)) < 1e-6f) u = std::fabs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    return glm::normalize(glm::quatLookAtLH(f, u));
}

// ---- Transform ----------------------------------------------------------

void Transform::UpdateWorld() const {
    // translate * rotate * scale, composed directly: the rotation's columns
    // scaled, the position as the last column.
    glm::mat4 m = glm::mat4_cast(localRotation_);
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = glm::vec4(localPosition_, 1.0f);
    if (parent_) {
        // localToWorld() refreshes a stale parent first, so the parent's worldRotation_ read on
        // the next line is current; swapping the two could use an old rotation.
        world_ = parent_->localToWorld() * m;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        world_ = m;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
    inverseStale_ = true;
}

glm::mat4 Transform::localToWorld() const {
    if (worldDirty_) UpdateWorld();
    return world_;
}

glm::mat4 Transform::worldToLocal() const {
    if (worldDirty_) UpdateWorld();
    if (inverseStale_) {
        worldInverse_ = glm::inverse(world_);
        inverseStale_ = false;
    }
    return worldInverse_;
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    if (worldDirty_) UpdateWorld();
    return glm::vec3(world_[3]);
}

void Transform::setPosition(const glm::vec3& world) {
    if (!parent_) {
        localPosition_ = world;
    } else {
        localPosition_ = glm::vec3(parent_->worldToLocal() * glm::vec4(world, 1.0f));
    }
    MarkDirty();
}

glm::quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (worldDirty_) UpdateWorld();
    return worldRotation_;
}

void Transform::setRotation(const glm::quat& world) {
    // Removes the parent's turn: under a parent yawed 90 degrees, a world yaw of 120 is stored as
    // 30.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
    MarkDirty();
}

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::setForward(const glm::vec3& dir) {
    if (glm::length(dir) > 1e-6f) setRotation(LookRotation(dir));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::vec3 d = worldTarget - position();
    if (glm::length(d) > 1e-6f) setRotation(LookRotation(d, worldUp));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& localDir) const { return rotation() * localDir; }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Takes the first live match at each level and does not backtrack: with two children named a, the
// path a/b searches only the first. An empty path gives null, and one trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (!c->object_->destroyPending() && c->object_->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->object_->destroyPending()) continue;
        if (c->object_->name() == name) return c;
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>();
    if (parent_) {
        auto it = std::find(list.begin(), list.end(), this);
        return static_cast<int>(it - list.begin());
    }
    Scene* s = object_->scene();
    if (!s) return 0;
    auto it = std::find(s->roots_.begin(), s->roots_.end(), object_);
    return static_cast<int>(it - s->roots_.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [&](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // The item is already out, so the index counts the remaining siblings: moving A to 2 in A
        // B C D leaves B C D and gives B C A D. An index past the end means last.
        int i = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + i, item);
    };
    if (parent_) {
        move(parent_->children_, this);
    } else if (Scene* s = object_->scene()) {
        move(s->roots_, object_);
    }
}

// The walk starts at this node, so a transform counts as its own child; SetParent relies on that
// to refuse itself as parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) return true;
    }
    return false;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    // The same parent again changes nothing a lookup up the hierarchy finds.
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        LogError(Cat("SetParent: ", object_->name(), " cannot become a child of its own descendant"));
        return;
    }
    SceneObject::StructureChanged();
    // Activity and world pose depend on the parent, so both are captured before the links change.
    const bool wasActive = object_->activeInHierarchy();
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();

    if (parent_) {
        parent_->ContentChanged();
        auto& list = parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    } else if (Scene* s = object_->scene()) {
        auto& roots = s->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), object_), roots.end());
    }
    parent_ = newParent;
    MarkDirty();
    Engine* engine = Engine::Current();
    if (newParent) {
        newParent->children_.push_back(this);
        newParent->ContentChanged();
        if (engine) engine->SetObjectScene(object_, newParent->object().scene());
    } else {
        // A new root joins the persistent scene if it carries that flag, otherwise the active
        // scene, which may differ from the one it was in. With no engine it stays in its own
        // scene.
        Scene* s = object_->persistent() && engine ? &engine->persistentScene()
                                                   : (engine ? &engine->activeScene() : object_->scene());
        if (s) s->roots_.push_back(object_);
        if (engine) engine->SetObjectScene(object_, s);
    }
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        // The old world scale is divided by the parent's: 2 under a parent of 4 becomes 0.5. A
        // zero parent axis cannot be divided out, so the old value is stored as is.
        glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        setLocalScale(glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    object_->RefreshActiveTree();
    object_->NotifyActivation(wasActive);
}

// ---- SceneObject --------------------------------------------------------

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(this) {}

SceneObject::~SceneObject() { components_.clear(); }

void SceneObject::RefreshActiveTree() {
    const Transform* p = transform_.parent();
    // Reads the parent's cached flag, so an object must be updated before its children.
    activeInHierarchy_ = active_ && (!p || p->object().activeInHierarchy_);
    for (Transform* c : transform_.children_) c->object().RefreshActiveTree();
}

void SceneObject::SetActive(bool on) {
    if (active_ == on) return;
    const bool wasActive = activeInHierarchy();
    active_ = on;
    RefreshActiveTree();
    // Under an inactive parent only active_ has changed: the hierarchy flag is false before and
    // after, so no hook runs.
    NotifyActivation(wasActive);
}

void SceneObject::NotifyActivation(bool wasActive) {
    const bool now = activeInHierarchy();
    if (now == wasActive) return;
    NotifySubtree(now);
}

// Both loops go by index and reread the size, because a hook may add components or children and so
// reallocate these vectors.
void SceneObject::NotifySubtree(bool now) {
    // Recursive rather than with a work list: pooled copies go on and off
    // many times a second, and this path must not allocate.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Components that were only attached have not run OnCreate, so they must not receive
        // OnEnable yet.
        if (!c->created_ || c->destroyPending_) continue;
        if (now && c->enabled_ && !c->enabledNotified_) {
            // Set before the hook, so a nested activation change inside it does not deliver
            // OnEnable twice.
            c->enabledNotified_ = true;
            c->OnEnable();
        } else if (!now && c->enabledNotified_) {
            c->enabledNotified_ = false;
            c->OnDisable();
            // Runs after OnDisable, so routines started in that hook are stopped as well.
            c->StopAllRoutines();
        }
    }
    // A child that is itself inactive did not change.
    for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
        SceneObject& child = transform_.children_[i]->object();
        if (child.active_) child.NotifySubtree(now);
    }
}

void SceneObject::setLayer(int layer) { layer_ = (layer >= 0 && layer < 32) ? layer : 0; }

void SceneObject::setLayerRecursive(int layer) {
    setLayer(layer);
    for (Transform* t : transform_.children_) t->object().setLayerRecursive(layer);
}

// Called on a child, this marks the root instead and leaves the child's own flag alone, so an
// unflagged child detached later joins the active scene.
void SceneObject::SetPersistent() {
    SceneObject* root = this;
    while (root->transform_.parent()) root = &root->transform_.parent()->object();
    if (root->persistent_) return;
    root->persistent_ = true;
    Engine* engine = Engine::Current();
    if (!engine || root->scene_ == &engine->persistentScene()) return;
    if (Scene* s = root->scene_) {
        auto& roots = s->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    }
    engine->persistentScene().roots_.push_back(root);
    engine->SetObjectScene(root, &engine->persistentScene());
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    StructureChanged();
    transform_.ContentChanged();
    c->object_ = this;
    components_.push_back(std::move(component));
    if (Engine* e = Engine::Current()) e->RegisterComponent(c);
    return c;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = AttachComponent(std::move(component));
    c->created_ = true;
    c->OnCreate();
    // OnCreate may itself have switched the object off and on, which already delivers OnEnable;
    // the flag prevents a second call.
    if (c->isActiveAndEnabled() && !c->enabledNotified_) {
        c->enabledNotified_ = true;
        c->OnEnable();
    }
    return c;
}

bool SceneObject::SendMessage(const std::string& method, const std::string& text) {
    bool handled = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->isActiveAndEnabled()) continue;
        // The handler is called on the left of the or, so one success does not short-circuit the
        // remaining components.
        handled = c->HandleMessage(method, text) || handled;
    }
    return handled;
}

}  // namespace rt
