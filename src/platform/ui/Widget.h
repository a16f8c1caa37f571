#pragma once
// The retained widget tree of the UI toolkit.
//
// Coordinates are design units (the stage maps them to pixels with the content
// scale). A widget's position is its top-left corner in its parent's space, y
// downwards; scale and rotation turn about the pivot (fractions of the size).
//
// Widgets are rt::Object, so views keep rt::Ref<Widget> handles that read empty
// once the tree is gone.

#include "platform/core/Canvas2D.h"
#include "platform/core/Object.h"
#include "platform/ui/Events.h"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt::ui {

class Panel;
class Controller;
class Transition;

// How a root's direct child follows a stage taller or shorter than the
// height its package was laid out for (FitToHeight, platform/ui/Layout.h).
enum class Anchor { Spread, Top, Middle, Bottom, Fit, Block };

// What a controller page switches on a widget.
enum class GearKind { Visible, XY, Color, Text, Icon };

struct GearValue {
    glm::vec2 xy{0.0f};
    Color color{};
    std::string text;  // text or icon URL
};

struct Gear {
    Controller* controller = nullptr;
    GearKind kind = GearKind::Visible;
    std::vector<int> visiblePages;       // Visible: shown on these pages
    std::map<int, GearValue> pageValues; // others: value on a page
    GearValue defaultValue;              // others: value on every other page
    bool textByKey = false;              // Text: the values are text-table keys ("textKey" gears)
};

class Widget : public rt::Object {
public:
    Widget();
    ~Widget() override;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual const char* KindName() const { return "Widget"; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    Panel* parent() const { return parent_; }

    float x() const { return pos_.x; }
    float y() const { return pos_.y; }
    glm::vec2 xy() const { return pos_; }
    void setXY(float x, float y) { pos_ = {x, y}; }
    void setXY(glm::vec2 p) { pos_ = p; }
    void setX(float x) { pos_.x = x; }
    void setY(float y) { pos_.y = y; }

    float width() const { return size_.x; }
    float height() const { return size_.y; }
    glm::vec2 size() const { return size_; }
    void setSize(float w, float h);
    void setSize(glm::vec2 s) { setSize(s.x, s.y); }

    glm::vec2 pivot() const { return pivot_; }
    void setPivot(float px, float py) { pivot_ = {px, py}; }
    glm::vec2 scale() const { return scale_; }
    void setScale(float sx, float sy) { scale_ = {sx, sy}; }
    void setScale(glm::vec2 s) { scale_ = s; }
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = a; }

    // Effective visibility: set by code and not hidden by a controller page.
    bool visible() const { return visible_ && !gearHidden_; }
    bool visibleSelf() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }
    bool touchable() const { return touchable_; }
    void setTouchable(bool on) { touchable_ = on; }

    // Draw order among siblings (and among the stage's roots): higher draws later.
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order);

    // Follows the parent's size ("fill" in packages): width, height or both.
    bool fillWidth = false, fillHeight = false;

    // Packages' "anchor" and, for Anchor::Fit, "fitBetween": the siblings
    // above and below whose edges bound it (empty: the root's edge).
    Anchor anchor = Anchor::Spread;
    std::string fitAbove, fitBelow;
    // The position and scale the package gave, kept by the first FitToHeight.
    std::optional<glm::vec2> designXY, designScale;

    // Extra scale while pressed (buttons), applied about the centre.
    float pressScale = 1.0f;

    // Text, icon and colour: meaningful for labels, buttons, loaders and
    // images; the base ignores them so controller pages can switch any widget.
    virtual std::string text() const { return {}; }
    virtual void setText(const std::string& t) { (void)t; }
    virtual std::string icon() const { return {}; }
    virtual void setIcon(const std::string& url) { (void)url; }
    virtual Color color() const { return {}; }
    virtual void setColor(const Color& c) { (void)c; }

    // The text-table key the package gave ("textKey"), empty for a literal
    // text: Retext() (platform/ui/TextKeys.h) shows its text again.
    std::string textKey;

    // Any value a view wants to keep on the widget (a record on a button, ...).
    std::any data;

    EventList<> onClick;

    // Matrices from this widget's space to its parent's, and to the stage's.
    glm::mat3 LocalMatrix() const;
    glm::mat3 GlobalMatrix() const;
    glm::vec2 GlobalToLocal(glm::vec2 stagePoint) const;
    glm::vec2 LocalToGlobal(glm::vec2 localPoint) const;
    // The bounding box of this widget in stage units.
    Rect GlobalRect() const;

    // The topmost touchable widget under a point given in the parent's space.
    virtual Widget* HitTest(glm::vec2 parentPoint);
    bool IsAncestorOf(const Widget* w) const;
    // The stage root this widget hangs under (itself for a root).
    const Widget* Root() const;

    // Draws this widget (and children) with `alpha` of the parents.
    void Draw(Canvas2D& canvas, float parentAlpha);
    // What a draw does besides drawing, for a stage nobody sees: the same
    // walk as Draw (visible, not wholly transparent, children in draw order)
    // calling LayOutSelf, so sizes a draw would settle (a label fitted to its
    // text) come out the same, and nothing is drawn.
    void LayOut(float parentAlpha);

    // Gears bound to controllers of an ancestor component.
    std::vector<Gear> gears;
    void ApplyGear(const Gear& g);

