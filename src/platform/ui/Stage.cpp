/*
 * Runs the interface on top of the engine: it maps window pixels to stage units, turns touches,
 * text and keys into presses, drags, clicks and typing, advances lists, transitions and tweens,
 * and draws the root widgets in sorting order. Three engine systems drive it, in the input,
 * animation and render phases, and EnsureHooked installs them. Touch records, focus and tween
 * targets are held through Refs that go empty when the object dies, whereas roots, lists and
 * transitions are raw pointers that must be removed explicitly. Callbacks may add or remove work
 * during a pass, so removal is deferred until the pass ends.
 */
#include "platform/ui/Stage.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/List.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace rt::ui {

namespace {
// Movement (stage units) after which a press inside a list becomes a drag.
constexpr float kDragThreshold = 10.0f;

// The bottom right element stays 1, so Draw can write a translation into the third column of the
// result.
glm::mat3 ScaleMatrix(float s) {
    glm::mat3 m(1.0f);
    m[0][0] = s;
    m[1][1] = s;
    return m;
}
}  // namespace

Stage& Stage::Get() {
    static Stage stage;
    return stage;
}

void Stage::SetDesignResolution(float width, float height) {
    // A size that is not positive is ignored and the previous one kept, because the scale and
    // height calculations divide by the design width.
    if (width > 0 && height > 0) design_ = {width, height};
    EnsureHooked();
}

namespace {
// The safe area's size in pixels (at least one each way).
glm::vec2 SafeSize() {
    // The minimum of one pixel keeps contentScale above zero when the insets swallow the window,
    // since size and ToStage divide by it.
    const Screen::Insets& in = Screen::safeArea;
    return {static_cast<float>(std::max(1, Screen::width - in.left - in.right)),
            static_cast<float>(std::max(1, Screen::height - in.top - in.bottom))};
}
}  // namespace

float Stage::contentScale() const {
    const glm::vec2 safe = SafeSize();
    // The width rules unless the safe area is wider than the widest shape;
    // then the height does, for a stage of that shape.
    return std::min(safe.x / design_.x, safe.y * kWidestAspect / design_.x);
}

glm::vec2 Stage::size() const {
    // The stage is always as wide as the design; only its height follows the window. With a 720
    // wide design and a 1440x2560 safe area where the width rules, the scale is 2 and the height
    // 2560 / 2 = 1280, unless the tallest shape caps it.
    const float h = SafeSize().y / contentScale();
    return {design_.x, std::min(h, design_.x / kTallestAspect)};
}

glm::vec2 Stage::origin() const {
    // Whatever the stage leaves free of the safe area is split evenly on both sides. Clamping at
    // zero stops a rounding error from pushing the stage outside the safe area.
    const glm::vec2 spare = SafeSize() - size() * contentScale();
    return glm::vec2{static_cast<float>(Screen::safeArea.left), static_cast<float>(Screen::safeArea.top)} +
           glm::max(spare, glm::vec2(0.0f)) * 0.5f;
}

Rect Stage::frame() const {
    const glm::vec2 o = origin(), s = size() * contentScale();
    return {o.x, o.y, s.x, s.y};
}

glm::vec2 Stage::ToStage(glm::vec2 screenPixels) const { return (screenPixels - origin()) / contentScale(); }

glm::vec2 Stage::ToScreen(glm::vec2 stagePoint) const { return origin() + stagePoint * contentScale(); }

void Stage::AddRoot(Widget* root) {
    // Hooking comes before the push: moving to a new engine clears roots_, which would otherwise
    // drop the root just added.
    EnsureHooked();
    if (!root || HasRoot(root)) return;
    roots_.push_back(root);
    orderDirty_ = true;
}

void Stage::RemoveRoot(Widget* root) {
    auto it = std::find(roots_.begin(), roots_.end(), root);
    if (it == roots_.end()) return;
    roots_.erase(it);
    orderDirty_ = true;
}

bool Stage::HasRoot(const Widget* root) const { return std::find(roots_.begin(), roots_.end(), root) != roots_.end(); }

