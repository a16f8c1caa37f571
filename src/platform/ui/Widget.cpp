/*
 * Implements the widget tree: placement, hit testing, drawing, and the gears that change widgets
 * when a controller changes page. Drawing passes from parent to child, multiplying alpha and
 * pushing one local matrix per level, and hit testing takes the same path with inverted matrices.
 * Panels own their children and keep a cached draw order, rebuilt on demand after a change marks
 * it dirty. Drawing, layout and hit testing share that order, so what is drawn last is touched
 * first.
 */
#include "platform/ui/Widget.h"

#include "platform/core/Log.h"
#include "platform/ui/Controller.h"
#include "platform/ui/Stage.h"
#include "platform/ui/TextKeys.h"
#include "platform/ui/Transition.h"

#include <algorithm>
#include <cmath>

namespace rt::ui {

namespace {
glm::mat3 Translate(glm::vec2 t) {
    glm::mat3 m(1.0f);
    m[2][0] = t.x;
    m[2][1] = t.y;
    return m;
}
}  // namespace

Widget::Widget() = default;

Widget::~Widget() { Stage::Get().Forget(this); }

// The early return keeps an unchanged size from running OnSizeChanged, which in a panel resizes
// the children that fill it.
void Widget::setSize(float w, float h) {
    if (w == size_.x && h == size_.y) return;
    size_ = {w, h};
    OnSizeChanged();
}

// Whoever sorts this widget must sort again: the parent panel, or the stage for a widget without a
// parent.
void Widget::setSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    if (parent_) {
        parent_->MarkOrderDirty();
    } else {
        Stage::Get().MarkOrderDirty();
    }
}

// Matrices apply right to left, so the pivot point stays put under rotation and scale. A 100 x 40
// widget at (10, 10) with pivot (0.5, 0.5) and scale 2 has its pivot at (60, 30) and its top-left
// corner at (-40, -10).
glm::mat3 Widget::LocalMatrix() const {
    // parent <- translate(pos) * translate(pivot) * rotate * scale * translate(-pivot)
    glm::vec2 piv = pivot_ * size_;
    glm::vec2 s = scale_;
    glm::mat3 m = Translate(pos_ + piv);
    if (rotation_ != 0.0f) {
        float r = rotation_ * 3.14159265358979f / 180.0f;
        float c = std::cos(r), sn = std::sin(r);
        glm::mat3 rot(1.0f);
        // Column-major: column 0 is (c, sn), so 90 degrees turns the x axis onto +y, which is
        // clockwise with y pointing down.
        rot[0][0] = c;
        rot[0][1] = sn;
        rot[1][0] = -sn;
        rot[1][1] = c;
        m = m * rot;
    }
    if (s.x != 1.0f || s.y != 1.0f) {
        glm::mat3 sc(1.0f);
        sc[0][0] = s.x;
        sc[1][1] = s.y;
        m = m * sc;
    }
    m = m * Translate(-piv);
    // The press effect scales about the middle of the box, whatever the pivot, and is innermost so
    // it adds to the widget's own scale.
    if (pressScale != 1.0f) {
        glm::vec2 c = size_ * 0.5f;
        glm::mat3 ps(1.0f);
        ps[0][0] = pressScale;
        ps[1][1] = pressScale;
        m = m * Translate(c) * ps * Translate(-c);
    }
    return m;
}

