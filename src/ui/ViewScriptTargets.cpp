/*
 * Turns the names used by an input script into open views and points on the screen. A lookup picks
 * the view by name, walks the widget path down from that view's plane, then checks that the target
 * is visible and not covered, and only then gives out its centre. The table built at the end hands
 * these functions to the script side. They keep no state, so each call answers for the UI as it
 * stands at that moment.
 */
#include "ui/ViewScriptTargets.h"

#include "platform/ui/Stage.h"
#include "platform/ui/Widget.h"
#include "ui/UIManager.h"

// The page is tried before the dialogs, so it wins if both carry the same name. Without a manager
// nothing counts as open.
UIViewBase* FindOpenView(const std::string& name) {
    UIManager* m = UIManager::Instance();
    if (!m) return nullptr;
    if (UIViewBase* page = m->mCurView.Get(); page && page->mViewName == name) return page;
    for (auto& [type, ref] : m->mPopDic) {
        if (UIViewBase* pop = ref.Get(); pop && pop->mViewName == name) return pop;
    }
    return nullptr;
}

namespace {

using rt::TargetState;

bool Shown(const rt::ui::Widget* w) {
    for (; w; w = w->parent())
        if (!w->visible()) return false;
    return true;
}

// Widget `path` ("a/b/c") of the open view `viewName`; a '*' ending the last
// name takes the shown child with that beginning whose centre is nearest `near`.
TargetState Find(const std::string& viewName, const std::string& path, glm::vec2 near, glm::vec2& centre,
                 std::string& why) {
    UIViewBase* view = FindOpenView(viewName);
    if (!view) {
        why = "the view is not open";
        return TargetState::NotShown;
    }
    rt::ui::Stage& stage = rt::ui::Stage::Get();
    auto centreOf = [&](const rt::ui::Widget* w) {
        const rt::Rect r = w->GlobalRect();
        return stage.ToScreen(glm::vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    };
    rt::ui::Widget* w = view->MUIPlane();
    std::size_t start = 0;
    // For "a/b" the first round takes "a" and moves start to 2; the second finds no slash, takes
    // "b" and leaves.
    while (w && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        auto* panel = dynamic_cast<rt::ui::Panel*>(w);
        rt::ui::Widget* child = nullptr;
        if (panel && slash == std::string::npos && !name.empty() && name.back() == '*') {
            const std::string begin = name.substr(0, name.size() - 1);
            bool any = false;
            float best = 0.0f;
            for (const auto& owned : panel->children()) {
                rt::ui::Widget* c = owned.get();
                if (c->name().compare(0, begin.size(), begin) != 0) continue;
                any = true;
                if (!Shown(c)) continue;
                // Both points are in screen coordinates, and the squared distance is enough for
                // comparing.
                const glm::vec2 d = centreOf(c) - near;
                const float dist = d.x * d.x + d.y * d.y;
                if (!child || dist < best) child = c, best = dist;
            }
            if (!child) {
                // A match that is merely hidden gives NotShown; no match at all gives Missing.
                why = any ? "no \"" + name + "\" is shown" : "no child \"" + name + "\" in \"" + w->name() + "\"";
                return any ? TargetState::NotShown : TargetState::Missing;
            }
        } else {
            child = panel ? panel->GetChild(name) : nullptr;
        }
        if (!child) {
            why = panel ? "no child \"" + name + "\" in \"" + w->name() + "\"" : "\"" + w->name() + "\" has no children";
            return TargetState::Missing;
        }
        w = child;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // The walk above passes through hidden parents, so visibility is checked here, from the target
    // upwards.
    for (const rt::ui::Widget* up = w; up; up = up->parent()) {
        if (!up->visible()) {
            why = "\"" + up->name() + "\" is hidden";
            return TargetState::NotShown;
        }
    }
    const rt::Rect r = w->GlobalRect();
    const glm::vec2 at{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    // A touchable widget must be what the finger lands on (or hold it), not a dialog over it.
    if (w->touchable()) {
        rt::ui::Widget* hit = stage.HitTestStage(at);
        // A hit on a descendant counts too, such as a touchable icon inside a button.
        if (hit != w && !(hit && w->IsAncestorOf(hit))) {
            why = "covered by \"" + (hit ? hit->name() : std::string("nothing touchable")) + "\"";
            return TargetState::NotShown;
        }
    }
    centre = stage.ToScreen(at);
    return TargetState::Shown;
}

// With a '*' path this takes the match nearest the screen's origin, since no other point is given.
bool Locate(const std::string& viewName, const std::string& path, glm::vec2& centre, std::string& why) {
    return Find(viewName, path, glm::vec2(0.0f), centre, why) == TargetState::Shown;
}

}  // namespace

rt::ScriptTargets ViewScriptTargets() {
    rt::ScriptTargets t;
    t.isOpen = [](const std::string& view) { return FindOpenView(view) != nullptr; };
    t.locate = Locate;
    t.find = Find;
    return t;
}