const std::vector<Widget*>& Stage::Ordered() {
    if (orderDirty_) {
        // Sorting works on a copy, so roots_ keeps the order in which roots were added and each
        // new sort starts from that order.
        ordered_ = roots_;
        SortBySortingOrder(ordered_);
        orderDirty_ = false;
    }
    return ordered_;
}

Widget* Stage::HitTestStage(glm::vec2 p) {
    const auto& order = Ordered();
    // Walks against the drawing order, so the root drawn last, on top, gets the first chance at
    // the point.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (Widget* hit = (*it)->HitTest(p)) return hit;
    }
    return nullptr;
}

Widget* Stage::HitTestScreen(glm::vec2 screenPixels) { return HitTestStage(ToStage(screenPixels)); }

// ---- engine hooks -------------------------------------------------------------

void Stage::EnsureHooked() {
    Engine* e = Engine::Current();
    // The sentinel object dies with its engine, so a new engine (even at the
    // old one's address) is noticed.
    if (e && e == hooked_ && sentinel_) return;
    // Without an engine nothing is installed; the calls that add roots, tickers or tweens come
    // through here again and hook up later.
    if (!e) return;
    // State is wiped only when leaving an earlier engine. On the very first hook, roots added
    // before any engine existed are kept.
    if (hooked_) ResetState();
    hooked_ = e;
    SceneObject* s = e->CreateObject("UIStage");
    s->SetPersistent();
    sentinel_ = s;
    inputSystem_ = e->AddSystem(Phase::Input, [this] { ProcessInput(); });
    animSystem_ = e->AddSystem(Phase::Animation, [this] {
        ProcessInput();  // sources that pushed after the input phase
        Advance(Time::deltaTime());
    });
    renderSystem_ = e->AddSystem(Phase::Render, [this] {
        ProcessInput();
        if (Canvas2D* c = GetCanvas()) {
            if (c->shown()) {
                Draw(*c);
            } else {
                // A canvas that is not shown still gets a layout pass, so widget positions stay
                // current without drawing.
                LayOut();
            }
        }
    });
}

// Drops everything tied to the previous engine. The design size and nextTween_ are left alone, so
// a tween id kept from before cannot match a tween made afterwards.
void Stage::ResetState() {
    roots_.clear();
    ordered_.clear();
    orderDirty_ = true;
    touches_.clear();
    touchOnUI_ = false;
    touchTarget_.Reset();
    focus_.Reset();
    transitions_.clear();
    lists_.clear();
    tweens_.clear();
    // Forces the next ProcessInput to start its counters afresh, even if the new engine's frame
    // number equals the last one handled.
    processedFrame_ = -1;
    processedTouches_ = processedText_ = processedKeys_ = 0;
    // Handlers belonged to components of the previous engine.
    onTouchBegin_.Clear();
    onTouchMove_.Clear();
    onTouchEnd_.Clear();
}

void Stage::Reset() {
    ResetState();
    design_ = {720.0f, 1280.0f};
    // The systems and the sentinel are removed only while their engine is current and the sentinel
    // alive; otherwise hooked_ may point at an engine that is gone.
    if (hooked_ && sentinel_ && Engine::Current() == hooked_) {
        hooked_->RemoveSystem(inputSystem_);
        hooked_->RemoveSystem(animSystem_);
        hooked_->RemoveSystem(renderSystem_);
        hooked_->Destroy(sentinel_.Get());
    }
    sentinel_.Reset();
    hooked_ = nullptr;
}

// ---- input ----------------------------------------------------------------

Stage::TouchRecord* Stage::Record(int id, bool create) {
    for (auto& r : touches_) {
        if (r.id == id) return &r;
    }
    if (!create) return nullptr;
    touches_.push_back(TouchRecord{});
    touches_.back().id = id;
    return &touches_.back();
}

