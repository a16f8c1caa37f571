/*
 * Steps keyframe animation once per frame. A process-wide list of animators, started afresh for a
 * new engine, is walked in the animation phase; Advance moves an animator's clock, sends the
 * events that step crossed, then writes the pose. Starting a state only sets fields and marks the
 * pose dirty, so transforms change in the next Advance. Bindings and controller channels are
 * matched by index, so both lists must have the same length before a pose is read or written.
 * Events go out before the pose, so a state started by a handler is the one posed in that step.
 */
#include "platform/anim/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// The animation phase of the current engine. The system function holds the
// only owner of `token`; when an engine goes away with its systems the weak
// pointer expires, so the next engine gets a system of its own even if it
// happens to live at the same address.
struct AnimSystem {
    struct Token {};
    std::weak_ptr<Token> alive;
    Engine* engine = nullptr;
    std::vector<Ref<Animator>> animators;
};

AnimSystem& Sys() {
    static AnimSystem s;
    return s;
}

void RunAnimators() {
    auto& s = Sys();
    const float dt = Time::deltaTime();
    // Animators enabled by an event handler join next frame.
    const std::size_t n = s.animators.size();
    // The second bound covers a handler that creates an animator under a new engine: EnsureSystem
    // then clears the list in mid-walk. Indexing, unlike iterators, also survives the growth
    // caused by push_back.
    for (std::size_t i = 0; i < n && i < s.animators.size(); ++i) {
        Animator* a = s.animators[i].Get();
        if (a && a->isActiveAndEnabled()) a->Advance(dt);
    }
    // Dead references are dropped only after the walk, so no index shifts under the loop.
    std::erase_if(s.animators, [](const Ref<Animator>& r) { return !r; });
}

// Registers the phase callback once per engine. The token captured by the callback keeps `alive`
// from expiring, so a different engine address or an expired token both lead to a fresh list and a
// new registration. Without a current engine nothing is registered.
void EnsureSystem() {
    Engine* e = Engine::Current();
    if (!e) return;
    auto& s = Sys();
    if (s.engine == e && !s.alive.expired()) return;
    s.animators.clear();
    auto token = std::make_shared<AnimSystem::Token>();
    s.alive = token;
    s.engine = e;
    e->AddSystem(Phase::Animation, [token] { RunAnimators(); });
}

}  // namespace

// Playback fields are left at their defaults, so a copy made in mid-clip has no current state
// until something starts one. The controller is shared, not duplicated.
Animator::Animator(const Animator& other)
    : CloneableComponent<Animator>(other),
      controller_(other.controller_),
      bindings_(other.bindings_),
      hasRest_(other.hasRest_),
      speed_(other.speed_) {
    // The copy binds to its own children in OnCreate; it keeps the original's rest pose.
    for (Binding& b : bindings_) {
        b.target.Reset();
        b.missingLogged = false;
        b.judgedContent = 0;
    }
}

bool Animator::Load(const Json& props, std::string& error) {
    std::string controllerName;
    if (props.contains("controller")) {
        // The comma expression assigns the message first and then returns false; the other error
        // returns here work the same way.
        if (!props["controller"].is_string()) return error = "controller must be a controller name", false;
        controllerName = props["controller"].get<std::string>();
    }
    const bool inlineStates = props.contains("states");
    if (controllerName.empty() && !inlineStates) return error = "needs \"controller\" or \"states\"", false;

    // The shared file controller is used only when the props change nothing in it. A defaultState
    // alone already takes the inline path, because writing it into the shared controller would
    // change every animator using that file.
    if (!inlineStates && !props.contains("defaultState")) {
        controller_ = LoadAnimController(controllerName, error);
        if (!controller_) return false;
    } else {
        // Inline states (or an overridden default) make this animator's own controller.
        controller_ = LoadInlineController(props, controllerName, error);
        if (!controller_) return false;
    }
    if (props.contains("speed")) {
        if (!props["speed"].is_number()) return error = "speed must be a number", false;
        // setSpeed turns negative values into 0, which freezes the clock but still lets a newly
        // started state be posed once.
        setSpeed(props["speed"].get<float>());
    }
    // Old bindings follow the previous controller's channel order, so they are dropped and the
    // next Bind captures a new rest pose.
    bindings_.clear();
    hasRest_ = false;
    return true;
}

void Animator::SetController(std::shared_ptr<const AnimController> controller) {
    controller_ = std::move(controller);
    bindings_.clear();
    hasRest_ = false;
    current_ = -1;
    if (HasObject()) {
        Bind();
        // A default state that is not found gives a negative index, which Advance and the state
        // queries treat as nothing playing.
        if (isActiveAndEnabled() && controller_) StartState(controller_->FindState(controller_->defaultState), 0.0f);
    }
}

