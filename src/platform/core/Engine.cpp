/*
 * Runs the game frame by frame and owns what lives in it: objects, scenes, systems and routines.
 * Step goes through a fixed order of phases. Instantiate and scene loading build object trees,
 * then hand each root to RunCreate, which sends the first hooks. Destroy only marks and queues;
 * FlushDestroyed frees later, so the raw pointers in the per-frame lists stay valid while hooks
 * run. Hooks, systems and routines may add to these lists at any moment, so the loops take a count
 * or swap the list out before calling them.
 */
#include "platform/core/Engine.h"

#include "platform/core/Input.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <algorithm>

namespace rt {

Engine* Engine::current_ = nullptr;
double Time::time_ = 0.0;
float Time::deltaTime_ = 0.0f;
long long Time::frame_ = 0;

namespace {
// Bounds the recursion of BuildNode, so a template that refers to itself ends in an error instead
// of exhausting the stack. Child levels and template references both count.
constexpr int kMaxTemplateDepth = 16;
}

// Component::isActiveAndEnabled, inlined for the per-frame passes.
inline bool Engine::Live(const Component* c) {
    return c->enabled_ && !c->destroyPending_ && c->object_ && c->object_->activeInHierarchy_;
}

Engine::Engine() : active_(std::make_unique<Scene>("Untitled")) {
    if (current_) LogWarn("a second engine was created; the newest one is current");
    current_ = this;
    // Time and input are static and outlive an engine, so each new one starts again from time 0
    // and frame 0.
    Time::time_ = 0.0;
    Time::deltaTime_ = 0.0f;
    Time::frame_ = 0;
    Input::Reset();
    Layers::Load();
}

Engine::~Engine() {
    // Runs while current_ is still set, because the hooks called during teardown reach the engine
    // through Engine::Current().
    DestroyAll();
    // An older engine that goes away must not clear the pointer of a newer one.
    if (current_ == this) current_ = nullptr;
    Input::Reset();
}

// ---- frame loop ---------------------------------------------------------

void Engine::Step(float dt) {
    // The negated comparison also catches NaN, which would otherwise get into the game time and
    // stay there.
    if (!(dt >= 0.0f)) dt = 0.0f;
    // The cap also bounds how many fixed steps one frame can run after a long stall.
    dt = std::min(dt, Time::kMaxDeltaTime);
    ++Time::frame_;
    // Suspended, a frame only reads input with game time standing still; a
    // frame whose input suspends the engine stops after it too.
    const bool wasSuspended = suspended_;
    Time::deltaTime_ = wasSuspended ? 0.0f : dt;
    if (!wasSuspended) Time::time_ += dt;

    RunPhase(Phase::Input);
    if (Input::QuitRequested()) RequestQuit(0);
    if (wasSuspended || suspended_) {
        Input::BeginFrame();
        return;
    }
    // Later stages rely on this order: physics and updates come before animation, late updates see
    // the animated poses, and destroyed objects are freed only after rendering and the
    // end-of-frame routines, so pointers to them hold for the rest of the frame.
    RunFixedSteps(dt);
    RunUpdates();
    RunPhase(Phase::Update);
    StepSceneLoads();
    ResumeRoutines(false);
    RunPhase(Phase::Animation);
    RunLateUpdates();
    RunPhase(Phase::LateUpdate);
    RunPhase(Phase::Http);
    RunPhase(Phase::Render);
    ResumeRoutines(true);
    RunPhase(Phase::EndOfFrame);
    FlushDestroyed();
    Input::BeginFrame();
}

void Engine::Run(int frames, float dt) {
    // The flag is tested between frames, so the frame that asks to quit still runs to its end.
    for (int i = 0; i < frames && !quit_; ++i) Step(dt);
}

int Engine::AddSystem(Phase phase, SystemFn fn) {
    int id = nextSystemId_++;
    // An empty function is stored as a null entry, which RunPhase skips; the caller still gets an
    // id.
    systems_.push_back({id, phase, fn ? std::make_shared<const SystemFn>(std::move(fn)) : nullptr});
    return id;
}

void Engine::RemoveSystem(int id) {
    for (auto& s : systems_) {
        // The entry is emptied, not erased, so the indices of a RunPhase in progress stay right.
        if (s.id == id) s.fn.reset();
    }
}

void Engine::RunPhase(Phase phase) {
    // Systems added by a running system lie beyond this count and wait for the phase's next run.
    const std::size_t n = systems_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (systems_[i].phase != phase || !systems_[i].fn) continue;
        std::shared_ptr<const SystemFn> fn = systems_[i].fn;  // the system may add or remove systems while it runs
        (*fn)();
    }
}

