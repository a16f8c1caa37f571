// content-check: the templates against what the game and the configuration
// document ask of them. Every template is loaded and instantiated through the
// runtime's own component loaders, every skin plays each of its states to the
// end, and the marked frames each state sends are compared with the ones the
// fighter and hero code need, in order (a missing end event strands a fighter).
//
//   content-check [--print]     exit 0 = clean, 1 = problems
//
// --print lists the events every state of every skin sends.
// Kinds this build does not register (the game's own decoration and marker
// components when the game library is not linked) are accepted as they are.

#include "data/HeroList.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/shatter/ShatterTool.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Serves two purposes. Registered under a kind the build lacks, it accepts any properties, so
// templates using that kind still load; added to a skin's copy in CheckSkins, it is the component
// that listens for the marked frames.
class StandIn : public rt::Component {
public:
    bool Load(const rt::Json&, std::string&) override { return true; }
};

// Both loading passes, the file count, the UI layer check and the instantiation run go through
// this list, so templates in a folder not named here are neither loaded nor checked.
const char* kFolders[] = {"Prefabs", "Prefabs_Role", "Prefabs_RoleSkill", "Prefabs_Props", "Prefabs_Fx"};
#define ARENA_CHECK_HERO_NAME(Hero) #Hero,
// ARENA_HEROES applies the macro to each hero, and the macro turns the name into a string followed
// by a comma, which gives the initialiser list. A hero that has skins also needs an entry in
// kHeroEvents, since CheckSkins looks it up with at(), which throws when there is none.
const char* kHeroes[] = {ARENA_HEROES(ARENA_CHECK_HERO_NAME)};
#undef ARENA_CHECK_HERO_NAME
// Every skin must have all of these states, including those its hero has no required events for.
// Each one is also played, so its events show up with --print.
const char* kStates[] = {"idle",  "move",  "beHit", "behit_fly", "behit_idle", "die",     "atk_1",  "atk_2",
                         "atk_3", "atk_1_1", "atk_1_2", "atk_2_1", "atk_2_2",  "atk_3_1", "atk_3_2"};

using Events = std::vector<std::string>;
// The marked frames a state must send, in this order (others may come between).
const std::map<std::string, Events> kCommonEvents = {
    {"move", {"roleMove_RightEvent", "roleMove_LeftEvent"}},
    {"behit_idle", {"behit_idleEndEvent"}},
};
// Every attack state a release enters (atk_1, atk_2, atk_3) ends on its end
// event: without it the fighter never leaves the attack.
const std::map<std::string, std::map<std::string, Events>> kHeroEvents = {
    {"Kalto",
     {{"atk_1", {"Skill_one_StartEvent", "Skill_one_EndEvent"}},
      {"atk_2", {"Skill_two_StartEvent", "Skill_two_EndEvent"}},
      {"atk_3", {"Skill_three_StartEvent", "Skill_three_EndEvent"}}}},
    {"Tevrin",
     {{"atk_1", {"Skill_one_StartEvent", "Skill_one_EndEvent"}},
      {"atk_2", {"Skill_two_StartEvent", "Skill_two_EndEvent"}},
      {"atk_3", {"Skill_three_StartEvent", "Skill_three_EndEvent"}}}},
    {"Misola",
     {{"atk_1", {"Skill_one_StartEvent", "Skill_one_CenterEvent", "Skill_one_EndEvent"}},
      {"atk_2", {"Skill_two_StartEvent", "Skill_two_CenterEvent", "Skill_two_EndEvent"}},
      {"atk_2_2", {"Skill_two_2_EndEvent"}},
      {"atk_3", {"Skill_three_StartEvent", "Skill_three_CenterEvent", "Skill_three_EndEvent"}}}},
    {"Garrak",
     {{"atk_1", {"Skill_one_StartEvent", "Skill_one_EndEvent"}},
      {"atk_2", {"Skill_two_StartEvent", "Skill_two_CenterEvent", "Skill_two_EndEvent"}},
      {"atk_3", {"Skill_three_StartEvent", "Skill_three_EndEvent"}},
      {"atk_3_1", {"Skill_three_1_StartEvent", "Skill_three_FxEvent", "Skill_three_1_EndEvent"}}}},
    {"Ombrel",
     {{"atk_1", {"Skill_one_StartEvent", "Skill_one_EndEvent"}},
      {"atk_1_1", {"Skill_one_1_StartEvent", "Skill_one_1_EndEvent"}},
      {"atk_2", {"Skill_two_StartEvent", "Skill_two_EndEvent"}},
      {"atk_2_1", {"Skill_two_1_StartEvent", "Skill_two_1_EndEvent"}},
      {"atk_3", {"Skill_three_StartEvent", "Skill_three_EndEvent"}},
      {"atk_3_1", {"Skill_three_1_StartEvent"}},
      {"atk_3_2", {"Skill_three_2_StartEvent", "Skill_three_2_EndEvent"}}}},
};
// The listener subscribes to these names and no others. An event added to kCommonEvents or
// kHeroEvents must be added here too, or its state would be reported as not sending it.
// beHitEndEvent is required by neither table; it is recorded for --print and for the text of
// problem lines.
const char* kAllEvents[] = {
    "roleMove_RightEvent",    "roleMove_LeftEvent",     "beHitEndEvent",         "behit_idleEndEvent",
    "Skill_one_StartEvent",   "Skill_one_CenterEvent",  "Skill_one_EndEvent",    "Skill_two_StartEvent",
    "Skill_two_CenterEvent",  "Skill_two_EndEvent",     "Skill_three_StartEvent", "Skill_three_CenterEvent",
    "Skill_three_EndEvent",   "Skill_two_2_EndEvent",   "Skill_three_1_StartEvent", "Skill_three_FxEvent",
    "Skill_three_1_EndEvent", "Skill_one_1_StartEvent", "Skill_one_1_EndEvent",  "Skill_two_1_StartEvent",
    "Skill_two_1_EndEvent",   "Skill_three_2_StartEvent", "Skill_three_2_EndEvent"};