// Runs up to three times a frame. The processed counters remember how far each input list was
// read, so a later call handles only what was added since. If the first call saw 3 characters and
// the second finds 5, only the last 2 are typed.
void Stage::ProcessInput() {
    long long frame = Time::frameCount();
    if (frame != processedFrame_) {
        processedFrame_ = frame;
        processedTouches_ = processedText_ = processedKeys_ = 0;
    }
    const auto& touches = Input::Touches();
    while (processedTouches_ < touches.size()) {
        // The event is copied and the counter advanced before dispatch, so a handler that adds
        // events or re-enters this method neither invalidates the event nor handles it twice.
        TouchEvent e = touches[processedTouches_++];
        switch (e.phase) {
            case TouchPhase::Down: Begin(e); break;
            case TouchPhase::Move: Move(e); break;
            case TouchPhase::Up: End(e); break;
        }
    }
    // Read after the touches, so text arriving in the same frame as a press goes to the input that
    // press focused.
    TextInput* in = focus();
    const std::string& text = Input::Text();
    if (processedText_ < text.size()) {
        if (in) in->Type(text.substr(processedText_));
        // Text counts as read even with no input focused; it is not saved for one that gains focus
        // later in the frame.
        processedText_ = text.size();
    }
    const auto& keys = Input::Keys();
    while (processedKeys_ < keys.size()) {
        const KeyEvent& k = keys[processedKeys_++];
        if (!in || !k.down) continue;
        if (k.key == "Backspace") in->Backspace();
        if (k.key == "Return") {
            in->setFocused(false);
            in->onSubmit.Call();
        }
    }
}

void Stage::Begin(const TouchEvent& e) {
    StageTouch st{e.id, e.position, ToStage(e.position)};
    TouchRecord* r = Record(e.id, true);
    *r = TouchRecord{};
    // The record was just reset to clear what an earlier touch with the same id left behind, so
    // the id has to be set again.
    r->id = e.id;
    r->downStage = r->lastStage = st.stage;
    r->lastTime = Time::time();
    Widget* hit = HitTestStage(st.stage);
    r->target = hit;
    touchOnUI_ = hit != nullptr;
    touchTarget_ = hit;
    // The nearest list above the target scrolls on drag; the nearest button shows pressed.
    for (Widget* w = hit; w; w = w->parent()) {
        if (!r->scroller) {
            if (auto* l = dynamic_cast<List*>(w); l && l->scrollEnabled) r->scroller = l;
        }
        if (!r->pressed) {
            if (auto* b = dynamic_cast<Button*>(w)) {
                b->SetPressed(true);
                r->pressed = b;
            }
        }
    }
    if (auto* l = dynamic_cast<List*>(r->scroller.Get())) {
        // A press stops a list that is still coasting.
        if (l->moving()) l->EndDrag(0);
    }
    // Focus follows presses: a text input takes it, anything else drops it.
    TextInput* in = dynamic_cast<TextInput*>(hit);
    if (TextInput* cur = focus(); cur && cur != in) cur->setFocused(false);
    if (in) in->setFocused(true);
    onTouchBegin_.Call(st);
}

void Stage::Move(const TouchEvent& e) {
    StageTouch st{e.id, e.position, ToStage(e.position)};
    touchOnUI_ = HitTestStage(st.stage) != nullptr;
    if (TouchRecord* r = Record(e.id, false)) {
        if (auto* l = dynamic_cast<List*>(r->scroller.Get())) {
            glm::vec2 total = st.stage - r->downStage;
            float along = l->vertical() ? total.y : total.x;
            // Only movement along the list's own axis counts, so a sideways swipe on a vertical
            // list stays a possible click. Starting a drag releases the pressed button, and End
            // then skips the click.
            if (!r->dragging && std::abs(along) > kDragThreshold) {
                r->dragging = true;
                l->BeginDrag();
                if (auto* b = dynamic_cast<Button*>(r->pressed.Get())) b->SetPressed(false);
                r->pressed.Reset();
            }
            if (r->dragging) {
                // Measured from the last move, not from the press. Pressing at y 300 and moving to
                // 306, then 312, starts the drag at a total of 12 but scrolls by only 6.
                glm::vec2 d = st.stage - r->lastStage;
                float delta = l->vertical() ? d.y : d.x;
                l->DragBy(delta);
                double now = Time::time();
                double dt = now - r->lastTime;
                // Moves with practically the same timestamp are left out of the velocity, which
                // would otherwise divide by almost zero.
                if (dt > 1e-4) {
                    float v = static_cast<float>(delta / dt);
                    // Smooths jitter while favouring the newest sample. At a steady 750 units a
                    // second, starting from 0, the value becomes 525 and then 682.5.
                    r->velocity = r->velocity * 0.3f + v * 0.7f;
                    r->lastTime = now;
                }
            }
        }
        r->lastStage = st.stage;
    }
    onTouchMove_.Call(st);
}