void Engine::RunFixedSteps(float dt) {
    constexpr double kStep = 0.02;
    // A microsecond of slack: frames given as 0.02f (a hair under 0.02) must
    // still make one step each, however their rounding errors add up.
    constexpr double kSlack = 1e-6;
    // The remainder carries over to the next frame. From zero, a dt of 0.05 makes 2 steps and
    // leaves 0.01; the next 0.05 brings it to 0.06 and makes 3 steps.
    fixedAccumulator_ += dt;
    while (fixedAccumulator_ + kSlack >= kStep) {
        fixedAccumulator_ -= kStep;
        const std::size_t n = fixedSteps_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = fixedSteps_[i];
            // OnStart is sent in RunUpdates, later in the frame, so a component's first fixed step
            // comes in a frame after its start.
            if (c->started_ && Live(c)) c->OnFixedStep();
        }
        RunPhase(Phase::FixedStep);
    }
}

void Engine::RunUpdates() {
    // Components added while this runs start on the next frame.
    const std::size_t pending = startPending_.size();
    bool startedAny = false;
    for (std::size_t i = 0; i < pending; ++i) {
        Component* c = startPending_[i];
        // A component that is inactive now stays in the list and gets its OnStart in the first
        // later frame that finds it live.
        if (!c->started_ && c->created_ && Live(c)) {
            c->started_ = true;
            startedAny = true;
            c->OnStart();
        }
    }
    // Erased in one go after the loop, so the indices hold while OnStart hooks append new
    // components.
    if (startedAny) std::erase_if(startPending_, [](Component* c) { return c->started_; });
    // Counted after the starts, so this range can include components made by an OnStart; their
    // started_ is still false and they are passed over until the next frame.
    const std::size_t n = updates_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updates_[i];
        if (c->started_ && Live(c)) c->OnUpdate();
    }
}

void Engine::RunLateUpdates() {
    const std::size_t n = lateUpdates_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = lateUpdates_[i];
        if (c->started_ && Live(c)) c->OnLateUpdate();
    }
}

// ---- objects --------------------------------------------------------------

void Engine::RegisterComponent(Component* c) {
    // Hooks are read only here, so they must be set before a component is registered; a later
    // SetHooks moves it to no other list. With hooks 5 (1 for update, 4 for fixed step) it joins
    // updates_ and fixedSteps_ but not lateUpdates_.
    components_.push_back(c);
    if (c->hooks_ & kHookUpdate) updates_.push_back(c);
    if (c->hooks_ & kHookLateUpdate) lateUpdates_.push_back(c);
    if (c->hooks_ & kHookFixedStep) fixedSteps_.push_back(c);
    startPending_.push_back(c);
}

void Engine::SetObjectScene(SceneObject* o, Scene* scene) {
    // Only the scene pointers of the subtree change. The root lists of both scenes are left to the
    // caller.
    o->scene_ = scene;
    for (Transform* t : o->transform_.children_) SetObjectScene(&t->object(), scene);
}