// Effects the skill framework arms: a trigger sphere on the root.
const char* kArmed[] = {"Kalto_skill_oneFx",      "Kalto_skill_twoFx",     "Kalto_skill_threeFx",
                        "Tevrin_skill_oneFx",     "Tevrin_skill_twoFx",    "Tevrin_skill_threeFx",
                        "Misola_skill_oneFx",     "Misola_skill_twoFx",    "Misola_skill_threeFx_1",
                        "Garrak_skill_oneFx",     "Garrak_skill_twoFx",    "Garrak_skill_threeFx_3",
                        "Ombrel_skill_oneFx",     "Ombrel_skill_twoFx_0",  "Ombrel_skill_twoFx_1",
                        "Ombrel_skill_threeFx_3"};
// Further names the game asks the pool for.
const char* kOthers[] = {"Kalto_skill_threeFx_1",  "Kalto_skill_behitFx",    "Tevrin_skill_oneFx_x",
                         "Tevrin_skill_behitFx",   "Misola_skill_threeFx_0", "Misola_skill_behitFx",
                         "Garrak_skill_threeFx_0", "Garrak_skill_threeFx_1", "Garrak_skill_threeFx_2",
                         "Garrak_skill_behitFx",   "Ombrel_skill_threeFx_0", "Ombrel_skill_threeFx_1",
                         "Ombrel_skill_threeFx_2", "Ombrel_skill_behitFx",   "Fx_useSkill",
                         "Fx_roleMove",            "Fx_roleUp",              "Fx_propsDestory",
                         "Props_FlyKnify",         "Props_Defend",           "Props_parentPoint",
                         "roleFeature_jiantou",    "roleFeature_playerRing"};

// Shared by all the checks. They add to it and carry on, so one run shows as many problems as it
// can; main prints the list at the end and takes the exit status from whether it is empty.
std::vector<std::string> problems;
void Problem(const std::string& p) { problems.push_back(p); }