void Stage::End(const TouchEvent& e) {
    StageTouch st{e.id, e.position, ToStage(e.position)};
    TouchRecord* r = Record(e.id, false);
    rt::Ref<Widget> clickTarget;
    if (r) {
        if (auto* b = dynamic_cast<Button*>(r->pressed.Get())) b->SetPressed(false);
        if (r->dragging) {
            if (auto* l = dynamic_cast<List*>(r->scroller.Get())) {
                // A finger that stopped before lifting leaves no inertia.
                float v = (Time::time() - r->lastTime) > 0.1 ? 0.0f : r->velocity;
                l->EndDrag(v);
            }
        } else if (Widget* t = r->target.Get()) {
            Widget* under = HitTestStage(st.stage);
            // Lifting over a parent or child of the pressed widget still counts as a click, such
            // as pressing a button's label and lifting on its background.
            if (under && (t == under || t->IsAncestorOf(under) || under->IsAncestorOf(t))) clickTarget = t;
        }
        // The record goes before any click handler runs; clickTarget is a Ref of its own because r
        // is no longer valid from here.
        std::erase_if(touches_, [&](const TouchRecord& x) { return x.id == e.id; });
    }
    if (Widget* t = clickTarget.Get()) {
        // The deepest widget that takes clicks (a button, or one with handlers) gets it.
        Widget* receiver = nullptr;
        for (Widget* w = t; w; w = w->parent()) {
            if (!w->onClick.empty() || dynamic_cast<Button*>(w)) {
                receiver = w;
                break;
            }
        }
        // The list whose item holds the receiver hears of the item.
        rt::Ref<List> list;
        rt::Ref<Widget> item;
        // With no receiver the search starts at the target itself, so a plain list item without
        // click handlers is still reported to its list. The item is the list's direct child,
        // however deep the click landed.
        for (Widget* w = receiver ? receiver : t; w && w->parent(); w = w->parent()) {
            if (auto* l = dynamic_cast<List*>(w->parent())) {
                list = l;
                item = w;
                break;
            }
        }
        if (receiver) {
            // Clicked may destroy the widget, so the Ref is checked again before onClick is
            // called. The list and item are guarded in the same way.
            rt::Ref<Widget> keep(receiver);
            if (auto* b = dynamic_cast<Button*>(receiver)) b->Clicked();
            if (keep) keep->onClick.Call();
        }
        if (list && item) list->onClickItem.Call(item.Get());
    }
    onTouchEnd_.Call(st);
}

void Stage::SetFocus(TextInput* input) {
    TextInput* cur = focus();
    if (cur == input) return;
    // Set before the old input is told, so code running inside that call already sees the new
    // focus.
    focus_ = input;
    if (cur) cur->setFocused(false);
}

TextInput* Stage::focus() const { return dynamic_cast<TextInput*>(focus_.Get()); }

void Stage::Forget(Widget* w) {
    RemoveRoot(w);
    if (auto* l = dynamic_cast<List*>(w)) RemoveTicking(l);
}

// ---- ticking ------------------------------------------------------------------

void Stage::AddTicking(Transition* t) {
    EnsureHooked();
    if (std::find(transitions_.begin(), transitions_.end(), t) == transitions_.end()) transitions_.push_back(t);
}

void Stage::RemoveTicking(Transition* t) {
    for (auto& x : transitions_) {
        // The entry is blanked, not erased, because Advance may be walking this vector by index:
        // erasing entry 1 would move entry 2 into its place and skip it for the frame.
        if (x == t) x = nullptr;
    }
    if (!advancing_) std::erase(transitions_, nullptr);
}

void Stage::AddTicking(List* l) {
    EnsureHooked();
    if (std::find(lists_.begin(), lists_.end(), l) == lists_.end()) lists_.push_back(l);
}