SceneObject* Engine::CreateObject(const std::string& name, Transform* parent) {
    auto obj = std::make_unique<SceneObject>(name);
    SceneObject* raw = obj.get();
    // Lets FreeObject find the owning slot without a search; it must match the object's position
    // in objects_ at all times.
    raw->storageIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    // A child takes over its parent's scene and active state. Only an object without a parent
    // enters a scene's root list, which is how searches and scene changes find whole trees.
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
        parent->ContentChanged();
        raw->scene_ = parent->object().scene_;
        raw->activeInHierarchy_ = parent->object().activeInHierarchy_;
    } else {
        raw->scene_ = active_.get();
        active_->roots_.push_back(raw);
    }
    return raw;
}

void Engine::RunCreate(SceneObject* root) {
    // Builders write active flags and poses directly; bring the caches up to date.
    root->RefreshActiveTree();
    std::vector<Transform*> poses{&root->transform_};
    while (!poses.empty()) {
        Transform* t = poses.back();
        poses.pop_back();
        t->worldDirty_ = true;
        ++t->poseVersion_;
        for (Transform* c : t->children_) poses.push_back(c);
    }
    // Depth first, parents before children. Children are pushed in reverse so that the first is
    // popped first: for A with children B and C, and D under B, the order is A, B, D, C.
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it) {
            stack.push_back(&(*it)->object());
        }
    }
    // Two passes, so this function sends no OnEnable until it has sent OnCreate through the whole
    // tree; an OnEnable can use what other components set up in OnCreate.
    for (SceneObject* o : order) {
        // Indexed, with the size read again each turn, because a hook may attach components to
        // this object and grow the vector.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->created_) continue;
            // Set before the hook, so a nested pass cannot send OnCreate twice and a setEnabled
            // inside the hook already takes effect.
            c->created_ = true;
            c->OnCreate();
        }
    }
    for (SceneObject* o : order) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // A hook may have switched the component off and on again, which already sent
            // OnEnable; the flag keeps it from being sent twice.
            if (c->isActiveAndEnabled() && !c->enabledNotified_) {
                c->enabledNotified_ = true;
                c->OnEnable();
            }
        }
    }
}

SceneObject* Engine::BuildNode(const TemplateNode& node, Transform* parent, std::vector<SceneObject*>& created,
                               int depth) {
    // Null from here or from a missing template drops that node with its whole subtree. The loop
    // over children ignores the result, so the siblings are still built.
    if (depth > kMaxTemplateDepth) {
        LogError(Cat("template nesting deeper than ", kMaxTemplateDepth, " at ", node.name, "; stopped"));
        return nullptr;
    }
    SceneObject* o = nullptr;
    if (!node.templateRef.empty()) {
        const Template* t = Templates::Find(node.templateRef);
        if (!t) {
            LogError(Cat("template ", node.templateRef, " not found (used by ", node.name, ")"));
            return nullptr;
        }
        // The referenced template is built first; the name, layer and pose of this node are then
        // laid over its root, and this node's children are added after the template's own.
        o = BuildNode(t->root, parent, created, depth + 1);
        if (!o) return nullptr;
        if (!node.name.empty()) o->setName(node.name);
        // A reference can switch the template's root off but not on: an active node leaves the
        // template's own flag as it was.
        if (!node.active) o->active_ = false;
    } else {
        o = CreateObject(node.name, parent);
        created.push_back(o);
        o->active_ = node.active;
        for (const Json& cj : node.components) {
            std::string error;
            auto c = ComponentRegistry::Create(cj, error);
            // A component that fails to load costs only itself; the object and its other
            // components remain.
            if (!c) {
                LogError(Cat("object ", node.name, ": component left out: ", error));
                continue;
            }
            o->AttachComponent(std::move(c));
        }
    }
    // A negative layer means none was given. Pose parts are also copied only when present, so a
    // reference that sets just a position keeps the template's rotation and scale.
    if (node.layer >= 0) o->setLayer(node.layer);
    if (node.hasPosition) o->transform_.localPosition_ = node.position;
    if (node.hasRotation) o->transform_.localRotation_ = node.rotation;
    if (node.hasScale) o->transform_.localScale_ = node.scale;
    for (const TemplateNode& child : node.children) BuildNode(child, &o->transform_, created, depth + 1);
    return o;
}

