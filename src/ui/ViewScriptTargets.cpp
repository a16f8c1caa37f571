#include "ui/ViewScriptTargets.h"

#include "platform/ui/Stage.h"
#include "platform/ui/Widget.h"
#include "ui/UIManager.h"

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

bool Locate(const std::string& viewName, const std::string& path, glm::vec2& centre, std::string& why) {
    UIViewBase* view = FindOpenView(viewName);
    if (!view) {
        why = "the view is not open";
        return false;
    }
    rt::ui::Widget* w = view->MUIPlane();
    std::size_t start = 0;
    while (w && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        auto* panel = dynamic_cast<rt::ui::Panel*>(w);
        rt::ui::Widget* child = panel ? panel->GetChild(name) : nullptr;
        if (!child) {
            why = panel ? "no child \"" + name + "\" in \"" + w->name() + "\"" : "\"" + w->name() + "\" has no children";
            return false;
        }
        w = child;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    for (const rt::ui::Widget* up = w; up; up = up->parent()) {
        if (!up->visible()) {
            why = "\"" + up->name() + "\" is hidden";
            return false;
        }
    }
    rt::ui::Stage& stage = rt::ui::Stage::Get();
    const rt::Rect r = w->GlobalRect();
    const glm::vec2 at{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    // A touchable widget must be what the finger lands on (or hold it), not a dialog over it.
    if (w->touchable()) {
        rt::ui::Widget* hit = stage.HitTestStage(at);
        if (hit != w && !(hit && w->IsAncestorOf(hit))) {
            why = "covered by \"" + (hit ? hit->name() : std::string("nothing touchable")) + "\"";
            return false;
        }
    }
    centre = at * stage.contentScale();
    return true;
}

}  // namespace

rt::ScriptTargets ViewScriptTargets() {
    rt::ScriptTargets t;
    t.isOpen = [](const std::string& view) { return FindOpenView(view) != nullptr; };
    t.locate = Locate;
    return t;
}