void Stage::RemoveTicking(List* l) {
    for (auto& x : lists_) {
        if (x == l) x = nullptr;
    }
    if (!advancing_) std::erase(lists_, nullptr);
}

void Stage::Advance(float dt) {
    // A counter and not a flag, so a nested pass leaves the clean-up to the outermost one.
    ++advancing_;
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        if (List* l = lists_[i]) l->Advance(dt);
    }
    for (std::size_t i = 0; i < transitions_.size(); ++i) {
        if (Transition* t = transitions_[i]) t->Advance(dt);
    }
    // The size is read again each round, so a tween added by a completion callback is reached in
    // this same pass and also receives this dt.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& tw = tweens_[i];
        if (tw.dead) continue;
        // A tween whose target died ends silently, without its completion callback.
        if (tw.hasTarget && !tw.target) {
            tw.dead = true;
            continue;
        }
        tw.elapsed += dt;
        // A duration of zero or less jumps straight to the end value on the first pass.
        float k = tw.duration > 0 ? std::min(1.0f, tw.elapsed / tw.duration) : 1.0f;
        ApplyTween(tw, k);
        if (k >= 1.0f) {
            tw.dead = true;
            auto done = std::move(tw.onComplete);
            if (done) done();  // may add tweens: `tw` is not used after this
        }
    }
    --advancing_;
    if (!advancing_) {
        std::erase(transitions_, nullptr);
        std::erase(lists_, nullptr);
        std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
    }
}

// ---- tweens ---------------------------------------------------------------------

void Stage::ApplyTween(Tween& t, float k) {
    // Linear blend for every kind. Going from 1 to 1.2 over 0.2 seconds, an elapsed 0.05 gives k =
    // 0.25 and a value of 1.05.
    glm::vec3 v = t.from + (t.to - t.from) * k;
    switch (t.kind) {
        case 0:
            if (auto* w = dynamic_cast<Widget*>(t.target.Get())) w->setScale(v.x, v.y);
            break;
        case 1:
            if (auto* w = dynamic_cast<Widget*>(t.target.Get())) w->setXY(v.x, v.y);
            break;
        case 2:
            if (auto* o = dynamic_cast<SceneObject*>(t.target.Get())) o->transform().setLocalPosition(v);
            break;
        case 3:
            if (t.onUpdate) t.onUpdate(v.x);
            break;
    }
}