SceneObject* Engine::Instantiate(const Template& t, Transform* parent) {
    std::vector<SceneObject*> created;
    SceneObject* root = BuildNode(t.root, parent, created, 0);
    if (!root) return nullptr;
    RunCreate(root);
    return root;
}

SceneObject* Engine::Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                                 Transform* parent) {
    std::vector<SceneObject*> created;
    SceneObject* root = BuildNode(t.root, parent, created, 0);
    if (!root) return nullptr;
    // Set before RunCreate, so the first hooks already see this pose. It replaces the position and
    // rotation from the template; the scale stays.
    root->transform_.setPosition(position);
    root->transform_.setRotation(rotation);
    RunCreate(root);
    return root;
}

SceneObject* Engine::CloneTree(const SceneObject& src, Transform* parent, std::vector<SceneObject*>& created) {
    SceneObject* o = CreateObject(src.name(), parent);
    created.push_back(o);
    o->active_ = src.active_;
    o->layer_ = src.layer_;
    o->transform_.localPosition_ = src.transform_.localPosition_;
    o->transform_.localRotation_ = src.transform_.localRotation_;
    o->transform_.localScale_ = src.transform_.localScale_;
    for (const auto& c : src.components_) {
        // Doomed components, and doomed children further down, are left out, so a copy made late
        // in a frame holds nothing that was already destroyed.
        if (c->destroyPending_) continue;
        auto copy = c->Clone();
        if (!copy) {
            LogWarn(Cat("Instantiate: component ", c->TypeName().empty() ? "(code-only)" : c->TypeName(), " of ",
                        src.name(), " cannot be copied; left out"));
            continue;
        }
        o->AttachComponent(std::move(copy));
    }
    for (Transform* child : src.transform_.children_) {
        if (!child->object().destroyPending_) CloneTree(child->object(), &o->transform_, created);
    }
    return o;
}

SceneObject* Engine::Instantiate(const SceneObject& original, Transform* parent) {
    std::vector<SceneObject*> created;
    SceneObject* root = CloneTree(original, parent, created);
    RunCreate(root);
    return root;
}

void Engine::MarkDestroy(SceneObject* o) {
    // Marking the whole subtree at once stops updates for all its components, and makes a later
    // Destroy of an object inside it return early. Otherwise that object would be queued behind
    // its root and freed twice.
    SceneObject::StructureChanged();
    o->transform_.ContentChanged();
    o->destroyPending_ = true;
    for (auto& c : o->components_) c->destroyPending_ = true;
    for (Transform* t : o->transform_.children_) MarkDestroy(&t->object());
}

void Engine::Destroy(SceneObject* object) {
    if (!object || object->destroyPending_) return;
    // Hooks that notice the object is going run before it goes inactive.
    MarkDestroy(object);
    // Only the top object is queued; FlushDestroyed walks down to the rest.
    pendingObjects_.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    SceneObject::StructureChanged();
    if (component->HasObject()) component->transform().ContentChanged();
    pendingComponents_.push_back(component);
}

void Engine::FreeObject(SceneObject* o) {
    // Children first; then the object leaves its parent (or scene) and storage.
    while (!o->transform_.children_.empty()) FreeObject(&o->transform_.children_.back()->object());
    if (Transform* p = o->transform_.parent_) {
        p->ContentChanged();
        auto& list = p->children_;
        list.erase(std::remove(list.begin(), list.end(), &o->transform_), list.end());
    } else if (Scene* s = o->scene_) {
        auto& roots = s->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), o), roots.end());
    }
    // The last object fills the gap, so removal moves at most one object: freeing slot 2 of 5
    // moves the object in slot 4 to slot 2 and sets its storageIndex_ to 2. The order of objects_
    // therefore means nothing.
    std::size_t i = o->storageIndex_;
    std::size_t last = objects_.size() - 1;
    std::unique_ptr<SceneObject> doomed = std::move(objects_[i]);
    if (i != last) {
        objects_[i] = std::move(objects_[last]);
        objects_[i]->storageIndex_ = i;
    }
    objects_.pop_back();
    // Destroyed only once the storage is consistent again, so a destructor that reaches the engine
    // finds no half-moved slot.
    doomed.reset();
}

