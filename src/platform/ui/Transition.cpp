/*
 * Plays a timeline of property changes on a component and its children. Play binds the items to
 * widgets, registers with the stage and applies time zero; Advance then moves the clock and hands
 * it to ApplyAt, which eases between start and end values and goes through Read and Write to reach
 * the widget. Items and bindings are parallel arrays matched by index, so Bind has to run before
 * ApplyAt can touch anything. Registration with the stage lasts from Play until the last round
 * ends, Stop is called or the transition is destroyed.
 */
#include "platform/ui/Transition.h"

#include "platform/core/Log.h"
#include "platform/ui/Package.h"
#include "platform/ui/Stage.h"
#include "platform/ui/Widget.h"

#include <algorithm>
#include <cmath>

namespace rt::ui {

// Clamping first means callers may pass times before or after the item. Each curve gives 0 at t =
// 0 and 1 at t = 1, up to rounding.
float ApplyEase(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::QuadIn: return t * t;
        case Ease::QuadOut: return t * (2.0f - t);
        // The two halves meet at t = 0.5, where both formulas give 0.5.
        case Ease::QuadInOut: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::CubicOut: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        // The result can exceed 1: t = 0.5 gives u = -0.5 and about 1.088.
        case Ease::BackOut: {
            const float s = 1.70158f;
            float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::SineInOut: return -0.5f * (std::cos(3.14159265f * t) - 1.0f);
    }
    return t;
}

// Names match exactly, including case. On an unknown name out is left as it was, so a caller's
// default survives.
bool ParseEase(const std::string& name, Ease& out) {
    static const std::pair<const char*, Ease> kNames[] = {
        {"Linear", Ease::Linear},       {"Quad.In", Ease::QuadIn},   {"Quad.Out", Ease::QuadOut},
        {"Quad.InOut", Ease::QuadInOut}, {"Cubic.Out", Ease::CubicOut}, {"Back.Out", Ease::BackOut},
        {"Sine.InOut", Ease::SineInOut},
    };
    for (const auto& [n, e] : kNames) {
        if (name == n) {
            out = e;
            return true;
        }
    }
    return false;
}

// The stage was given a raw pointer to this object, so it must be taken back before the memory
// goes.
Transition::~Transition() {
    if (registered_) Stage::Get().RemoveTicking(this);
}

// Items may overlap, so the length is the latest end, not the sum: 0 to 0.5 and 0.3 to 1.0 give
// 1.0.
float Transition::totalDuration() const {
    float total = 0.0f;
    for (const auto& it : items_) total = std::max(total, it.time + it.duration);
    return total;
}

// Looks targets up afresh for each play, which picks up children added or replaced since the last
// one. The assign also clears the started and done flags.
void Transition::Bind() {
    bound_.assign(items_.size(), Bound{});
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& it = items_[i];
        Widget* w = owner;
        if (!it.target.empty() && owner) w = owner->GetChild(it.target);
        if (!w) {
            Packages::LogOnce(Cat("ttarget:", owner ? owner->name() : "", "/", name_, "/", it.target),
                              Cat("UI动效缺少目标-->>>组件:", owner ? owner->name() : "", " 动效:", name_, " 目标:", it.target));
        }
        // A missing target is stored as empty, so ApplyAt skips that item while the rest still
        // play.
        bound_[i].widget = w;
    }
}

void Transition::Play(Done onComplete, int times, float delay) {
    Bind();
    onComplete_ = std::move(onComplete);
    // Zero counts as one round. A negative count is kept and never reaches zero in Advance, which
    // makes the loop.
    timesLeft_ = times == 0 ? 1 : times;
    elapsed_ = 0.0f;
    delay_ = std::max(0.0f, delay);
    playing_ = true;
    if (!registered_) {
        Stage::Get().AddTicking(this);
        registered_ = true;
    }
    // Without a delay the items at time zero take effect at once, before the first Advance. With
    // one, no property is touched until it has run out.
    if (delay_ <= 0.0f) ApplyAt(0.0f, false);
}

// Does nothing when idle. With processCallback false the pending callback is discarded, not kept
// for later.
void Transition::Stop(bool setToComplete, bool processCallback) {
    if (!playing_) return;
    if (setToComplete) ApplyAt(totalDuration(), true);
    playing_ = false;
    if (registered_) {
        Stage::Get().RemoveTicking(this);
        registered_ = false;
    }
    Done done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (processCallback && done) done();
}