TweenId Stage::TweenScale(Widget* w, glm::vec2 to, float duration, std::function<void()> onComplete) {
    EnsureHooked();
    // A null widget stores no tween, and onComplete is dropped without being called.
    if (!w) return 0;
    Tween t;
    t.id = nextTween_++;
    t.kind = 0;
    t.target = rt::Ref<rt::Object>(w);
    t.hasTarget = true;
    // The start value is taken now, not at the first step. Tweens already running on the widget
    // are not stopped; if two set the same property, the one added later writes last.
    t.from = {w->scale(), 0};
    t.to = {to, 0};
    t.duration = duration;
    t.onComplete = std::move(onComplete);
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

TweenId Stage::TweenXY(Widget* w, glm::vec2 to, float duration, std::function<void()> onComplete) {
    EnsureHooked();
    if (!w) return 0;
    Tween t;
    t.id = nextTween_++;
    t.kind = 1;
    t.target = rt::Ref<rt::Object>(w);
    t.hasTarget = true;
    t.from = {w->xy(), 0};
    t.to = {to, 0};
    t.duration = duration;
    t.onComplete = std::move(onComplete);
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

TweenId Stage::TweenMoveLocal(SceneObject* o, glm::vec3 to, float duration, std::function<void()> onComplete) {
    EnsureHooked();
    if (!o) return 0;
    Tween t;
    t.id = nextTween_++;
    t.kind = 2;
    t.target = rt::Ref<rt::Object>(o);
    t.hasTarget = true;
    t.from = o->transform().localPosition();
    t.to = to;
    t.duration = duration;
    t.onComplete = std::move(onComplete);
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

TweenId Stage::TweenFloat(float from, float to, float duration, std::function<void(float)> onUpdate,
                          std::function<void()> onComplete, const rt::Object* owner) {
    EnsureHooked();
    Tween t;
    t.id = nextTween_++;
    t.kind = 3;
    if (owner) {
        // The owner only limits the tween's life and is not modified, hence the const_cast.
        // Without an owner the tween runs until it finishes or is killed.
        t.target = rt::Ref<rt::Object>(const_cast<rt::Object*>(owner));
        t.hasTarget = true;
    }
    t.from = {from, 0, 0};
    t.to = {to, 0, 0};
    t.duration = duration;
    t.onUpdate = std::move(onUpdate);
    t.onComplete = std::move(onComplete);
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

// Without complete, the value stays where it is and no callback runs. With it, the end value is
// applied and onComplete called, provided the target, if there is one, still lives.
void Stage::Kill(TweenId id, bool complete) {
    for (auto& t : tweens_) {
        if (t.id != id || t.dead) continue;
        t.dead = true;
        if (complete && (!t.hasTarget || t.target)) {
            ApplyTween(t, 1.0f);
            auto done = std::move(t.onComplete);
            if (done) done();
        }
        // Leaving the loop at once matters: the callback may have added tweens and moved the
        // vector's storage.
        break;
    }
    if (!advancing_) std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

bool Stage::IsTweening(TweenId id) const {
    for (const auto& t : tweens_) {
        if (t.id == id && !t.dead) return true;
    }
    return false;
}

bool Stage::Animating() const {
    if (ActiveTweens() > 0 || !touches_.empty()) return true;
    for (const Transition* t : transitions_)
        if (t && t->playing()) return true;
    for (const List* l : lists_)
        if (l && l->moving()) return true;
    return false;
}

int Stage::ActiveTweens() const {
    int n = 0;
    // Dead tweens stay in the vector until the outermost Advance ends, so the vector's size would
    // count too many.
    for (const auto& t : tweens_) n += t.dead ? 0 : 1;
    return n;
}

// ---- drawing --------------------------------------------------------------------

void Stage::Draw(Canvas2D& canvas) {
    glm::mat3 m = ScaleMatrix(contentScale());
    m[2][0] = origin().x;
    m[2][1] = origin().y;
    canvas.PushTransform(m);
    for (Widget* root : Ordered()) root->Draw(canvas, 1.0f);
    canvas.PopTransform();
    // A window wider or taller than the interface's shapes: plain bands
    // beside (or above and below) the stage, over the scene and anything
    // that hangs over the stage's edge.
    const Rect f = frame();
    const float sw = static_cast<float>(Screen::width), sh = static_cast<float>(Screen::height);
    const Color band{0.03f, 0.05f, 0.11f, 1.0f};
    const glm::vec2 safe = SafeSize();
    // Compared with the safe area, not the window, so insets alone bring no bands; the one pixel
    // margin ignores rounding. In a 1600 wide window without insets, a 900 wide stage starts at
    // 350, giving bands 0 to 350 and 1250 to 1600.
    if (safe.x - f.w >= 1.0f) {
        canvas.FillRect({0, 0, f.x, sh}, band);
        canvas.FillRect({f.x + f.w, 0, sw - f.x - f.w, sh}, band);
    }
    if (safe.y - f.h >= 1.0f) {
        canvas.FillRect({0, 0, sw, f.y}, band);
        canvas.FillRect({0, f.y + f.h, sw, sh - f.y - f.h}, band);
    }
}

void Stage::LayOut() {
    for (Widget* root : Ordered()) root->LayOut(1.0f);
}

namespace {
void VisitHosts(Widget& w, const std::function<void(Widget&, SceneObject&)>& fn) {
    // A hidden widget ends the walk for its whole subtree, so native objects under a hidden panel
    // are not reported.
    if (!w.visible()) return;
    if (auto* g = dynamic_cast<Graph*>(&w)) {
        if (SceneObject* o = g->nativeObject()) fn(*g, *o);
    }
    if (auto* p = dynamic_cast<Panel*>(&w)) {
        for (const auto& c : p->children()) VisitHosts(*c, fn);
    }
}
}  // namespace

void Stage::ForEachNativeHost(const std::function<void(Widget&, SceneObject&)>& fn) {
    for (Widget* root : Ordered()) VisitHosts(*root, fn);
}

}  // namespace rt::ui
