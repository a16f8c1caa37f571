#pragma once
// Transitions: named timelines of property keyframes of a component and its
// children, played by name. Tweened items move a property from a start to an
// end value over a duration with easing; instant items set a value at a time.
// A play runs once, a number of times, or loops (times < 0); the completion
// callback runs when the last round ends (never for a loop).

#include "platform/core/Canvas2D.h"
#include "platform/core/Object.h"

#include <glm/vec2.hpp>

#include <functional>
#include <string>
#include <vector>

namespace rt::ui {

class Panel;
class Widget;

enum class Ease { Linear, QuadIn, QuadOut, QuadInOut, CubicOut, BackOut, SineInOut };
float ApplyEase(Ease e, float t);
bool ParseEase(const std::string& name, Ease& out);

enum class TransitionProp { XY, Size, Scale, Pivot, Alpha, Rotation, Color, Visible, Text, Icon };

struct TransitionItem {
    float time = 0.0f;        // start, seconds from the beginning
    float duration = 0.0f;    // 0: an instant set at `time`
    std::string target;       // child name ("a.b" allowed); empty: the component itself
    TransitionProp prop = TransitionProp::XY;
    Ease ease = Ease::QuadOut;
    float from[4] = {0, 0, 0, 0};
    float to[4] = {0, 0, 0, 0};
    bool hasFrom = false;     // without a start value the tween starts where the property is
    bool boolValue = true;    // Visible
    std::string textValue;    // Text, Icon
};

class Transition {
public:
    using Done = std::function<void()>;

    explicit Transition(std::string name) : name_(std::move(name)) {}
    ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    const std::string& name() const { return name_; }
    std::vector<TransitionItem>& items() { return items_; }
    float totalDuration() const;

    // times: 1 once, n rounds, < 0 loop. A play while playing restarts it (the
    // earlier completion callback is dropped).
    void Play(Done onComplete = nullptr, int times = 1, float delay = 0.0f);
    // setToComplete: jump to the end values; processCallback: run the completion.
    void Stop(bool setToComplete = true, bool processCallback = false);
    bool playing() const { return playing_; }

    // Room for binding each item to its widget, taken now so that the first
    // play allocates nothing (the panel calls it when the transition is added).
    void ReserveBindings() { bound_.reserve(items_.size()); }

    // Advanced by the stage each frame.
    void Advance(float dt);

    // Set by the package builder.
    Panel* owner = nullptr;
    // Plays by itself when the component is created (looping idle animations).
    bool autoPlay = false;
    int autoPlayTimes = -1;

private:
    struct Bound {
        rt::Ref<Widget> widget;  // a child removed while playing reads empty
        float start[4] = {0, 0, 0, 0};
        bool started = false;
        bool done = false;
    };
    void Bind();
    void ApplyAt(float t, bool finishing);
    void Read(const TransitionItem& it, Widget* w, float out[4]) const;
    void Write(const TransitionItem& it, Widget* w, const float v[4]) const;

    std::string name_;
    std::vector<TransitionItem> items_;
    std::vector<Bound> bound_;
    Done onComplete_;
    bool playing_ = false;
    int timesLeft_ = 0;
    float elapsed_ = 0.0f;
    float delay_ = 0.0f;
    bool registered_ = false;
};

}  // namespace rt::ui
