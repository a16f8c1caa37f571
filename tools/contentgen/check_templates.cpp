// Content author's check: loads every template through the real component
// loaders, instantiates it, and plays every animation state of every hero to
// the end, printing the events each state sends in order. Kinds the runtime
// does not register in this build are replaced by a component that accepts
// anything, so one missing part does not hide problems in the others.
//
// Built by hand against a build tree (see tools/contentgen/README.md).

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#ifdef CHECK_WITH_RENDER
#include "platform/render/Render.h"
#endif

#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Load succeeds whatever the properties are, so a template that uses an unregistered kind can
// still be built. main also adds one to each hero it plays, purely as an object to hang event
// handlers on.
class AnyComponent : public rt::Component {
public:
    bool Load(const rt::Json&, std::string&) override { return true; }
};

void Collect(const rt::Json& node, std::set<std::string>& kinds) {
    if (node.contains("components"))
        for (const auto& c : node["components"]) kinds.insert(c["type"].get<std::string>());
    if (node.contains("children"))
        for (const auto& c : node["children"]) Collect(c, kinds);
}

struct EventLog : rt::Component {
    std::vector<std::string>* out = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    rt::Layers::Load();
    rt::RegisterAnimComponents();
    rt::RegisterPhysicsComponents();
#ifdef CHECK_WITH_RENDER
    rt::RegisterRenderComponents();
#endif
    const char* folders[] = {"Prefabs", "Prefabs_Role", "Prefabs_RoleSkill", "Prefabs_Props", "Prefabs_Fx"};
    // Register stand-ins for kinds this build does not know.
    for (const char* f : folders) {
        // The call is made for its effect: Names and Find below work on what it loaded, and the
        // returned list is not needed here.
        for (const auto& name : rt::Templates::LoadFolder(f)) (void)name;
    }
    std::set<std::string> kinds;
    std::vector<std::string> names;
    for (const char* f : folders)
        for (const auto& n : rt::Templates::Names(f)) names.push_back(n);
    // Re-read the raw JSON to find kinds (template nodes keep component JSON).
    std::function<void(const rt::TemplateNode&)> walk = [&](const rt::TemplateNode& n) {
        // The lambda is held in a std::function and captures it by reference, which is what lets
        // it call itself for the children. The set keeps one entry per kind however many nodes use
        // it.
        for (const auto& c : n.components) kinds.insert(c["type"].get<std::string>());
        for (const auto& c : n.children) walk(c);
    };
    for (const auto& n : names) walk(rt::Templates::Find(n)->root);
    for (const auto& k : kinds) {
        if (!rt::ComponentRegistry::Has(k)) {
            std::printf("stand-in for kind %s\n", k.c_str());
            rt::ComponentRegistry::Register(k, [] { return std::unique_ptr<rt::Component>(new AnyComponent()); });
        }
    }
    std::printf("%zu templates\n", names.size());
    rt::Engine engine;
    int bad = 0;
    // An optional first argument names the one template whose states are played. The others are
    // still instantiated and destroyed, so failures there are counted as well.
    std::string only = argc > 1 ? argv[1] : "";
    for (const auto& n : names) {
        const rt::Template* t = rt::Templates::Find(n);
        rt::SceneObject* obj = engine.Instantiate(*t);
        if (!obj) {
            std::printf("FAIL instantiate %s\n", n.c_str());
            ++bad;
            continue;
        }
        auto* anim = obj->GetComponent<rt::Animator>();
        // Playback needs an Animator on the root object and a template from Prefabs_Role. Anything
        // else has passed once it has been instantiated.
        if (anim && t->folder == "Prefabs_Role" && (only.empty() || n == only)) {
            const char* states[] = {"idle", "move", "beHit", "behit_fly", "behit_idle", "die", "atk_1", "atk_2",
                                    "atk_3", "atk_1_1", "atk_1_2", "atk_2_1", "atk_2_2", "atk_3_1", "atk_3_2"};
            std::vector<std::string> got;
            auto* logc = obj->AddComponent<AnyComponent>();
            const char* evs[] = {"roleMove_RightEvent", "roleMove_LeftEvent", "beHitEndEvent", "behit_idleEndEvent",
                                 "Skill_one_StartEvent", "Skill_one_CenterEvent", "Skill_one_EndEvent",
                                 "Skill_two_StartEvent", "Skill_two_CenterEvent", "Skill_two_EndEvent",
                                 "Skill_three_StartEvent", "Skill_three_CenterEvent", "Skill_three_EndEvent",
                                 "Skill_two_2_EndEvent", "Skill_three_1_StartEvent", "Skill_three_FxEvent",
                                 "Skill_three_1_EndEvent", "Skill_one_1_StartEvent", "Skill_one_1_EndEvent",
                                 "Skill_two_1_StartEvent", "Skill_two_1_EndEvent", "Skill_three_2_StartEvent",
                                 "Skill_three_2_EndEvent"};
            for (const char* e : evs) {
                // Each handler keeps its own copy of the name, since this string ends with the
                // loop pass while the handler is called later, during Step. All handlers append to
                // the same list, which gives the order of arrival across events.
                std::string name = e;
                logc->OnMessage(name, [&got, name](const std::string&) { got.push_back(name); });
            }
            for (const char* s : states) {
                // A missing state is counted and skipped, so the remaining states of the same hero
                // are still played.
                if (!anim->HasState(s)) {
                    std::printf("FAIL %s has no state %s\n", n.c_str(), s);
                    ++bad;
                    continue;
                }
                // Emptied before Play so that the line printed for a state holds only the events
                // that arrived after it started.
                got.clear();
                anim->Play(s);
                auto info = anim->GetCurrentStateInfo();
                float len = info.length;
                // Time advances in fixed steps of 1/60 s until 0.05 s past the length, so that an
                // event on the last frame still arrives. A state of 0.52 s runs while tt is below
                // 0.57, which is 35 steps or about 0.58 s.
                for (float tt = 0; tt < len + 0.05f; tt += 1.0f / 60.0f) engine.Step(1.0f / 60.0f);
                std::string line;
                for (auto& g : got) line += " " + g;
                std::printf("  %s %-10s %5.2fs%s%s\n", n.c_str(), s, len, info.loop ? " loop" : "", line.c_str());
            }
        }
        engine.Destroy(obj);
        // One frame is run after Destroy and before the next template is instantiated in the same
        // engine.
        engine.Step(0.016f);
    }
    std::printf("%d failures\n", bad);
    // Failed instantiations and missing states both add to bad. The events themselves are only
    // printed, for the reader to judge, and do not affect the exit status.
    return bad ? 1 : 0;
}