protected:
    virtual void DrawSelf(Canvas2D& canvas, float alpha) {
        (void)canvas;
        (void)alpha;
    }
    // A widget whose DrawSelf changes its own state (its size) does that here too.
    virtual void LayOutSelf(float alpha) { (void)alpha; }
    virtual void OnSizeChanged() {}
    bool InsideLocal(glm::vec2 p) const { return p.x >= 0 && p.y >= 0 && p.x < size_.x && p.y < size_.y; }

private:
    friend class Panel;
    friend class Stage;
    std::string name_;
    Panel* parent_ = nullptr;
    glm::vec2 pos_{0.0f}, size_{0.0f}, pivot_{0.0f}, scale_{1.0f};
    float rotation_ = 0.0f;
    float alpha_ = 1.0f;
    bool visible_ = true;
    bool touchable_ = true;
    int sortingOrder_ = 0;

public:
    bool gearHidden_ = false;  // set by Visible gears
};

// A component: ordered children found by name, its controllers and transitions.
class Panel : public Widget {
public:
    Panel();
    ~Panel() override;
    const char* KindName() const override { return "Panel"; }

    Widget* AddChild(std::unique_ptr<Widget> child);
    template <typename T>
    T* Add(std::unique_ptr<T> child) {
        T* raw = child.get();
        AddChild(std::move(child));
        return raw;
    }
    std::unique_ptr<Widget> RemoveChild(Widget* child);
    void RemoveChildren();
    int numChildren() const { return static_cast<int>(children_.size()); }
    Widget* GetChildAt(int index) const;
    int GetChildIndex(const Widget* child) const;
    // Direct child by name; "a.b.c" walks down through components.
    Widget* GetChild(const std::string& name) const;
    template <typename T>
    T* GetChild(const std::string& name) const {
        return dynamic_cast<T*>(GetChild(name));
    }
    const std::vector<std::unique_ptr<Widget>>& children() const { return children_; }

    Controller* AddController(std::unique_ptr<Controller> c);
    Controller* GetController(const std::string& name) const;
    const std::vector<std::unique_ptr<Controller>>& controllers() const { return controllers_; }
    Transition* AddTransition(std::unique_ptr<Transition> t);
    Transition* GetTransition(const std::string& name) const;
    const std::vector<std::unique_ptr<Transition>>& transitions() const { return transitions_; }

    // Opaque components are hit where they have no children; others only through children.
    bool opaque = false;
    // Children are clipped to the component's rectangle.
    bool clip = false;

    // Re-applies every gear bound to `c` in this component's subtree.
    void ApplyGears(Controller* c);

    Widget* HitTest(glm::vec2 parentPoint) override;
    void MarkOrderDirty() { orderDirty_ = true; }

protected:
    void DrawSelf(Canvas2D& canvas, float alpha) override;
    void LayOutSelf(float alpha) override;
    void DrawChildren(Canvas2D& canvas, float alpha);
    void OnSizeChanged() override;
    const std::vector<Widget*>& DrawOrder();

private:
    void ApplyGearsIn(Widget* w, Controller* c);
    std::vector<std::unique_ptr<Widget>> children_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<std::unique_ptr<Transition>> transitions_;
    std::vector<Widget*> order_;
    bool orderDirty_ = true;
};

// Sorted view of widgets by sorting order, stable for equal orders.
void SortBySortingOrder(std::vector<Widget*>& list);

}  // namespace rt::ui
