#pragma once
// Scene objects and their transforms.
//
// Coordinates: +y up, +z forward, +x right (left-handed, as the game's rules
// are written). A positive yaw turns +z toward +x. Euler angles are degrees,
// applied as roll (z), then pitch (x), then yaw (y).

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class SceneObject;
class Scene;

glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);  // degrees, each in [0, 360)
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

class Transform {
public:
    explicit Transform(SceneObject* owner) : object_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *object_; }

    // Local pose (relative to the parent).
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        MarkDirty();
    }
    void setLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        MarkDirty();
    }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        MarkDirty();
    }
    glm::vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void setLocalEulerAngles(const glm::vec3& deg) { setLocalRotation(EulerToQuat(deg)); }

    // World pose.
    glm::vec3 position() const;
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void setRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void setEulerAngles(const glm::vec3& deg) { setRotation(EulerToQuat(deg)); }
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    // Turns the object so that its forward is `dir` (world space); a zero direction is ignored.
    void setForward(const glm::vec3& dir);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void Translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }

    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& localDir) const;

    // Hierarchy. Children keep their order; SetParent appends.
    Transform* parent() const { return parent_; }
    // keepWorld: keep the world pose (true) or the local pose (false).
    void SetParent(Transform* newParent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name, or a path "a/b/c" of names; nullptr when absent.
    Transform* Find(std::string_view nameOrPath) const;
    // First descendant (depth first, in child order) with that name.
    Transform* FindDeep(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform* ancestor) const;

    // The world pose is cached; every change of a local pose or of the
    // hierarchy marks the subtree stale (a stale node's descendants are stale too).
    void MarkDirty() const {
        ++poseVersion_;
        if (worldDirty_) return;
        worldDirty_ = true;
        for (Transform* c : children_) c->MarkDirty();
    }

    // Changes whenever the world pose (position, rotation or scale) may have
    // changed: equal numbers at two moments mean the same world pose. Cheaper
    // than reading and comparing the pose for the many objects that rest.
    std::uint64_t poseVersion() const { return poseVersion_; }

    // Changes whenever this subtree gains or loses an object or a component
    // (attached, marked for destruction, moved in or out): equal numbers at
    // two moments mean the same objects holding the same components.
    std::uint64_t contentVersion() const { return contentVersion_; }
    // Bumps the content version of this node and every ancestor.
    void ContentChanged() {
        for (Transform* t = this; t; t = t->parent_) ++t->contentVersion_;
    }

private:
    friend class SceneObject;
    friend class Engine;

    void UpdateWorld() const;

    SceneObject* object_;
    Transform* parent_ = nullptr;
    mutable bool worldDirty_ = true;
    // Bumped by every MarkDirty that reaches this node. A node read since its
    // last change is clean, as are its ancestors, so the next change anywhere
    // above reaches it; a node already stale was bumped when it went stale.
    mutable std::uint64_t poseVersion_ = 0;
    std::uint64_t contentVersion_ = 1;
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    // The inverse of world_, made on first use after world_ changed.
    mutable glm::mat4 worldInverse_{1.0f};
    mutable bool inverseStale_ = true;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

class SceneObject : public Object {
public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return active_; }
    // Kept up to date by SetActive and SetParent, so this is a field read.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    int layer() const { return layer_; }
    void setLayer(int layer);
    // Sets the layer of this object and all its descendants.
    void setLayerRecursive(int layer);

    // Keeps the object (it must be a root) when another scene is activated.
    void SetPersistent();
    bool persistent() const { return persistent_; }

    // Components, in the order they were added.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        raw->SetHooks(Component::HooksOf<T>());
        AddComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    // Adds a component without running its hooks (templates, which run them for
    // the whole tree once it is complete).
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroyPending_) continue;
            if (auto* t = ComponentAs<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (c->destroyPending_) continue;
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        }
    }
    // This object first, then descendants depth first; inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            if (auto* t = child->object().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents(out);
        for (Transform* child : transform_.children()) child->object().GetComponentsInChildren(out, includeInactive);
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->transform_.parent() ? &o->transform_.parent()->object() : nullptr) {
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the handler registered under `method` on each active, enabled
    // component of this object. False when none handled it.
    bool SendMessage(const std::string& method, const std::string& text = "");

    bool destroyPending() const { return destroyPending_; }

    // Changes whenever what GetComponentInParent can find may have changed
    // anywhere: a component attached, an object or component marked for
    // destruction, an object moved to another parent. Equal numbers at two
    // moments mean every lookup up the hierarchy gives the same answer.
    static std::uint64_t StructureVersion() { return structureVersion_; }
    static void StructureChanged() { ++structureVersion_; }
    Scene* scene() const { return scene_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;

    void NotifyActivation(bool wasActive);
    void NotifySubtree(bool nowActive);
    // Recomputes the cached hierarchy flag of this object and its descendants.
    void RefreshActiveTree();

    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyPending_ = false;
    int layer_ = 0;
    Scene* scene_ = nullptr;
    static inline std::uint64_t structureVersion_ = 1;
    std::size_t storageIndex_ = 0;
};

}  // namespace rt
