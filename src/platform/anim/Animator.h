#pragma once
// Animator: plays one state (clip) at a time on the object's children, fades
// between states, and sends each marked frame's event name as a message to
// its own object. Template form: docs/animation-components.md.
//
// Runs in the frame's animation phase (after routines, before late updates).

#include "platform/anim/AnimClip.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

namespace rt {

class SceneObject;

struct AnimatorStateInfo {
    std::string name;       // empty when nothing plays
    float length = 0.0f;    // clip seconds
    bool loop = false;
    float normalizedTime = 0.0f;  // elapsed / length; grows past 1
};

class Animator final : public CloneableComponent<Animator> {
public:
    static constexpr const char* kTypeName = "Animator";

    Animator() = default;
    Animator(const Animator& other);

    std::string TypeName() const override { return kTypeName; }
    bool Load(const Json& props, std::string& error) override;

    // Code-made animators take their data here (before or after being added).
    void SetController(std::shared_ptr<const AnimController> controller);
    const AnimController* controller() const { return controller_.get(); }

    // Starts `state` at once (normalizedTime in clip lengths). Unknown: logged, nothing changes.
    bool Play(const std::string& state, float normalizedTime = 0.0f);
    // Starts `state`, blending from the current pose over fraction × its length.
    bool CrossFade(const std::string& state, float fraction);

    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s > 0.0f ? s : 0.0f; }

    bool HasState(const std::string& state) const;
    const std::string& CurrentState() const;
    bool IsName(const std::string& state) const { return CurrentState() == state; }
    float NormalizedTime() const;
    bool IsInTransition() const { return fadeLength_ > 0.0f && fadeTime_ < fadeLength_; }
    AnimatorStateInfo GetCurrentStateInfo() const;

    // Advances by dt game seconds (× speed), sends events, poses the children.
    // The animation phase calls it; tests may too.
    void Advance(float dt);

    void OnCreate() override;
    void OnEnable() override;

    // Animators the animation phase currently steps (tests, tools).
    static std::size_t ActiveCount();

    // A process that never draws (the headless simulator, the benches) turns
    // picture poses off: a child whose subtree holds only picture kinds
    // (Component::PictureOnly) is then not posed, since only drawing would
    // read it. Time, events, active tracks, the animator's own object and
    // every child under which anything else lives (a collider, a script, a
    // marker the game reads) are posed as always; a child is judged again
    // whenever its subtree's content changes.
    static void SetPicturePosesShown(bool shown) { picturePosesShown_ = shown; }
    static bool PicturePosesShown() { return picturePosesShown_; }

private:
    struct Binding {
        Ref<SceneObject> target;
        glm::vec3 restVec{0.0f};  // Position or Scale rest value
        glm::quat restRot{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat restRotNormalized{1.0f, 0.0f, 0.0f, 0.0f};  // what a transform keeps of restRot
        bool restActive = true;
        // Pose at the start of a fade.
        glm::vec3 fromVec{0.0f};
        glm::quat fromRot{1.0f, 0.0f, 0.0f, 0.0f};
        bool missingLogged = false;
        // Picture poses off: the target's content version last judged, and
        // whether its subtree then held only picture kinds.
        std::uint64_t judgedContent = 0;
        bool pictureOnly = false;
    };

    void Bind();
    void StartState(int index, float time);
    void SnapshotPose();
    void FireEvents(float from, float to, bool inclusiveFrom);
    void ApplyPose();
    bool SkipPicturePose(Binding& b, SceneObject& target);

    std::shared_ptr<const AnimController> controller_;
    std::vector<Binding> bindings_;
    bool hasRest_ = false;

    int current_ = -1;
    float time_ = 0.0f;        // clip seconds since the state started
    bool startPending_ = false;  // events at the start time not yet sent
    float fadeLength_ = 0.0f;  // clip seconds
    float fadeTime_ = 0.0f;
    float speed_ = 1.0f;
    bool dirty_ = false;       // pose must be written even when frozen
    unsigned generation_ = 0;  // bumped by every state start (event re-entrancy)
    static inline bool picturePosesShown_ = true;
};

// Registers the Animator kind with the component registry.
void RegisterAnimComponents();

struct TemplateNode;
// Parses the animation data of every animator in a template's tree now, as
// the first copy would, so that copies made later (during play, or in
// processes forked after loading) find it cached. Bad data is left for the
// copy to report.
void PreloadAnimators(const TemplateNode& node);

}  // namespace rt