// Looks up each channel's target and, the first time, records its rest pose. A copy arrives with
// hasRest_ set and the same number of bindings, so it finds its own children but keeps the
// original's rest values, even if its children have already been moved.
void Animator::Bind() {
    if (!controller_ || !HasObject()) return;
    // Must be decided before the resize below, which makes the two sizes equal.
    const bool captureRest = !hasRest_ || bindings_.size() != controller_->channels.size();
    bindings_.resize(controller_->channels.size());
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const AnimChannel& ch = controller_->channels[i];
        Binding& b = bindings_[i];
        Transform* t = ch.path.empty() ? &transform() : transform().Find(ch.path);
        b.target = t ? &t->object() : nullptr;
        // A missing child leaves an empty target that the pose code skips, so the other channels
        // still animate. The flag limits the error to one per binding, however often Bind runs.
        if (!t) {
            if (!b.missingLogged) {
                LogError(Cat("Animator on ", object().name(), ": no child \"", ch.path, "\" to animate"));
                b.missingLogged = true;
            }
            continue;
        }
        if (captureRest) {
            switch (ch.kind) {
                case ChannelKind::Position: b.restVec = t->localPosition(); break;
                case ChannelKind::Rotation:
                    b.restRot = t->localRotation();
                    b.restRotNormalized = glm::normalize(b.restRot);
                    break;
                case ChannelKind::Scale: b.restVec = t->localScale(); break;
                case ChannelKind::Active: b.restActive = t->object().activeSelf(); break;
            }
        }
    }
    hasRest_ = true;
}

void Animator::OnCreate() {
    Bind();
    // Listed for life: pooled copies switch on and off often, and staying in
    // the list keeps that free of list work (the phase skips inactive ones).
    EnsureSystem();
    // Has to follow EnsureSystem, which may clear the list and would lose this entry.
    Sys().animators.push_back(Ref<Animator>(this));
}

void Animator::OnEnable() {
    if (!controller_) return;
    // A pooled copy coming back starts over from its default state.
    StartState(controller_->FindState(controller_->defaultState), 0.0f);
    fadeLength_ = 0.0f;
}

std::size_t Animator::ActiveCount() {
    std::size_t n = 0;
    for (const Ref<Animator>& r : Sys().animators) n += (r && r->isActiveAndEnabled()) ? 1 : 0;
    return n;
}

// Every state start passes through here. The new generation tells a running FireEvents that its
// state is over, and the dirty flag gets the first pose written even if the clock stands still.
void Animator::StartState(int index, float time) {
    current_ = index;
    time_ = time;
    startPending_ = true;
    dirty_ = true;
    ++generation_;
}

bool Animator::Play(const std::string& state, float normalizedTime) {
    int index = controller_ ? controller_->FindState(state) : -1;
    if (index < 0) {
        LogError(Cat("Animator on ", HasObject() ? object().name() : std::string("?"), ": no state \"", state, "\""));
        return false;
    }
    const AnimState& s = controller_->states[static_cast<std::size_t>(index)];
    // normalizedTime counts clip lengths: 0.5 in a 2 s clip starts at 1 s. Negative values start
    // at 0, and values above 1 are kept, landing in a later lap of a loop or on the last pose
    // otherwise.
    StartState(index, std::max(0.0f, normalizedTime) * s.length);
    fadeLength_ = 0.0f;
    fadeTime_ = 0.0f;
    return true;
}

bool Animator::CrossFade(const std::string& state, float fraction) {
    int index = controller_ ? controller_->FindState(state) : -1;
    if (index < 0) {
        LogError(Cat("Animator on ", HasObject() ? object().name() : std::string("?"), ": no state \"", state, "\""));
        return false;
    }
    const AnimState& s = controller_->states[static_cast<std::size_t>(index)];
    // The snapshot reads the live transforms, not the old state's tracks, so a fade begun during
    // another fade continues from the half-blended pose without a jump.
    SnapshotPose();
    StartState(index, 0.0f);
    // The fraction refers to the new state's length: 0.25 of a 2 s clip fades over 0.5 clip
    // seconds, which at speed 2 pass in 0.25 s. A fraction of 0 or less gives no fade.
    fadeLength_ = std::max(0.0f, fraction) * s.length;
    fadeTime_ = 0.0f;
    return true;
}

