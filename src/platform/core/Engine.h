#pragma once
// The runtime: owns every scene object, runs the frame loop, keeps game time.
//
// Frame order (one thread):
//   input -> physics steps (fixed 0.02 s, catch-up; OnFixedStep, then the
//   physics systems and their notifications) -> OnStart/OnUpdate, then Update
//   systems -> scene loads -> routines -> animation -> OnLateUpdate, then
//   LateUpdate systems -> HTTP completions -> render -> end-of-frame routines
//   -> deferred destruction.
//
// One engine exists at a time; the free functions below act on it.

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

enum class Phase { Input, FixedStep, Update, Animation, LateUpdate, Http, Render, EndOfFrame, Count };

// Game time, read anywhere.
class Time {
public:
    static double time() { return time_; }           // game seconds since start
    static float deltaTime() { return deltaTime_; }  // this frame
    static float fixedDeltaTime() { return 0.02f; }
    static long long frameCount() { return frame_; }
    // The largest frame time the game sees; a longer stall is cut to this.
    static constexpr float kMaxDeltaTime = 0.333f;

private:
    friend class Engine;
    static double time_;
    static float deltaTime_;
    static long long frame_;
};

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const std::vector<SceneObject*>& roots() const { return roots_; }

private:
    friend class Engine;
    friend class SceneObject;
    friend class Transform;
    std::string name_;
    std::vector<SceneObject*> roots_;
};

// A background scene load. progress() climbs to 0.9 while loading and stays
// there while activation is held back; it is 1 once the scene is active.
class SceneLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }
    bool failed() const { return failed_; }

private:
    friend class Engine;
    std::string name_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    int stage_ = 0;
    std::string text_;
    Json json_;
    std::vector<TemplateNode> nodes_;
    std::size_t nextNode_ = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return current_; }

    // One whole frame of `dt` seconds (clamped to Time::kMaxDeltaTime).
    void Step(float dt);
    // Runs `frames` frames of fixed `dt` (tests, headless runs).
    void Run(int frames, float dt);

    // Systems: functions the runtime's parts hook into a phase of the frame.
    using SystemFn = std::function<void()>;
    int AddSystem(Phase phase, SystemFn fn);
    void RemoveSystem(int id);

    // Objects.
    SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    SceneObject* Instantiate(const Template& t, Transform* parent = nullptr);
    SceneObject* Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent = nullptr);
    // Copies a live object tree; components that cannot be copied are left out (logged).
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
    // Deferred to the end of the frame. Destroying a destroyed object does nothing.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);

    // First active object with that name (roots of all scenes, depth first).
    SceneObject* FindObject(const std::string& name) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (c->destroyPending_ || !c->object_) continue;
            if (!includeInactive && !c->object_->activeInHierarchy()) continue;
            if (auto* t = ComponentAs<T>(c)) return t;
        }
        return nullptr;
    }
    template <typename T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (Component* c : components_) {
            if (c->destroyPending_ || !c->object_) continue;
            if (!includeInactive && !c->object_->activeInHierarchy()) continue;
            if (auto* t = ComponentAs<T>(c)) out.push_back(t);
        }
    }
    std::size_t ObjectCount() const { return objects_.size(); }

    // SendMessage(objectName, method, text) to the first active object of that name.
    bool SendMessage(const std::string& objectName, const std::string& method, const std::string& text = "");

    // Scenes. The active scene receives new root objects; persistent objects live
    // in their own scene and survive LoadScene.
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return persistent_; }
    // Loads content/scenes/<name>.json now; false when it cannot be read.
    bool LoadScene(const std::string& name);
    // Loads over the coming frames; see SceneLoad.
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);

    // Suspended (the app is in the background): a frame only reads input, so
    // the platform's foreground event can arrive. Game time stands still
    // (deltaTime 0), and physics, updates, routines, scene loads, HTTP answers
    // (kept until resumed) and drawing wait. Frames are still counted. A frame
    // whose input suspends the engine stops after its input phase.
    void SetSuspended(bool on) { suspended_ = on; }
    bool suspended() const { return suspended_; }

    // Quit request (window closed, --frames reached, a script's end).
    void RequestQuit(int exitCode = 0);
    bool quitRequested() const { return quit_; }
    int exitCode() const { return exitCode_; }

    // Routines, driven by the frame loop (components start them).
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(Component* owner);

    // Internal: called by SceneObject/Component.
    void RegisterComponent(Component* c);
    void RunCreate(SceneObject* root);
    void SetObjectScene(SceneObject* o, Scene* scene);

private:
    friend class SceneObject;
    friend class Transform;
    friend void detail::SuspendOn(RoutineSlot*, std::coroutine_handle<>, WaitKind, double, std::function<bool()>);

    struct System {
        int id;
        Phase phase;
        // Shared, so a running system is kept alive by a counter, not a copy of
        // its function (copying a large capture would allocate every frame).
        std::shared_ptr<const SystemFn> fn;
    };

    static bool Live(const Component* c);
    void RunPhase(Phase phase);
    void RunFixedSteps(float dt);
    void RunUpdates();
    void RunLateUpdates();
    void ResumeRoutines(bool endOfFrame);
    void CompactRoutines();
    void StepSceneLoads();
    void ActivateScene(SceneLoad& load);
    void FlushDestroyed();
    void MarkDestroy(SceneObject* o);
    void FreeObject(SceneObject* o);
    SceneObject* BuildNode(const TemplateNode& node, Transform* parent, std::vector<SceneObject*>& created, int depth);
    SceneObject* CloneTree(const SceneObject& src, Transform* parent, std::vector<SceneObject*>& created);
    void DestroyAll();

    static Engine* current_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;  // creation order
    // Per-hook lists (creation order) and the components yet to start.
    std::vector<Component*> updates_, lateUpdates_, fixedSteps_, startPending_;
    std::vector<SceneObject*> pendingObjects_;
    std::vector<Component*> pendingComponents_;
    bool componentsDirty_ = false;

    std::vector<System> systems_;
    int nextSystemId_ = 1;

    std::vector<std::unique_ptr<RoutineSlot>> slots_;
    std::vector<Routine> slotRoutines_;  // parallel to slots_
    std::vector<std::unique_ptr<RoutineSlot>> spareSlots_;  // freed slots, reused by StartRoutine
    unsigned nextRoutineId_ = 1;

    std::vector<std::shared_ptr<SceneLoad>> loads_;

    std::unique_ptr<Scene> active_;
    Scene persistent_{"DontDestroyOnLoad"};
    std::vector<std::unique_ptr<Scene>> retired_;

    double fixedAccumulator_ = 0.0;
    bool quit_ = false;
    bool suspended_ = false;
    int exitCode_ = 0;
    bool tearingDown_ = false;
};

// Shorthands for the current engine.
SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);
SceneObject* Instantiate(const std::string& templateName, Transform* parent = nullptr);
void Destroy(SceneObject* object);
void Destroy(Component* component);
SceneObject* FindObject(const std::string& name);
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current() ? Engine::Current()->FindObjectOfType<T>(includeInactive) : nullptr;
}
bool SendMessage(const std::string& objectName, const std::string& method, const std::string& text = "");

}  // namespace rt