glm::mat3 Widget::GlobalMatrix() const {
    glm::mat3 m = LocalMatrix();
    for (const Widget* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

glm::vec2 Widget::GlobalToLocal(glm::vec2 stagePoint) const {
    glm::vec3 v = glm::inverse(GlobalMatrix()) * glm::vec3(stagePoint, 1.0f);
    return {v.x, v.y};
}

glm::vec2 Widget::LocalToGlobal(glm::vec2 localPoint) const {
    glm::vec3 v = GlobalMatrix() * glm::vec3(localPoint, 1.0f);
    return {v.x, v.y};
}

// The axis-aligned box around the four transformed corners; a 100 x 40 widget turned by 90 degrees
// reports 40 x 100.
Rect Widget::GlobalRect() const {
    glm::mat3 m = GlobalMatrix();
    glm::vec2 corners[4] = {{0, 0}, {size_.x, 0}, {0, size_.y}, {size_.x, size_.y}};
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (auto c : corners) {
        glm::vec3 v = m * glm::vec3(c, 1.0f);
        lo = glm::min(lo, glm::vec2(v));
        hi = glm::max(hi, glm::vec2(v));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Widget* Widget::HitTest(glm::vec2 parentPoint) {
    if (!visible() || !touchable_) return nullptr;
    glm::vec3 v = glm::inverse(LocalMatrix()) * glm::vec3(parentPoint, 1.0f);
    return InsideLocal({v.x, v.y}) ? this : nullptr;
}

bool Widget::IsAncestorOf(const Widget* w) const {
    for (const Widget* p = w; p; p = p->parent_) {
        if (p == this) return true;
    }
    return false;
}

const Widget* Widget::Root() const {
    const Widget* w = this;
    while (w->parent_) w = w->parent_;
    return w;
}

void Widget::Draw(Canvas2D& canvas, float parentAlpha) {
    if (!visible()) return;
    // Alpha multiplies down the tree: 0.5 inside 0.5 draws at 0.25, and a product of zero skips
    // the whole subtree.
    float a = parentAlpha * alpha_;
    if (a <= 0.0f) return;
    canvas.PushTransform(LocalMatrix());
    DrawSelf(canvas, a);
    canvas.PopTransform();
}

void Widget::LayOut(float parentAlpha) {
    if (!visible()) return;
    float a = parentAlpha * alpha_;
    if (a <= 0.0f) return;
    LayOutSelf(a);
}

void Widget::ApplyGear(const Gear& g) {
    if (!g.controller) return;
    int page = g.controller->selectedIndex();
    if (g.kind == GearKind::Visible) {
        // Hidden unless the selected page is listed: with pages {0, 2}, page 1 hides the widget,
        // and an empty list hides it on every page.
        gearHidden_ = std::find(g.visiblePages.begin(), g.visiblePages.end(), page) == g.visiblePages.end();
        return;
    }
    auto it = g.pageValues.find(page);
    // A page without its own entry falls back to the default value, so leaving a special page
    // restores the normal look.
    const GearValue& v = it != g.pageValues.end() ? it->second : g.defaultValue;
    switch (g.kind) {
        case GearKind::XY: setXY(v.xy); break;
        case GearKind::Color: setColor(v.color); break;
        case GearKind::Text: setText(g.textByKey ? LookupText(v.text) : v.text); break;
        case GearKind::Icon: setIcon(v.text); break;
        case GearKind::Visible: break;
    }
}

// ---- Panel ------------------------------------------------------------------

Panel::Panel() = default;

Panel::~Panel() {
    // Transitions and children go before the panel's own fields.
    transitions_.clear();
    children_.clear();
}

Widget* Panel::AddChild(std::unique_ptr<Widget> child) {
    if (!child) return nullptr;
    if (child->parent_) {
        LogError(Cat("UI: ", child->name(), " already has a parent"));
        return nullptr;
    }
    Widget* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    // A filling child takes the panel's present size on each filling axis and keeps its own on the
    // other; later changes reach it through OnSizeChanged.
    if (raw->fillWidth || raw->fillHeight)
        raw->setSize(raw->fillWidth ? width() : raw->width(), raw->fillHeight ? height() : raw->height());
    orderDirty_ = true;
    return raw;
}

std::unique_ptr<Widget> Panel::RemoveChild(Widget* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<Widget> out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            // `order_` still holds the plain pointer to the removed child; the flag makes
            // DrawOrder rebuild the list before it is read again.
            orderDirty_ = true;
            return out;
        }
    }
    return nullptr;
}

void Panel::RemoveChildren() {
    children_.clear();
    orderDirty_ = true;
}

Widget* Panel::GetChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

int Panel::GetChildIndex(const Widget* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

// "a.b.c" finds the first child named "a" and asks it for "b.c". That first match decides: if it
// is no panel or lacks the rest, the result is null, even if a later sibling is also named "a".
Widget* Panel::GetChild(const std::string& name) const {
    auto dot = name.find('.');
    std::string head = dot == std::string::npos ? name : name.substr(0, dot);
    for (const auto& c : children_) {
        if (c->name() != head) continue;
        if (dot == std::string::npos) return c.get();
        if (auto* p = dynamic_cast<Panel*>(c.get())) return p->GetChild(name.substr(dot + 1));
        return nullptr;
    }
    return nullptr;
}

Controller* Panel::AddController(std::unique_ptr<Controller> c) {
    c->owner_ = this;
    controllers_.push_back(std::move(c));
    return controllers_.back().get();
}

Controller* Panel::GetController(const std::string& name) const {
    for (const auto& c : controllers_) {
        if (c->name() == name) return c.get();
    }
    return nullptr;
}

Transition* Panel::AddTransition(std::unique_ptr<Transition> t) {
    t->owner = this;
    // Room is reserved for the items present now, so fill the transition before adding it.
    t->ReserveBindings();
    transitions_.push_back(std::move(t));
    return transitions_.back().get();
}

Transition* Panel::GetTransition(const std::string& name) const {
    for (const auto& t : transitions_) {
        if (t->name() == name) return t.get();
    }
    return nullptr;
}

void Panel::ApplyGears(Controller* c) { ApplyGearsIn(this, c); }

// Walks the whole subtree, because a gear deep inside may follow a controller that belongs to a
// panel further up.
void Panel::ApplyGearsIn(Widget* w, Controller* c) {
    for (const Gear& g : w->gears) {
        if (g.controller == c) w->ApplyGear(g);
    }
    if (auto* p = dynamic_cast<Panel*>(w)) {
        for (const auto& child : p->children_) ApplyGearsIn(child.get(), c);
    }
}

void SortBySortingOrder(std::vector<Widget*>& list) {
    // Stability keeps insertion order among equals: A, B, C with orders 0, 5, 0 become A, C, B.
    std::stable_sort(list.begin(), list.end(),
                     [](const Widget* a, const Widget* b) { return a->sortingOrder() < b->sortingOrder(); });
}

const std::vector<Widget*>& Panel::DrawOrder() {
    if (orderDirty_) {
        order_.clear();
        order_.reserve(children_.size());
        for (const auto& c : children_) order_.push_back(c.get());
        SortBySortingOrder(order_);
        orderDirty_ = false;
    }
    return order_;
}

Widget* Panel::HitTest(glm::vec2 parentPoint) {
    if (!visible() || !touchable()) return nullptr;
    glm::vec3 v = glm::inverse(LocalMatrix()) * glm::vec3(parentPoint, 1.0f);
    glm::vec2 local(v.x, v.y);
    bool inside = InsideLocal(local);
    // Only a clipping panel rejects points outside its box; otherwise children that stick out can
    // still be hit.
    if (clip && !inside) return nullptr;
    const auto& order = DrawOrder();
    // Back to front of the draw order, so the topmost child wins.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (Widget* hit = (*it)->HitTest(local)) return hit;
    }
    // With no child hit, a panel that is not opaque lets the touch through to whatever lies
    // beneath it.
    return (opaque && inside) ? this : nullptr;
}

void Panel::DrawSelf(Canvas2D& canvas, float alpha) { DrawChildren(canvas, alpha); }

void Panel::LayOutSelf(float alpha) {
    for (Widget* c : DrawOrder()) c->LayOut(alpha);
}

void Panel::DrawChildren(Canvas2D& canvas, float alpha) {
    // The clip rectangle is in the panel's own units, since Draw has already pushed its matrix.
    if (clip) canvas.PushClip({0, 0, width(), height()});
    for (Widget* c : DrawOrder()) c->Draw(canvas, alpha);
    if (clip) canvas.PopClip();
}

// A child panel resized here runs its own OnSizeChanged, so the new size travels down through
// nested filling children.
void Panel::OnSizeChanged() {
    for (const auto& c : children_) {
        if (c->fillWidth || c->fillHeight)
            c->setSize(c->fillWidth ? width() : c->width(), c->fillHeight ? height() : c->height());
    }
}

}  // namespace rt::ui