void Transition::Advance(float dt) {
    if (!playing_) return;
    if (delay_ > 0.0f) {
        delay_ -= dt;
        if (delay_ > 0.0f) return;
        // Time left over from the delay goes into the timeline: a delay of 0.10 and a step of 0.25
        // start it at 0.15.
        dt = -delay_;
        delay_ = 0.0f;
    }
    elapsed_ += dt;
    float total = totalDuration();
    // A timeline of zero length fails this test, so it finishes in the first Advance after the
    // delay, not inside Play.
    if (elapsed_ < total) {
        ApplyAt(elapsed_, false);
        return;
    }
    ApplyAt(total, true);
    if (timesLeft_ > 0) --timesLeft_;
    if (timesLeft_ != 0) {
        // Next round: start values are read again as each item begins.
        elapsed_ = total > 0.0f ? std::fmod(elapsed_ - total, total) : 0.0f;
        for (auto& b : bound_) {
            b.started = false;
            b.done = false;
        }
        ApplyAt(elapsed_, false);
        return;
    }
    playing_ = false;
    if (registered_) {
        Stage::Get().RemoveTicking(this);
        registered_ = false;
    }
    // The callback is moved out and the state cleared before the call, so a Play made inside it
    // registers again and keeps its own callback.
    Done done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (done) done();
}

void Transition::ApplyAt(float t, bool finishing) {
    // The items vector can be changed through items() after Bind, so the loop stops at the shorter
    // array.
    for (std::size_t i = 0; i < items_.size() && i < bound_.size(); ++i) {
        const TransitionItem& it = items_[i];
        Bound& b = bound_[i];
        Widget* w = b.widget.Get();
        if (!w || b.done) continue;
        // A finishing pass also starts items whose time has not come, which lets Stop jump ahead.
        if (t < it.time && !finishing) continue;
        if (!b.started) {
            b.started = true;
            if (it.hasFrom) {
                std::copy(std::begin(it.from), std::end(it.from), b.start);
            } else {
                // The start is read when the item begins, not at Play, so it can continue from
                // where an earlier item left the property.
                Read(it, w, b.start);
            }
        }
        // Handled before the division by duration below.
        if (it.duration <= 0.0f) {
            Write(it, w, it.to);
            b.done = true;
            continue;
        }
        float k = ApplyEase(it.ease, (t - it.time) / it.duration);
        if (finishing || t >= it.time + it.duration) k = 1.0f;
        float v[4];
        for (int c = 0; c < 4; ++c) v[c] = b.start[c] + (it.to[c] - b.start[c]) * k;
        Write(it, w, v);
        if (k >= 1.0f) b.done = true;
    }
}

void Transition::Read(const TransitionItem& it, Widget* w, float out[4]) const {
    switch (it.prop) {
        case TransitionProp::XY: out[0] = w->x(); out[1] = w->y(); break;
        case TransitionProp::Size: out[0] = w->width(); out[1] = w->height(); break;
        case TransitionProp::Scale: out[0] = w->scale().x; out[1] = w->scale().y; break;
        case TransitionProp::Pivot: out[0] = w->pivot().x; out[1] = w->pivot().y; break;
        case TransitionProp::Alpha: out[0] = w->alpha(); break;
        case TransitionProp::Rotation: out[0] = w->rotation(); break;
        case TransitionProp::Color: {
            Color c = w->color();
            out[0] = c.r; out[1] = c.g; out[2] = c.b; out[3] = c.a;
            break;
        }
        // Visible, Text and Icon have no numeric start; Write takes their value from the item and
        // ignores v.
        default: break;
    }
}

void Transition::Write(const TransitionItem& it, Widget* w, const float v[4]) const {
    switch (it.prop) {
        case TransitionProp::XY: w->setXY(v[0], v[1]); break;
        case TransitionProp::Size: w->setSize(v[0], v[1]); break;
        case TransitionProp::Scale: w->setScale(v[0], v[1]); break;
        case TransitionProp::Pivot: w->setPivot(v[0], v[1]); break;
        case TransitionProp::Alpha: w->setAlpha(v[0]); break;
        case TransitionProp::Rotation: w->setRotation(v[0]); break;
        case TransitionProp::Color: w->setColor({v[0], v[1], v[2], v[3]}); break;
        case TransitionProp::Visible: w->setVisible(it.boolValue); break;
        case TransitionProp::Text: w->setText(it.textValue); break;
        case TransitionProp::Icon: w->setIcon(it.textValue); break;
    }
}

}  // namespace rt::ui
