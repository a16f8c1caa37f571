/*
 * Builds a package component's widget tree on the first ui() call and keeps it on the stage while
 * the component is enabled. The panel owns the tree and the stage borrows a plain pointer to its
 * root, so the paths that free the tree call Show(false) first. Enabling or disabling only adds or
 * removes a root that exists already; neither builds one.
 */
#include "platform/ui/UIPanel.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Package.h"
#include "platform/ui/Stage.h"
#include "platform/ui/Transition.h"

namespace rt::ui {

// The built tree and the shown flag are not copied: the clone starts without a root and builds its
// own on its first ui() call.
UIPanel::UIPanel(const UIPanel& other)
    : CloneableComponent<UIPanel>(other),
      packageName(other.packageName),
      componentName(other.componentName),
      fitScreen(other.fitScreen),
      baseOrder_(other.baseOrder_),
      order_(other.order_) {}

UIPanel::~UIPanel() {
    Show(false);
    root_.reset();
}

// A key that is absent leaves its field at the current value; a wrongly typed string or order
// stops the load with `error` filled in.
bool UIPanel::Load(const rt::Json& props, std::string& error) {
    auto str = [&](const char* k, std::string& out) {
        if (!props.contains(k)) return true;
        if (!props[k].is_string()) {
            error = std::string("\"") + k + "\" must be a string";
            return false;
        }
        out = props[k].get<std::string>();
        return true;
    };
    if (!str("package", packageName) || !str("component", componentName)) return false;
    if (props.contains("sortingOrder")) {
        if (!props["sortingOrder"].is_number_integer()) {
            error = "\"sortingOrder\" must be an integer";
            return false;
        }
        baseOrder_ = props["sortingOrder"].get<int>();
    }
    if (props.contains("fitScreen")) fitScreen = props["fitScreen"].is_boolean() && props["fitScreen"].get<bool>();
    return true;
}

namespace {
void AutoPlay(Panel& p) {
    for (const auto& t : p.transitions()) {
        if (t->autoPlay) t->Play(nullptr, t->autoPlayTimes);
    }
    for (const auto& c : p.children()) {
        if (auto* cp = dynamic_cast<Panel*>(c.get())) AutoPlay(*cp);
    }
}
}  // namespace

Panel* UIPanel::ui() {
    if (root_) return root_.get();
    std::unique_ptr<Widget> w;
    if (packageName.empty()) {
        Packages::LogOnce("panel-nopkg:" + (HasObject() ? object().name() : std::string()),
                          Cat("UI面板没有指定包-->>>", HasObject() ? object().name() : std::string()));
    } else {
        w = Packages::CreateObject(packageName, componentName);
    }
    // A package object that is not a Panel stays in `w` and is freed on return, while the empty
    // panel takes its place.
    if (w && dynamic_cast<Panel*>(w.get())) {
        root_.reset(static_cast<Panel*>(w.release()));
    } else {
        // Whatever is missing was logged; the view still opens, with nothing in it.
        root_ = std::make_unique<Panel>();
        root_->setName(componentName);
        root_->setSize(Stage::Get().size());
    }
    if (fitScreen) root_->setSize(Stage::Get().size());
    root_->setSortingOrder(baseOrder_ + order_);
    AutoPlay(*root_);
    // A tree built while the component is inactive stays off the stage until OnEnable shows it.
    if (HasObject() && isActiveAndEnabled()) Show(true);
    return root_.get();
}

// Before the tree exists the order is only stored, and ui() applies it later. A template order of
// 100 with 5 set here gives the root 105.
void UIPanel::setSortingOrder(int order) {
    order_ = order;
    if (root_) root_->setSortingOrder(baseOrder_ + order_);
}

void UIPanel::Show(bool on) {
    // `shown_` mirrors the stage's list, so repeated calls neither add a root twice nor remove one
    // that is not there.
    if (!root_ || on == shown_) return;
    shown_ = on;
    if (on) {
        Stage::Get().AddRoot(root_.get());
    } else {
        Stage::Get().RemoveRoot(root_.get());
    }
}

void UIPanel::OnEnable() {
    if (root_) Show(true);
}

void UIPanel::OnDisable() { Show(false); }

void UIPanel::OnUpdate() {
    if (root_ && fitScreen) {
        glm::vec2 s = Stage::Get().size();
        if (s != root_->size()) {
            root_->setSize(s);
            // A view's root was fitted to the stage's height once; again for the new one.
            const auto& kids = root_->children();
            if (!kids.empty() && kids.front()->designXY) FitToHeight(*root_, Stage::Get().designSize().y);
        }
    }
}

void UIPanel::OnDestroy() {
    Show(false);
    root_.reset();
}

void RegisterComponents() { rt::ComponentRegistry::Register<UIPanel>(UIPanel::kTypeName); }

}  // namespace rt::ui
