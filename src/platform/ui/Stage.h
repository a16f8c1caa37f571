#pragma once
// The stage: the roots of every shown UI panel, the content scale for the
// design resolution, touch routing (clicks, list drags, stage-wide touch
// events, "is this touch on the interface"), tweens, and drawing through the
// 2D canvas.
//
// It hooks itself into the running engine on first use: touches are read in
// the input phase (and again later in the frame, for sources that push after
// it), transitions, tweens and list inertia advance in the animation phase,
// and the tree is drawn in the render phase. Headless runs (no canvas) keep
// everything but the drawing.

#include "platform/core/Canvas2D.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Events.h"
#include "platform/ui/Widget.h"

#include <glm/vec3.hpp>

#include <functional>
#include <vector>

namespace rt {
class Engine;
class SceneObject;
}  // namespace rt

namespace rt::ui {

class Transition;
class List;
class TextInput;

// A touch as the game's stage handlers see it: screen pixels (y down) and the
// same point in stage units.
struct StageTouch {
    int id = 0;
    glm::vec2 screen{0.0f};
    glm::vec2 stage{0.0f};
};

using TweenId = unsigned;

class Stage {
public:
    static Stage& Get();

    // Design resolution matched to the width of the screen's safe area
    // (Screen::safeArea): stage units per pixel follow from that width, the
    // stage height from the safe area's shape, and the stage's origin is the
    // safe area's top-left corner. Without insets that is the whole screen.
    //
    // The interface is laid out for portrait shapes from kWidestAspect to
    // kTallestAspect (width : height). A safe area wider than the widest is
    // matched by its height instead and the stage, kWidestAspect wide, sits
    // in its middle (a landscape window shows the portrait interface between
    // two side bands); one taller than the tallest gets a stage of the
    // tallest shape, centred. Views lay their children out for any stage
    // height in that range (platform/ui/Layout.h).
    static constexpr float kWidestAspect = 3.0f / 4.0f;
    static constexpr float kTallestAspect = 9.0f / 21.0f;
    void SetDesignResolution(float width, float height);
    float contentScale() const;   // pixels per stage unit
    glm::vec2 size() const;       // the stage in stage units
    glm::vec2 origin() const;     // the stage's top-left corner, in screen pixels
    Rect frame() const;           // the stage's rectangle in screen pixels
    glm::vec2 ToStage(glm::vec2 screenPixels) const;
    glm::vec2 ToScreen(glm::vec2 stagePoint) const;
    glm::vec2 designSize() const { return design_; }

    // Roots drawn by sorting order (stable for equal orders).
    void AddRoot(Widget* root);
    void RemoveRoot(Widget* root);
    bool HasRoot(const Widget* root) const;
    void MarkOrderDirty() { orderDirty_ = true; }
    const std::vector<Widget*>& roots() const { return roots_; }

    // The topmost touchable widget under a screen point (pixels), or nullptr.
    Widget* HitTestScreen(glm::vec2 screenPixels);
    Widget* HitTestStage(glm::vec2 stagePoint);
    // Whether the last touch went down (or is now) over a touchable widget,
    // and that widget.
    bool isTouchOnUI() const { return touchOnUI_; }
    Widget* touchTarget() const { return touchTarget_.Get(); }

    // Stage-wide touches, wherever they land (on the interface or not).
    using TouchEvents = EventList<const StageTouch&>;
    TouchEvents& onTouchBegin() {
        EnsureHooked();
        return onTouchBegin_;
    }
    TouchEvents& onTouchMove() {
        EnsureHooked();
        return onTouchMove_;
    }
    TouchEvents& onTouchEnd() {
        EnsureHooked();
        return onTouchEnd_;
    }

    // Feeds this frame's input (called by the engine hooks; tests may call it).
    void ProcessInput();
    // Advances transitions, tweens and lists by dt.
    void Advance(float dt);
    // Draws every root.
    void Draw(Canvas2D& canvas);
    // Draw's layout without the drawing, for a canvas nobody sees (Canvas2D::shown).
    void LayOut();