void Animator::SnapshotPose() {
    if (!controller_ || bindings_.size() != controller_->channels.size()) return;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        Binding& b = bindings_[i];
        SceneObject* o = b.target.Get();
        if (!o) continue;
        switch (controller_->channels[i].kind) {
            case ChannelKind::Position: b.fromVec = o->transform().localPosition(); break;
            case ChannelKind::Rotation: b.fromRot = o->transform().localRotation(); break;
            case ChannelKind::Scale: b.fromVec = o->transform().localScale(); break;
            // Active is not captured because on and off cannot be blended; it takes the new
            // state's value at once.
            case ChannelKind::Active: break;
        }
    }
}

bool Animator::HasState(const std::string& state) const { return controller_ && controller_->FindState(state) >= 0; }

const std::string& Animator::CurrentState() const {
    static const std::string kNone;
    if (!controller_ || current_ < 0) return kNone;
    return controller_->states[static_cast<std::size_t>(current_)].name;
}

float Animator::NormalizedTime() const {
    if (!controller_ || current_ < 0) return 0.0f;
    return time_ / controller_->states[static_cast<std::size_t>(current_)].length;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
    AnimatorStateInfo info;
    if (!controller_ || current_ < 0) return info;
    const AnimState& s = controller_->states[static_cast<std::size_t>(current_)];
    info.name = s.name;
    info.length = s.length;
    info.loop = s.loop;
    info.normalizedTime = time_ / s.length;
    return info;
}

// Sends the events between `from` and `to`. The start is normally excluded because the previous
// step already included it as its end; only the first step of a state includes it, so that an
// event at 0 s is not lost.
void Animator::FireEvents(float from, float to, bool inclusiveFrom) {
    const AnimState& s = controller_->states[static_cast<std::size_t>(current_)];
    if (s.events.empty()) return;
    const unsigned generation = generation_;
    auto send = [&](const AnimEvent& e) {
        object().SendMessage(e.name, e.text);
        // A handler may start another state or switch this animator off:
        // the rest of this state's events are then not due.
        return generation == generation_ && isActiveAndEnabled();
    };
    auto due = [&](float t) { return (inclusiveFrom ? t >= from : t > from) && t <= to; };
    if (!s.loop) {
        // The clock runs on after a clip has ended, so later steps leave here. Starting exactly at
        // the end still sends an event marked there, through inclusiveFrom.
        if (from > s.length || (from == s.length && !inclusiveFrom)) return;
        for (const AnimEvent& e : s.events) {
            if (due(e.time) && !send(e)) return;
        }
        return;
    }
    // Looping: each lap sends its events again. A huge step is cut to a few laps.
    constexpr int kMaxLaps = 8;
    // Event times are shifted by whole laps to match the running clock. With length 1, a step from
    // 0.9 to 1.1 covers laps 0 and 1; an event at 0.05 is not due at 0.05 but is due at 1.05.
    int firstLap = static_cast<int>(std::floor(from / s.length));
    int lastLap = std::min(static_cast<int>(std::floor(to / s.length)), firstLap + kMaxLaps);
    for (int lap = firstLap; lap <= lastLap; ++lap) {
        const float base = static_cast<float>(lap) * s.length;
        for (const AnimEvent& e : s.events) {
            if (due(base + e.time) && !send(e)) return;
        }
    }
}

void Animator::Advance(float dt) {
    if (!controller_ || current_ < 0 || !HasObject()) return;
    const float step = dt * speed_;
    // A zero step leaves startPending_ set, so with speed 0 the events at the start time wait
    // until the clock moves.
    if (step > 0.0f) {
        const float from = time_;
        time_ += step;
        if (fadeLength_ > 0.0f) fadeTime_ += step;
        // The flag is read and cleared before the events go out, because a handler that starts a
        // state sets it again for that state's own first step.
        const bool inclusive = startPending_;
        startPending_ = false;
        FireEvents(from, time_, inclusive);
        dirty_ = true;
    }
    // current_ is tested again because a handler may have replaced the controller with one whose
    // default state is not found.
    if (dirty_ && current_ >= 0) {
        ApplyPose();
        dirty_ = false;
    }
}

namespace {

// Writes only a value that differs: a bone at rest, or on a flat stretch of
// its track, keeps its world pose cached (and its pose version) for whatever
// reads it.
void SetIfChanged(Transform& tr, const glm::vec3& (Transform::*get)() const, void (Transform::*set)(const glm::vec3&),
                  const glm::vec3& v) {
    if ((tr.*get)() != v) (tr.*set)(v);
}

// One component of another kind anywhere below makes the answer false; an object with no
// components and no children counts as picture only.
bool HoldsOnlyPicture(const SceneObject& o) {
    for (const auto& c : o.components()) {
        if (!c->PictureOnly()) return false;
    }
    for (const Transform* child : o.transform().children()) {
        if (!HoldsOnlyPicture(child->object())) return false;
    }
    return true;
}

}  // namespace