void Engine::FlushDestroyed() {
    // Hooks run below may destroy more. The queues are swapped out first, so such additions land
    // in the emptied ones and get a round of their own.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        std::vector<SceneObject*> objs;
        objs.swap(pendingObjects_);
        std::vector<Component*> comps;
        comps.swap(pendingComponents_);

        // Routines are cancelled first, so none resumes once OnDestroy has run. OnDisable is sent
        // only if an OnEnable is still open, and OnDestroy only if OnCreate was sent.
        auto finish = [this](Component* c) {
            StopRoutines(c);
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->OnDisable();
            }
            if (c->created_) c->OnDestroy();
        };
        // The hooks of this round all run before anything in it is freed, so an OnDestroy can
        // still read other doomed objects.
        for (Component* c : comps) finish(c);
        for (SceneObject* root : objs) {
            std::vector<SceneObject*> stack{root};
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                for (std::size_t i = 0; i < o->components_.size(); ++i) finish(o->components_[i].get());
                for (Transform* t : o->transform_.children_) stack.push_back(&t->object());
            }
        }
        // Drop the doomed from the update list before they are freed.
        auto doomed = [](Component* c) { return c->destroyPending_; };
        std::erase_if(components_, doomed);
        std::erase_if(updates_, doomed);
        std::erase_if(lateUpdates_, doomed);
        std::erase_if(fixedSteps_, doomed);
        std::erase_if(startPending_, doomed);
        // Routines of the doomed were cancelled above; free their frames now.
        CompactRoutines();
        for (Component* c : comps) {
            if (!c->object_) continue;
            SceneObject* o = c->object_;
            if (o->destroyPending_) continue;  // goes with its object
            auto& list = o->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        // Objects go last, because the loop above still reads the object of each component.
        for (SceneObject* root : objs) FreeObject(root);
    }
    // A replaced scene must outlive its objects, since FreeObject erases each root from the scene
    // it points to. It is dropped once its root list is empty.
    for (auto it = retired_.begin(); it != retired_.end();) {
        it = (*it)->roots_.empty() ? retired_.erase(it) : it + 1;
    }
}

void Engine::DestroyAll() {
    tearingDown_ = true;
    // Objects made while tearing down (a hook asking for a manager) go too.
    for (int round = 0; round < 8 && !objects_.empty(); ++round) {
        std::vector<SceneObject*> roots;
        for (auto& o : objects_) {
            // Objects already marked are skipped, as they or an ancestor are in the queue and go
            // with the same flush.
            if (!o->transform_.parent_ && !o->destroyPending_) roots.push_back(o.get());
        }
        for (SceneObject* r : roots) Destroy(r);
        FlushDestroyed();
    }
    // Routines are cleared before the objects, so a routine's locals are not left pointing at a
    // freed owner.
    slots_.clear();
    slotRoutines_.clear();
    spareSlots_.clear();
    components_.clear();
    updates_.clear();
    lateUpdates_.clear();
    fixedSteps_.clear();
    startPending_.clear();
    objects_.clear();
    tearingDown_ = false;
}

