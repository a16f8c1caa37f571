#pragma once
// Components: behaviour attached to a scene object.
//
// Lifecycle, in the order the runtime calls it:
//   OnCreate      when the component is added (or its object instantiated), once,
//                 whether or not the object is active
//   OnEnable      each time it becomes active and enabled
//   OnStart       once, before its first OnUpdate (the frame after it was added
//                 when added during a frame's update)
//   OnFixedStep   every physics step (0.02 s, with catch-up)
//   OnUpdate      every frame
//   OnLateUpdate  every frame after animation (camera follow)
//   OnTrigger*/OnCollisionEnter  after each physics step
//   OnDisable     each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy     once, at the end of the frame in which it was destroyed
//
// Only active, enabled components receive updates, physics notifications and
// messages.

#include "platform/core/Json.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <functional>
#include <type_traits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rt {

class SceneObject;
class Transform;
class Collider;
struct Collision;

using MessageHandler = std::function<void(const std::string& text)>;

// Which per-frame hooks a component kind overrides; the frame loop calls only those.
enum ComponentHooks : std::uint8_t { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedStep = 4, kHookAll = 7 };

class Component : public Object {
public:
    Component() = default;
    // A copy shares no identity, owner, routines or handlers with the original.
    Component(const Component& other) : Object(other), enabled_(other.enabled_), hooks_(other.hooks_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    bool HasObject() const { return object_ != nullptr; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // A tag unique to the component's own kind when that kind implements it
    // (CloneableComponent does), else nullptr. Lets lookups of a final kind
    // compare a pointer instead of running a dynamic_cast.
    virtual const void* KindTag() const { return nullptr; }

    // The registered kind name (templates use it); empty for code-only kinds.
    virtual std::string TypeName() const { return {}; }
    // Reads the template's properties. A failure reason goes to `error`.
    virtual bool Load(const Json& props, std::string& error) {
        (void)props;
        (void)error;
        return true;
    }
    // A copy for Instantiate of a live object; nullptr when the kind cannot be copied.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    // True for kinds that only feed the picture: nothing but drawing reads
    // what they hold or where their object is (meshes, particles).
    virtual bool PictureOnly() const { return false; }

    // Lifecycle hooks (see above).
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFixedStep() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnTriggerEnter(Collider* other) { (void)other; }
    virtual void OnTriggerExit(Collider* other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Messages: SendMessage(objectName, method, text) reaches the handler this
    // component registered under `method` (animation events, proxy answers).
    void OnMessage(std::string method, MessageHandler handler);
    bool HandleMessage(const std::string& method, const std::string& text);
    bool HasMessage(const std::string& method) const;

    // Routines owned by this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // The hooks kind T overrides (a kind that inherits a hook from a base
    // between it and Component counts as overriding it).
    template <typename T>
    static constexpr std::uint8_t HooksOf() {
        std::uint8_t h = 0;
        if (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) h |= kHookUpdate;
        if (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>) h |= kHookLateUpdate;
        if (!std::is_same_v<decltype(&T::OnFixedStep), void (Component::*)()>) h |= kHookFixedStep;
        return h;
    }
    void SetHooks(std::uint8_t hooks) { hooks_ = hooks; }

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool created_ = false;
    bool enabledNotified_ = false;  // OnEnable sent and OnDisable not yet
    bool destroyPending_ = false;
    std::uint8_t hooks_ = kHookAll;  // set by AddComponent<T> and the registry
    // Shared, so a call holds its handler alive without copying it (a copy
    // of a capturing handler allocates) while the handler may replace itself.
    std::vector<std::pair<std::string, std::shared_ptr<const MessageHandler>>> messages_;
};

// The tag of a component kind (see Component::KindTag).
template <typename T>
const void* KindTagOf() {
    static const char tag = 0;
    return &tag;
}

// Implements Clone() through the copy constructor of a component kind, and
// its kind tag.
template <typename Derived, typename Base = Component>
class CloneableComponent : public Base {
public:
    using Base::Base;
    using ExactKind = Derived;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    const void* KindTag() const override { return KindTagOf<Derived>(); }
};

// A final kind whose own CloneableComponent gives it its tag: a component is
// one exactly when the tags match.
template <typename T>
concept TaggedFinalKind = std::is_final_v<T> && requires { typename T::ExactKind; } &&
                          std::is_same_v<typename T::ExactKind, T>;

// The component as a T, or nullptr.
template <typename T>
T* ComponentAs(Component* c) {
    if constexpr (TaggedFinalKind<T>) {
        return c->KindTag() == KindTagOf<T>() ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace rt