bool Animator::SkipPicturePose(Binding& b, SceneObject& target) {
    if (&target == &object()) return false;
    const std::uint64_t content = target.transform().contentVersion();
    // Walking the subtree for each pose would be costly, so the verdict is kept until the content
    // version changes.
    if (content != b.judgedContent) {
        b.judgedContent = content;
        b.pictureOnly = HoldsOnlyPicture(target);
    }
    return b.pictureOnly;
}

void Animator::ApplyPose() {
    if (bindings_.size() != controller_->channels.size()) Bind();
    const AnimState& s = controller_->states[static_cast<std::size_t>(current_)];
    // The clock itself is never wrapped: in a 1 s clip, 2.5 s samples a loop at 0.5 and a clip
    // that does not loop at 1.
    const float t = s.loop ? std::fmod(time_, s.length) : std::min(time_, s.length);
    const bool fading = IsInTransition();
    // IsInTransition guarantees a positive fade length and a weight below 1; once the fade is over
    // the target value is written unblended.
    const float w = fading ? fadeTime_ / fadeLength_ : 1.0f;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        Binding& b = bindings_[i];
        SceneObject* o = b.target.Get();
        if (!o) continue;
        // -1 means this state does not animate the channel. It then returns to its rest value, so
        // changes made by an earlier state do not linger.
        const int track = s.trackOfChannel[i];
        Transform& tr = o->transform();
        const ChannelKind kind = controller_->channels[i].kind;
        if (!picturePosesShown_ && kind != ChannelKind::Active && SkipPicturePose(b, *o)) continue;
        switch (kind) {
            case ChannelKind::Position: {
                glm::vec3 v = track >= 0 ? s.tracks[static_cast<std::size_t>(track)].Sample(t) : b.restVec;
                SetIfChanged(tr, &Transform::localPosition, &Transform::setLocalPosition,
                             fading ? b.fromVec + (v - b.fromVec) * w : v);
                break;
            }
            case ChannelKind::Scale: {
                glm::vec3 v = track >= 0 ? s.tracks[static_cast<std::size_t>(track)].Sample(t) : b.restVec;
                SetIfChanged(tr, &Transform::localScale, &Transform::setLocalScale,
                             fading ? b.fromVec + (v - b.fromVec) * w : v);
                break;
            }
            case ChannelKind::Rotation: {
                // Keys and the rest pose were converted once; only a blend
                // between two keys converts here.
                glm::quat q = b.restRot;
                const glm::quat* kept = &b.restRotNormalized;
                glm::quat blended;
                if (track >= 0) {
                    const AnimTrack& tk = s.tracks[static_cast<std::size_t>(track)];
                    int key = -1;
                    const glm::vec3 euler = tk.Sample(t, key);
                    // Tracks built by hand have no converted keys, so the size check sends them to
                    // the conversion below.
                    if (key >= 0 && tk.keyRotation.size() == tk.keys.size()) {
                        q = tk.keyRotation[static_cast<std::size_t>(key)];
                        kept = &tk.keyRotationNormalized[static_cast<std::size_t>(key)];
                    } else {
                        q = EulerToQuat(euler);
                        blended = glm::normalize(q);
                        kept = &blended;
                    }
                }
                if (fading) {
                    q = glm::slerp(b.fromRot, q, w);
                    blended = glm::normalize(q);
                    kept = &blended;
                }
                // The transform keeps the rotation normalised: compare what it would keep.
                if (*kept != tr.localRotation()) tr.setLocalRotation(q);
                break;
            }
            case ChannelKind::Active: {
                bool on = track >= 0 ? s.tracks[static_cast<std::size_t>(track)].Sample(t).x > 0.5f : b.restActive;
                // The animator's own object is left alone: switching it off would stop the phase
                // from stepping this animator, and no track could switch it on again.
                if (o != &object() && o->activeSelf() != on) o->SetActive(on);
                break;
            }
        }
    }
}

void RegisterAnimComponents() { ComponentRegistry::Register<Animator>(Animator::kTypeName); }

void PreloadAnimators(const TemplateNode& node) {
    for (const Json& props : node.components) {
        if (!props.is_object() || !props.contains("type") || props["type"] != Animator::kTypeName) continue;
        // The scratch animator is discarded; what remains is the parsed controller in the cache.
        Animator scratch;
        std::string error;
        scratch.Load(props, error);
    }
    for (const TemplateNode& child : node.children) PreloadAnimators(child);
}

}  // namespace rt