SceneObject* Engine::FindObject(const std::string& name) const {
    std::string_view first = name;
    std::string_view rest;
    // Splits at the first slash: "hud/bar/icon" gives the root name "hud" and the path "bar/icon".
    // A name without a slash leaves rest empty.
    if (auto slash = name.find('/'); slash != std::string::npos) {
        first = std::string_view(name).substr(0, slash);
        rest = std::string_view(name).substr(slash + 1);
    }
    std::vector<SceneObject*> stack;
    auto search = [&](const Scene& scene) -> SceneObject* {
        for (SceneObject* root : scene.roots()) {
            if (!root->active_ || root->destroyPending_) continue;
            // A path must begin at a root, and several roots may share the name, so a miss goes on
            // to the next one. A plain name can match at any depth.
            if (!rest.empty()) {
                if (root->name() == first) {
                    Transform* t = root->transform_.Find(rest);
                    if (t && t->object().activeInHierarchy()) return &t->object();
                }
                continue;
            }
            // Only active children are entered, so a match has active parents all the way up.
            // Reverse pushing makes the first match in child order win.
            stack.assign(1, root);
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                if (o->name() == name) return o;
                for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it) {
                    SceneObject* c = &(*it)->object();
                    if (c->active_ && !c->destroyPending_) stack.push_back(c);
                }
            }
        }
        return nullptr;
    };
    // When both scenes hold the name, the active scene's object is returned.
    if (SceneObject* o = search(*active_)) return o;
    return search(persistent_);
}

bool Engine::SendMessage(const std::string& objectName, const std::string& method, const std::string& text) {
    SceneObject* o = FindObject(objectName);
    if (!o) {
        LogWarn(Cat("SendMessage ", method, ": no active object named ", objectName));
        return false;
    }
    if (!o->SendMessage(method, text)) {
        LogWarn(Cat("SendMessage: ", objectName, " has no receiver for ", method));
        return false;
    }
    return true;
}

void Engine::RequestQuit(int exitCode) {
    // The first request decides the exit code; later ones change nothing.
    if (!quit_) exitCode_ = exitCode;
    quit_ = true;
}

// ---- scenes ----------------------------------------------------------------

bool Engine::LoadScene(const std::string& name) {
    // Goes through the same stages as an asynchronous load, but inside this call. After success
    // the new objects exist at once, while those of the old scene are freed at the next flush.
    // Other queued loads move on as well.
    auto load = std::make_shared<SceneLoad>();
    load->name_ = name;
    while (!load->done_ && !load->failed_) {
        load->allowSceneActivation = true;
        loads_.push_back(load);
        StepSceneLoads();
    }
    return !load->failed_;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
    // Nothing is read yet: the first stage runs at the next StepSceneLoads. The caller follows
    // progress through the shared object and can hold activation back with it.
    auto load = std::make_shared<SceneLoad>();
    load->name_ = name;
    loads_.push_back(load);
    return load;
}