// Looks at the components of this node alone, not at its children. Without a pred any component of
// the kind will do; with one, a component must have the kind and also satisfy pred.
bool HasKind(const rt::TemplateNode& n, const std::string& kind, std::function<bool(const rt::Json&)> pred = {}) {
    for (const auto& c : n.components)
        if (c["type"].get<std::string>() == kind && (!pred || pred(c))) return true;
    return false;
}
// Searches direct children only and returns the first with that name, or null. The pointer leads
// into the template's own tree, so it must not be kept past Templates::Clear.
const rt::TemplateNode* Child(const rt::TemplateNode& n, const std::string& name) {
    for (const auto& c : n.children)
        if (c.name == name) return &c;
    return nullptr;
}
// Depth first, testing a node before its children, so the node itself can be the answer and the
// first match in document order wins.
const rt::TemplateNode* FindDeep(const rt::TemplateNode& n, const std::function<bool(const rt::TemplateNode&)>& f) {
    if (f(n)) return &n;
    for (const auto& c : n.children)
        if (auto* r = FindDeep(c, f)) return r;
    return nullptr;
}
// Visits the node and then everything below it, at any depth.
void Walk(const rt::TemplateNode& n, const std::function<void(const rt::TemplateNode&)>& f) {
    f(n);
    for (const auto& c : n.children) Walk(c, f);
}
// Accepts null so that the result of Child can be passed straight in. A missing parent then gives
// an empty list, and the caller's count or name test reports it.
std::vector<std::string> ChildNames(const rt::TemplateNode* n) {
    std::vector<std::string> out;
    if (n)
        for (const auto& c : n->children) out.push_back(c.name);
    return out;
}
bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// A missing template is a problem and gives null, so callers must test the result. A template in
// the wrong folder is also a problem but is still returned, which lets the caller go on checking
// its contents. An empty folder name skips the folder test.
const rt::Template* Need(const std::string& name, const std::string& folder = "") {
    const rt::Template* t = rt::Templates::Find(name);
    if (!t) {
        Problem("missing template " + name);
        return nullptr;
    }
    if (!folder.empty() && t->folder != folder) Problem(name + " is in " + t->folder + ", expected " + folder);
    return t;
}

// Follows the names in config.json to the templates: theme rows to role prefabs, missions to maps,
// propsConfig rows to props, and skillConfig rows to the variants under roleFeature_jiantou. It
// relies on the templates being loaded already.
void CheckDocumentNames() {
    std::ifstream in(rt::Paths::Join(rt::Paths::Join(rt::Paths::Content(), "config"), "config.json"));
    std::stringstream ss;
    ss << in.rdbuf();
    std::string err;
    auto doc = rt::ParseJsonObject(ss.str(), &err);
    if (!doc) {
        Problem("config.json: " + err);
        return;
    }
    const rt::Json& cfg = *doc;
    for (const auto& row : cfg["theme"]) {
        int type = row["type"].get<int>();
        // Only rows of type 1 and 1000 to 1004 have their prefab looked up among the role
        // templates; a row of type 999 or 1005 is passed over.
        if (type == 1 || (type >= 1000 && type <= 1004)) Need(row["prefab"].get<std::string>(), "Prefabs_Role");
    }
    // The largest enemyNum of each map over all its missions. With two missions on one map asking
    // for 3 and 5 enemies, the entry goes from 0 to 3 to 5, and the map is checked once, against
    // 5.
    std::map<std::string, int> maxEnemies;
    for (const auto& m : cfg["mission"]) {
        auto& v = maxEnemies[m["map"].get<std::string>()];
        v = std::max(v, m["enemyNum"].get<int>());
    }
    for (const auto& [map, n] : maxEnemies) {
        const rt::Template* t = Need(map, "Prefabs");
        if (!t) continue;
        const auto& root = t->root;
        if (!Child(root, "mainRole")) Problem(map + ": no mainRole");
        // A missing AiRole counts as zero points, so it is reported here as too few whenever a
        // mission on the map has an enemy.
        if (static_cast<int>(ChildNames(Child(root, "AiRole")).size()) < n)
            Problem(map + ": AiRole needs " + std::to_string(n) + " points");
        if (!Child(root, "RoleProps")) Problem(map + ": no RoleProps");
        // Gathers the layer of every node in the map, so the loop after the walk can tell whether
        // each required layer is used at least once.
        std::set<int> layers;
        Walk(root, [&](const rt::TemplateNode& x) {
            layers.insert(x.layer);
            if (x.layer == rt::Layers::NameToLayer("obstacle_move") &&
                !(HasKind(x, "Rigidbody") && HasKind(x, "BoxCollider")))
                Problem(map + "/" + x.name + ": a movable obstacle needs a box and a body on the same object");
        });
        for (const char* l : {"wall_not", "wall_obstacle", "obstacle_move"})
            if (!layers.count(rt::Layers::NameToLayer(l))) Problem(map + ": nothing on " + l);
    }
    const int propsLayer = rt::Layers::NameToLayer("props");
    for (const auto& row : cfg["propsConfig"]) {
        std::string prefab = row["prefab"].get<std::string>();
        int type = row["type"].get<int>();
        const rt::Template* t = Need(prefab, "Prefabs_Props");
        // For type 0 it is enough that the template exists in the right folder; the name ending
        // and the collider are checked for the other types.
        if (!t || type == 0) continue;
        std::string suffix = "_";
        suffix += std::to_string(type);
        // The name must end in an underscore and the type. For type 3 the suffix is "_3": a name
        // ending in "_3" passes, one ending in "_13" fails because its last two characters are
        // "13". The length test comes first because the sizes are unsigned: for a shorter name the
        // subtraction would wrap and compare would throw.
        if (prefab.size() < suffix.size() || prefab.compare(prefab.size() - suffix.size(), suffix.size(), suffix) != 0)
            Problem(prefab + " does not end in " + suffix);
        if (t->root.layer != propsLayer || !(HasKind(t->root, "SphereCollider") || HasKind(t->root, "BoxCollider")))
            Problem(prefab + ": the root needs a collider on layer props");
    }
    if (const rt::Template* jt = Need("roleFeature_jiantou", "Prefabs")) {
        // The variants are the direct children of the jiantou node, and each skill_yuanName must
        // match one of them exactly. If jiantou is missing the list is empty and every row is
        // reported.
        auto variants = ChildNames(Child(jt->root, "jiantou"));
        for (const auto& row : cfg["skillConfig"]) {
            std::string v = row["skill_yuanName"].get<std::string>();
            if (!Contains(variants, v)) Problem("roleFeature_jiantou/jiantou has no " + v);
        }
        const rt::TemplateNode* yuan = Child(jt->root, "yuan");
        if (!yuan || !Child(*yuan, "F_point")) Problem("roleFeature_jiantou needs yuan/F_point");
    }
}