    // Transitions and lists that need ticking register themselves.
    void AddTicking(Transition* t);
    void RemoveTicking(Transition* t);
    void AddTicking(List* l);
    void RemoveTicking(List* l);
    void SetFocus(TextInput* input);
    TextInput* focus() const;
    // Called by widgets as they die, so the stage forgets them.
    void Forget(Widget* w);

    // --- tweens ---
    // Scales a widget to `to` over `duration` seconds.
    TweenId TweenScale(Widget* w, glm::vec2 to, float duration, std::function<void()> onComplete = nullptr);
    TweenId TweenXY(Widget* w, glm::vec2 to, float duration, std::function<void()> onComplete = nullptr);
    // Moves a scene object's local position to `to` over `duration` seconds.
    TweenId TweenMoveLocal(rt::SceneObject* o, glm::vec3 to, float duration,
                           std::function<void()> onComplete = nullptr);
    // A number from `from` to `to`; `onUpdate` gets each value. Stops when `owner` dies.
    TweenId TweenFloat(float from, float to, float duration, std::function<void(float)> onUpdate,
                       std::function<void()> onComplete = nullptr, const rt::Object* owner = nullptr);
    // Stops a tween; `complete` jumps to the end value and runs the completion.
    void Kill(TweenId id, bool complete = false);
    bool IsTweening(TweenId id) const;
    int ActiveTweens() const;
    // Something on the interface moves or may move at once: a tween, a
    // playing transition, a coasting or dragged list, a finger held down.
    bool Animating() const;

    // Graphs hosting 3D objects, for the renderer.
    void ForEachNativeHost(const std::function<void(Widget& graph, rt::SceneObject& object)>& fn);

    // Back to an empty stage (tests; a new engine).
    void Reset();

private:
    Stage() = default;
    void EnsureHooked();
    void Begin(const TouchEvent& e);
    void Move(const TouchEvent& e);
    void End(const TouchEvent& e);
    const std::vector<Widget*>& Ordered();

    struct TouchRecord {
        int id = -1;
        glm::vec2 downStage{0.0f};
        glm::vec2 lastStage{0.0f};
        double lastTime = 0;
        float velocity = 0;
        rt::Ref<Widget> target;
        rt::Ref<Widget> pressed;  // the button shown pressed
        rt::Ref<Widget> scroller;
        bool dragging = false;
    };
    TouchRecord* Record(int id, bool create);

    struct Tween {
        TweenId id = 0;
        int kind = 0;  // 0 widget scale, 1 widget xy, 2 object local position, 3 float
        rt::Ref<rt::Object> target;
        bool hasTarget = false;
        glm::vec3 from{0.0f}, to{0.0f};
        float duration = 0, elapsed = 0;
        std::function<void(float)> onUpdate;
        std::function<void()> onComplete;
        bool dead = false;
    };
    void ApplyTween(Tween& t, float k);

    glm::vec2 design_{720.0f, 1280.0f};
    std::vector<Widget*> roots_;
    std::vector<Widget*> ordered_;
    bool orderDirty_ = true;

    TouchEvents onTouchBegin_, onTouchMove_, onTouchEnd_;
    std::vector<TouchRecord> touches_;
    bool touchOnUI_ = false;
    rt::Ref<Widget> touchTarget_;
    rt::Ref<Widget> focus_;

    std::vector<Transition*> transitions_;
    std::vector<List*> lists_;
    std::vector<Tween> tweens_;
    TweenId nextTween_ = 1;
    int advancing_ = 0;

    void ResetState();
    rt::Engine* hooked_ = nullptr;
    rt::Ref<rt::SceneObject> sentinel_;
    int inputSystem_ = 0, lateInputSystem_ = 0, animSystem_ = 0, renderSystem_ = 0;
    long long processedFrame_ = -1;
    std::size_t processedTouches_ = 0;
    std::size_t processedText_ = 0;
    std::size_t processedKeys_ = 0;
};

}  // namespace rt::ui