void Engine::StepSceneLoads() {
    std::vector<std::shared_ptr<SceneLoad>> loads;
    // Swapped out because activation runs hooks, and a hook may start another load; that one joins
    // loads_ without disturbing this loop.
    loads.swap(loads_);
    for (auto& load : loads) {
        SceneLoad& l = *load;
        // One stage per visit spreads the work over frames: read, parse, then one object at a
        // time, then activate. A scene with 3 objects takes 1 + 1 + 3 + 1 = 6 visits.
        switch (l.stage_) {
            case 0: {
                std::string path = Paths::Join(Paths::Content(), "scenes/" + l.name_ + ".json");
                if (!ReadTextFile(path, l.text_)) {
                    LogError(Cat("scene ", l.name_, " cannot be read from ", path));
                    l.failed_ = true;
                    continue;
                }
                l.stage_ = 1;
                l.progress_ = 0.1f;
                break;
            }
            case 1: {
                std::string error;
                auto json = ParseJsonObject(l.text_, &error);
                if (!json) {
                    LogError(Cat("scene ", l.name_, " is not valid: ", error));
                    l.failed_ = true;
                    continue;
                }
                l.json_ = std::move(*json);
                l.text_.clear();
                if (l.json_.contains("objects") && !l.json_["objects"].is_array()) {
                    LogError(Cat("scene ", l.name_, ": \"objects\" must be an array"));
                    l.failed_ = true;
                    continue;
                }
                l.stage_ = 2;
                l.progress_ = 0.3f;
                break;
            }
            case 2: {
                const Json empty = Json::array();
                // A scene without "objects" is valid: it passes straight to the next stage and
                // activates empty.
                const Json& objs = l.json_.contains("objects") ? l.json_["objects"] : empty;
                if (l.nextNode_ < objs.size()) {
                    TemplateNode node;
                    std::string error;
                    if (ParseTemplateNode(objs[l.nextNode_], node, error)) {
                        l.nodes_.push_back(std::move(node));
                    } else {
                        // A bad entry is logged and left out; the scene still loads with the
                        // others.
                        LogError(Cat("scene ", l.name_, " object ", l.nextNode_, ": ", error));
                    }
                    ++l.nextNode_;
                    // Moves from 0.3 to 0.9 over the objects: after 1 of 4 it is 0.3 + 0.6 * 0.25
                    // = 0.45.
                    l.progress_ = 0.3f + 0.6f * static_cast<float>(l.nextNode_) / static_cast<float>(objs.size());
                }
                if (l.nextNode_ >= objs.size()) {
                    l.progress_ = 0.9f;
                    l.stage_ = 3;
                }
                break;
            }
            case 3:
                // Until activation is allowed, the load stays queued here with its progress at
                // 0.9.
                if (l.allowSceneActivation) {
                    ActivateScene(l);
                    l.progress_ = 1.0f;
                    l.done_ = true;
                    l.stage_ = 4;
                }
                break;
            default: break;
        }
        if (!l.done_ && !l.failed_) loads_.push_back(load);
    }
}

void Engine::ActivateScene(SceneLoad& load) {
    // Everything of the old scene goes at the end of this frame, except what
    // was marked to survive (those live in the persistent scene).
    for (SceneObject* root : std::vector<SceneObject*>(active_->roots_)) Destroy(root);
    // Kept because the doomed roots still point to this scene until they are freed.
    retired_.push_back(std::move(active_));
    active_ = std::make_unique<Scene>(load.name_);
    for (const TemplateNode& node : load.nodes_) {
        std::vector<SceneObject*> created;
        // Roots are built and get their hooks one by one in file order, so an OnCreate cannot find
        // objects that come later in the file.
        SceneObject* root = BuildNode(node, nullptr, created, 0);
        if (root) RunCreate(root);
    }
    load.nodes_.clear();
    load.json_ = Json();
}

// ---- routines ------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    if (!routine || !owner) return {};
    // An inactive owner is refused here, but one that goes inactive later keeps its routines:
    // ResumeRoutines does not look at the owner's state.
    if (!owner->isActiveAndEnabled()) {
        LogWarn(Cat("StartRoutine: ", owner->HasObject() ? owner->object().name() : std::string("?"),
                    " is inactive; routine not started"));
        return {};
    }
    std::unique_ptr<RoutineSlot> slot;
    if (spareSlots_.empty()) {
        slot = std::make_unique<RoutineSlot>();
    } else {
        slot = std::move(spareSlots_.back());
        spareSlots_.pop_back();
    }
    slot->owner = owner;
    slot->id = nextRoutineId_++;
    RoutineSlot* raw = slot.get();
    auto h = routine.Handle();
    // Must be set before the first resume, since the slot is where ResumeRoutines finds what the
    // routine waits for.
    h.promise().slot = raw;
    // slots_ and slotRoutines_ run in parallel: the same index in both is the same routine, so
    // they must grow and shrink together.
    slots_.push_back(std::move(slot));
    slotRoutines_.push_back(std::move(routine));
    // The body runs at once up to its first wait, before this function returns. It may start
    // further routines and grow slots_; raw stays valid because each slot is its own allocation.
    h.resume();
    return RoutineHandle{raw->id};
}