// Checks the shape of templates that the configuration does not name: each hero's rolePoint, the
// armed effects, the other pooled names and the props' parent point. Works on the loaded trees
// without making copies.
void CheckStructure() {
    // Reads kHeroes[0] to kHeroes[4], so the hero list must hold at least five names and this
    // bound has to change along with it.
    for (int h = 0; h < 5; ++h) {
        std::string hero = kHeroes[h];
        const rt::Template* rp = Need(hero + "_rolePoint", "Prefabs_Role");
        if (!rp) continue;
        for (const char* c : {"Ray_F_L", "Ray_F_R", "Ray_S", "skill_one", "skill_two", "skill_three"})
            if (!Child(rp->root, c)) Problem(hero + "_rolePoint: no " + c);
        // These lists are empty when the skill node is absent, so a missing skill_three, for
        // example, is reported above and again by the hero rules below that need children in it.
        auto one = ChildNames(Child(rp->root, "skill_one"));
        auto two = ChildNames(Child(rp->root, "skill_two"));
        auto three = ChildNames(Child(rp->root, "skill_three"));
        if (hero == "Kalto" && three.size() < 2) Problem("Kalto skill_three needs two children");
        if (hero == "Misola" && three.empty()) Problem("Misola skill_three needs a child");
        if (hero == "Tevrin" && (two.empty() || three.empty())) Problem("Tevrin skill_two/three need arrow children");
        if (hero == "Ombrel") {
            if (!Contains(one, "point") || !Contains(one, "Fx")) Problem("Ombrel skill_one needs point children and Fx");
            for (const char* c : {"zero", "one"})
                if (!Contains(two, c)) Problem(std::string("Ombrel skill_two needs ") + c);
            for (const char* c : {"zero", "one", "two", "three"})
                if (!Contains(three, c)) Problem(std::string("Ombrel skill_three needs ") + c);
        }
    }
    for (const char* n : kArmed) {
        const rt::Template* t = Need(n, "Prefabs_RoleSkill");
        // The collider must be on the root itself, and a SphereCollider without an isTrigger key
        // counts as not being a trigger.
        if (t && !HasKind(t->root, "SphereCollider", [](const rt::Json& c) { return c.value("isTrigger", false); }))
            Problem(std::string(n) + ": the root needs a trigger SphereCollider");
    }
    // Uses Find, not Need, because the kArmed loop above has already reported this name if it is
    // missing; Props_parentPoint below is treated the same way after the kOthers loop.
    if (const rt::Template* t = rt::Templates::Find("Ombrel_skill_oneFx"))
        if (t->root.children.empty() || !HasKind(t->root.children[0], "ParticleEmitter"))
            Problem("Ombrel_skill_oneFx: its first child needs particles");
    for (const char* n : kOthers) Need(n);
    if (const rt::Template* pp = rt::Templates::Find("Props_parentPoint"))
        for (const char* c : {"RoleProps_Defend_2", "RoleProps_FlyKnify_4"})
            if (!Child(pp->root, c)) Problem(std::string("Props_parentPoint: no ") + c);
    const int ui = rt::Layers::NameToLayer("UI");
    for (const char* f : kFolders)
        for (const auto& name : rt::Templates::Names(f))
            Walk(rt::Templates::Find(name)->root, [&](const rt::TemplateNode& x) {
                // No node of any template, at any depth, may be on layer UI.
                if (x.layer == ui) Problem(name + "/" + x.name + " is on layer UI");
            });
}