void Engine::StopRoutine(RoutineHandle handle) {
    for (auto& s : slots_) {
        // Only marks the slot, so a routine may stop itself while it runs; CompactRoutines frees
        // it later.
        if (s->id == handle.id) s->cancelled = true;
    }
}

void Engine::StopRoutines(Component* owner) {
    for (auto& s : slots_) {
        if (s->owner == owner) s->cancelled = true;
    }
}

void Engine::ResumeRoutines(bool endOfFrame) {
    const long long frame = Time::frame_;
    // Routines started by those resumed here lie beyond this count and wait for a later pass.
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineSlot* s = slots_[i].get();
        if (s->done || s->cancelled || !s->leaf) continue;
        bool ready = false;
        // Most waits need a frame later than waitFrame, so one begun in this frame's updates is
        // not over in the same frame. An end-of-frame wait may end in the frame it began.
        switch (s->wait) {
            case WaitKind::NextFrame: ready = !endOfFrame && frame > s->waitFrame; break;
            // The tiny margin absorbs rounding in the summed time, which could otherwise put a
            // wait that is due now off by a frame.
            case WaitKind::Seconds: ready = !endOfFrame && frame > s->waitFrame && Time::time_ + 1e-9 >= s->resumeAt; break;
            case WaitKind::EndOfFrame: ready = endOfFrame && frame >= s->waitFrame; break;
            case WaitKind::Until: ready = !endOfFrame && frame > s->waitFrame && (!s->until || s->until()); break;
            case WaitKind::None: break;
        }
        if (!ready) continue;
        // The slot is cleared before resuming, because the routine may record its next wait there
        // as it runs; clearing afterwards would wipe that wait and the routine would never go on.
        std::coroutine_handle<> leaf = s->leaf;
        s->leaf = {};
        s->wait = WaitKind::None;
        s->until = nullptr;
        leaf.resume();
    }
    CompactRoutines();
}

void Engine::CompactRoutines() {
    // Finished and cancelled routines are freed here, never while they run:
    // this is only called from the frame loop, outside every routine body.
    for (std::size_t i = 0; i < slots_.size();) {
        if (slots_[i]->done || slots_[i]->cancelled) {
            // The same index leaves both vectors, and i stays put because the next entry has moved
            // into its place.
            slotRoutines_.erase(slotRoutines_.begin() + static_cast<std::ptrdiff_t>(i));
            *slots_[i] = RoutineSlot{};
            // Kept for the next StartRoutine to save an allocation. Reuse brings a new id, so an
            // old handle cannot stop the new routine.
            spareSlots_.push_back(std::move(slots_[i]));
            slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// ---- shorthands ------------------------------------------------------------

SceneObject* CreateObject(const std::string& name, Transform* parent) {
    // These free functions forward to the current engine. Without one they return null or false,
    // or do nothing, so callers need no check of their own before calling.
    return Engine::Current() ? Engine::Current()->CreateObject(name, parent) : nullptr;
}

SceneObject* Instantiate(const std::string& templateName, Transform* parent) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    const Template* t = Templates::Find(templateName);
    if (!t) {
        LogError(Cat("template ", templateName, " not found"));
        return nullptr;
    }
    return e->Instantiate(*t, parent);
}

void Destroy(SceneObject* object) {
    if (Engine* e = Engine::Current()) e->Destroy(object);
}

void Destroy(Component* component) {
    if (Engine* e = Engine::Current()) e->Destroy(component);
}

SceneObject* FindObject(const std::string& name) {
    return Engine::Current() ? Engine::Current()->FindObject(name) : nullptr;
}

bool SendMessage(const std::string& objectName, const std::string& method, const std::string& text) {
    return Engine::Current() ? Engine::Current()->SendMessage(objectName, method, text) : false;
}

}  // namespace rt