// The comparison with 0 makes rfind a prefix test. Kalto_skin with anything after it gives Kalto,
// while Kalto_rolePoint gives an empty string, which CheckSkins uses to skip templates that are
// not skins.
std::string HeroOf(const std::string& skin) {
    for (const char* h : kHeroes)
        if (skin.rfind(std::string(h) + "_skin", 0) == 0) return h;
    return {};
}

// For each skin, first checks the template's tree, then makes a live copy, plays every state on it
// and compares the recorded events with the required ones. The engine is stepped by hand, so the
// playing does not wait for real time.
void CheckSkins(rt::Engine& engine, bool print) {
    for (const auto& name : rt::Templates::Names("Prefabs_Role")) {
        std::string hero = HeroOf(name);
        if (hero.empty()) continue;
        const rt::Template* t = rt::Templates::Find(name);
        if (!HasKind(t->root, "Animator") || !HasKind(t->root, "Rigidbody") ||
            !(HasKind(t->root, "CapsuleCollider") || HasKind(t->root, "BoxCollider")))
            Problem(name + ": the root needs an Animator, a Rigidbody and a collider");
        if (hero == "Garrak") {
            // The weapon nodes may sit at any depth in the skin, but the rule is about their first
            // child, so its position among its siblings matters.
            auto* w = FindDeep(t->root, [](const rt::TemplateNode& n) { return HasKind(n, "Garrak_Weapon"); });
            auto* fx = FindDeep(t->root, [](const rt::TemplateNode& n) { return HasKind(n, "Garrak_WeaponFx"); });
            if (!w || w->children.empty()) Problem(name + ": needs Garrak_Weapon with a first child");
            if (!fx || fx->children.empty() || !HasKind(fx->children[0], "ParticleEmitter"))
                Problem(name + ": Garrak_WeaponFx's first child needs particles");
        }
        if (hero == "Ombrel" && !Child(t->root, "ombrel")) Problem(name + ": no child ombrel");

        rt::SceneObject* obj = engine.Instantiate(*t);
        auto* anim = obj ? obj->GetComponent<rt::Animator>() : nullptr;
        if (!anim) {
            Problem(name + ": no animator on the copy");
            if (obj) engine.Destroy(obj);
            continue;
        }
        // The listener's callbacks hold a reference to this list, so it has to outlive the copy.
        // It is declared outside the state loop and is still alive during the Destroy and the Step
        // that end this skin.
        Events got;
        auto* listener = obj->AddComponent<StandIn>();
        for (const char* e : kAllEvents) {
            std::string ev = e;
            // ev is captured by value because it is a local of this loop and the callback runs
            // later, while the engine steps.
            listener->OnMessage(ev, [&got, ev](const std::string&) { got.push_back(ev); });
        }
        std::map<std::string, Events> want = kCommonEvents;
        // A hero's entry replaces the common one for the same state; the two lists are not joined.
        for (const auto& [s, evs] : kHeroEvents.at(hero)) want[s] = evs;
        for (const char* s : kStates) {
            if (!anim->HasState(s)) {
                Problem(name + ": no state " + s);
                continue;
            }
            // Cleared before Play so that events from the previous state cannot satisfy this one.
            got.clear();
            anim->setSpeed(1);
            anim->Play(s);
            // Read straight after Play, and it sets how long the state is stepped. The extra 0.05
            // s lets an event on the last frame arrive: for a length of 0.51 s the limit is 0.56
            // s, which takes 34 steps, about 0.567 s.
            float len = anim->GetCurrentStateInfo().length;
            bool loop = anim->GetCurrentStateInfo().loop;
            // a one-shot clip is played to its end; a loop once round
            for (float t2 = 0; t2 < len + 0.05f; t2 += 1.0f / 60.0f) engine.Step(1.0f / 60.0f);
            if (print) {
                std::string line;
                for (const auto& g : got) line += " " + g;
                std::printf("  %-14s %-10s %5.2fs%s%s\n", name.c_str(), s, len, loop ? " loop" : "", line.c_str());
            }
            auto it = want.find(s);
            if (it == want.end()) continue;
            // k is the position of the next required event and moves on only when that event
            // arrives, so others may come between. Take Misola's atk_2 sending
            // Skill_two_StartEvent and Skill_two_EndEvent: the first moves k to 1, the second does
            // not match Skill_two_CenterEvent, and k stays at 1.
            std::size_t k = 0;
            for (const auto& g : got)
                if (k < it->second.size() && g == it->second[k]) ++k;
            // k short of the full count is the index of the first event not found in order, which
            // is the one the message names.
            if (k < it->second.size()) {
                std::string line;
                for (const auto& g : got) line += " " + g;
                Problem(name + " " + s + ": sends" + (line.empty() ? " nothing" : line) + "; needs " +
                        it->second[k] + " after the ones before it");
            }
        }
        // The copy goes before the next skin is made, with one step in between, so that skins are
        // played one at a time.
        engine.Destroy(obj);
        engine.Step(1.0f / 60.0f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool print = argc > 1 && std::string(argv[1]) == "--print";
    rt::Layers::Load();
    rt::RegisterAnimComponents();
    rt::RegisterPhysicsComponents();
    rt::RegisterRenderComponents();
    rt::RegisterShatterComponents();

    // Load every folder once to learn the kinds in use; give unknown ones a
    // stand-in and load again so every file is read with its components.
    std::set<std::string> kinds;
    // This pass only collects the kinds. They go into a set, so a kind used by many templates
    // gives a single notice below.
    for (const char* f : kFolders)
        for (const auto& n : rt::Templates::LoadFolder(f))
            Walk(rt::Templates::Find(n)->root, [&](const rt::TemplateNode& x) {
                for (const auto& c : x.components) kinds.insert(c["type"].get<std::string>());
            });
    for (const auto& k : kinds)
        if (!rt::ComponentRegistry::Has(k)) {
            std::printf("kind %s is not registered in this build; accepted as it is\n", k.c_str());
            // The factory makes a new StandIn for each component of this kind.
            rt::ComponentRegistry::Register(k, [] { return std::unique_ptr<rt::Component>(new StandIn()); });
        }
    rt::Templates::Clear();
    // From here every error or warning the runtime logs is a problem of the content.
    rt::LogCapture capture;
    std::size_t loaded = 0, files = 0;
    // Times the second load alone; this is the figure in the last line of output.
    auto t0 = std::chrono::steady_clock::now();
    for (const char* f : kFolders) loaded += rt::Templates::LoadFolder(f).size();
    double loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (const char* f : kFolders) {
        // Counts the .json files directly in each folder, without descending into subfolders, as a
        // figure independent of the loader.
        std::filesystem::path dir = std::filesystem::path(rt::Paths::Content()) / "templates" / f;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".json") ++files;
    }
    // With 120 files on disk and 118 names returned by LoadFolder, this reports 2. It gives only
    // the number; the reasons come from the captured log lines added below.
    if (loaded != files) Problem(std::to_string(files - loaded) + " template files did not load (see the log)");

    CheckDocumentNames();
    CheckStructure();

    rt::Engine engine;
    // Every template instantiates; a component whose properties are wrong is left out with a log line.
    for (const char* f : kFolders)
        for (const auto& n : rt::Templates::Names(f)) {
            // Each copy is handed to Destroy at once, before the next is made. The point is to run
            // every component's loading on a live object; what goes wrong there reaches the
            // problem list through the log.
            rt::SceneObject* o = engine.Instantiate(*rt::Templates::Find(n));
            if (!o) Problem("cannot instantiate " + n);
            else engine.Destroy(o);
        }
    engine.Step(1.0f / 60.0f);
    CheckSkins(engine, print);

    // Runs after CheckSkins so that errors and warnings from loading, instantiating and playing
    // are all included. Lines of other levels are ignored.
    for (const auto& line : capture.Lines())
        if (line.level == rt::LogLevel::Error || line.level == rt::LogLevel::Warn) Problem("log: " + line.text);
    for (const auto& p : problems) std::printf("PROBLEM: %s\n", p.c_str());
    std::printf("%zu templates (read and parsed in %.0f ms), %zu problems\n", loaded, loadMs, problems.size());
    // A warning in the log is enough to fail the run, because it was added to the problems above.
    return problems.empty() ? 0 : 1;
}
