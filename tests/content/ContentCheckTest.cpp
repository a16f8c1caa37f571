// The content check: every template, child, animation state, marked-frame
// event, clip and icon that the game's code and its configuration document ask
// for by name exists in content/ (and in the build's generated clips), and
// template names are unique across the five folders. Each test lists every
// missing name at once, so one run shows the whole gap.

#include "app/Boot.h"
#include "app/Components.h"
#include "battle/HeroDefinition.h"
#include "data/GameEnums.h"
#include "data/HeroList.h"
#include "frame/PoolManager.h"
#include "frame/ResourcesManager.h"
#include "frame/SoundType.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

#define ARENA_TEST_HERO_NAME(Hero) #Hero,
const char* const kHeroes[] = {ARENA_HEROES(ARENA_TEST_HERO_NAME)};
#undef ARENA_TEST_HERO_NAME
const char* const kStates[] = {"idle",  "move",  "beHit",   "behit_fly", "behit_idle", "die",     "atk_1",  "atk_2",
                               "atk_3", "atk_1_1", "atk_1_2", "atk_2_1", "atk_2_2",    "atk_3_1", "atk_3_2"};

// Marked-frame events each hero's states must send, in this order. Every
// attack state a release enters (atk_1, atk_2, atk_3) ends on its end event:
// without it the fighter never leaves the attack.
using EventPlan = std::map<std::string, std::vector<std::string>>;
const std::map<std::string, EventPlan>& HeroEvents() {
    static const std::map<std::string, EventPlan> plan = {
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
    return plan;
}

// Effect templates the skill framework arms with a trigger sphere.
const char* const kArmedEffects[] = {
    "Kalto_skill_oneFx",    "Kalto_skill_twoFx",      "Kalto_skill_threeFx",    "Tevrin_skill_oneFx",
    "Tevrin_skill_twoFx",   "Tevrin_skill_threeFx",   "Misola_skill_oneFx",     "Misola_skill_twoFx",
    "Misola_skill_threeFx_1", "Garrak_skill_oneFx",   "Garrak_skill_twoFx",     "Garrak_skill_threeFx_3",
    "Ombrel_skill_oneFx",   "Ombrel_skill_twoFx_0",   "Ombrel_skill_twoFx_1",   "Ombrel_skill_threeFx_3",
};

std::string Join(const std::vector<std::string>& v) {
    std::ostringstream out;
    for (const auto& s : v) out << "\n  " << s;
    return out.str();
}

const rt::TemplateNode* Child(const rt::TemplateNode& n, const std::string& name);

// A node's children, with a template reference standing for the referenced root's.
const std::vector<rt::TemplateNode>& Children(const rt::TemplateNode& n) {
    if (!n.templateRef.empty()) {
        if (const rt::Template* t = rt::Templates::Find(n.templateRef)) {
            if (n.children.empty()) return t->root.children;
        }
    }
    return n.children;
}

const rt::TemplateNode* Child(const rt::TemplateNode& n, const std::string& name) {
    for (const auto& c : Children(n)) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

const rt::TemplateNode* Path(const rt::TemplateNode& n, const std::string& path) {
    const rt::TemplateNode* at = &n;
    std::stringstream ss(path);
    std::string part;
    while (at && std::getline(ss, part, '/')) at = Child(*at, part);
    return at;
}

int CountNamed(const rt::TemplateNode& n, const std::string& name) {
    int c = 0;
    for (const auto& ch : Children(n)) c += ch.name == name ? 1 : 0;
    return c;
}

const rt::Json* Component(const rt::TemplateNode& n, const std::string& type) {
    for (const auto& c : n.components) {
        if (c.value("type", "") == type) return &c;
    }
    return nullptr;
}

bool HasCollider(const rt::TemplateNode& n) {
    return Component(n, "BoxCollider") || Component(n, "SphereCollider") || Component(n, "CapsuleCollider");
}

void Walk(const rt::TemplateNode& n, const std::string& path,
          const std::function<void(const rt::TemplateNode&, const std::string&)>& fn) {
    fn(n, path);
    for (const auto& c : n.children) Walk(c, path + "/" + c.name, fn);
}

class ContentCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        rt::SetLogToStderr(false);
        data = new testing_support::TempDir();
        rt::Paths::SetData(data->path());
        engine = new rt::Engine();
        RegisterAllComponents();
        rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
        rt::Templates::Clear();
        capture = new rt::LogCapture();
        CreateManagers(ManagerSet::Battle);
        res = ResourcesManager::Instance();
        loadedAll = res->LoadAllNow();
        for (const auto& line : capture->Lines()) {
            if (line.level >= rt::LogLevel::Error) loadErrors.push_back(line.text);
        }
        delete capture;
        capture = nullptr;
        std::string text, error;
        if (rt::ReadTextFile(rt::Paths::Join(rt::Paths::Join(rt::Paths::Content(), "config"), "config.json"), text)) {
            if (auto j = rt::ParseJsonObject(text, &error)) config = *j;
        }
    }
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
        rt::Templates::Clear();
        rt::AudioClips::Clear();
        delete data;
    }

    static const rt::Template* T(const std::string& name) {
        auto it = res->AllPrefabsDic.find(name);
        return it == res->AllPrefabsDic.end() ? nullptr : it->second;
    }
    static const rt::Json& Table(const char* name) {
        static const rt::Json empty = rt::Json::array();
        return config.contains(name) && config[name].is_array() ? config[name] : empty;
    }
    // The hero templates the theme table names (hero rows and skin rows), with their hero.
    static std::map<std::string, std::string> HeroTemplates() {
        std::map<std::string, std::string> out;
        for (const auto& row : Table("theme")) {
            const int type = row.value("type", 0);
            const int hero = row.value("role_type", -1);
            if ((type == 1 || (type >= 1000 && type < 1000 + kRoleKingCount)) && hero >= 0 && hero < kRoleKingCount) {
                out[row.value("prefab", std::string())] = kHeroes[hero];
            }
        }
        return out;
    }

    static rt::Engine* engine;
    static testing_support::TempDir* data;
    static rt::LogCapture* capture;
    static ResourcesManager* res;
    static bool loadedAll;
    static std::vector<std::string> loadErrors;
    static rt::Json config;
};

rt::Engine* ContentCheck::engine = nullptr;
testing_support::TempDir* ContentCheck::data = nullptr;
rt::LogCapture* ContentCheck::capture = nullptr;
ResourcesManager* ContentCheck::res = nullptr;
bool ContentCheck::loadedAll = false;
std::vector<std::string> ContentCheck::loadErrors;
rt::Json ContentCheck::config;

TEST_F(ContentCheck, EveryTemplateAndClipLoadsWithoutAnError) {
    EXPECT_TRUE(loadedAll) << "the loading chain stopped";
    EXPECT_TRUE(loadErrors.empty()) << Join(loadErrors);
    EXPECT_FALSE(config.empty()) << "content/config/config.json did not load";
}

TEST_F(ContentCheck, TemplateNamesAreUniqueAcrossTheFiveFolders) {
    std::map<std::string, std::string> seen;
    std::vector<std::string> dups;
    for (const std::string& folder : res->TemplateFolders()) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(rt::Paths::Join(rt::Paths::Join(rt::Paths::Content(), "templates"), folder), ec)) {
            if (e.path().extension() != ".json") continue;
            auto [it, fresh] = seen.emplace(e.path().stem().string(), folder);
            if (!fresh) dups.push_back(e.path().stem().string() + " in " + it->second + " and " + folder);
        }
    }
    EXPECT_TRUE(dups.empty()) << Join(dups);
}

TEST_F(ContentCheck, EveryTemplateTheGameAsksForExists) {
    std::vector<std::string> wanted = res->SharedTemplateNames();
    for (const HeroDefinition* def : HeroDefinitions()) {
        wanted.insert(wanted.end(), def->effects.begin(), def->effects.end());
        for (const HitReaction& hit : def->skillHits)
            if (!hit.fx.empty()) wanted.push_back(hit.fx);
    }
    wanted.push_back("Props_parentPoint");
    for (const char* h : kHeroes) wanted.push_back(std::string(h) + "_rolePoint");
    for (const auto& [name, hero] : HeroTemplates()) wanted.push_back(name);
    for (const auto& row : Table("mission")) wanted.push_back(row.value("map", std::string()));
    for (const auto& row : Table("propsConfig")) {
        if (row.value("type", 0) >= 1) wanted.push_back(row.value("prefab", std::string()));
    }
    std::vector<std::string> missing;
    for (const auto& n : wanted) {
        if (!T(n)) missing.push_back(n);
    }
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    EXPECT_TRUE(missing.empty()) << Join(missing);
}

TEST_F(ContentCheck, AttachmentSetsAndTheIndicatorHaveTheirChildren) {
    std::vector<std::string> problems;
    auto need = [&](bool ok, const std::string& what) {
        if (!ok) problems.push_back(what);
    };
    for (const char* h : kHeroes) {
        const std::string name = std::string(h) + "_rolePoint";
        const rt::Template* t = T(name);
        if (!t) continue;  // reported by the template test
        for (const char* c : {"Ray_F_L", "Ray_F_R", "Ray_S", "skill_one", "skill_two", "skill_three"}) {
            need(Child(t->root, c) != nullptr, name + " has no child " + c);
        }
        const rt::TemplateNode* one = Child(t->root, "skill_one");
        const rt::TemplateNode* two = Child(t->root, "skill_two");
        const rt::TemplateNode* three = Child(t->root, "skill_three");
        const std::string hero = h;
        if (hero == "Kalto" && three) need(Children(*three).size() >= 2, name + "/skill_three needs 2 children");
        if (hero == "Tevrin" && two) need(!Children(*two).empty(), name + "/skill_two needs one child per arrow");
        if (hero == "Tevrin" && three) need(!Children(*three).empty(), name + "/skill_three needs one child per arrow");
        if (hero == "Misola" && two) need(!Children(*two).empty(), name + "/skill_two needs one child per projectile");
        if (hero == "Misola" && three) need(!Children(*three).empty(), name + "/skill_three needs an orb slot");
        if (hero == "Ombrel" && one) {
            need(CountNamed(*one, "point") >= 1, name + "/skill_one needs \"point\" children");
            need(Child(*one, "Fx") != nullptr, name + "/skill_one needs \"Fx\"");
        }
        if (hero == "Ombrel" && two) {
            for (const char* c : {"zero", "one"}) need(Child(*two, c) != nullptr, name + "/skill_two needs " + c);
        }
        if (hero == "Ombrel" && three) {
            for (const char* c : {"zero", "one", "two", "three"}) need(Child(*three, c) != nullptr, name + "/skill_three needs " + c);
        }
    }
    if (const rt::Template* p = T("Props_parentPoint")) {
        for (const char* c : {"RoleProps_Defend_2", "RoleProps_FlyKnify_4"}) {
            const rt::TemplateNode* n = Child(p->root, c);
            need(n && !Children(*n).empty(), std::string("Props_parentPoint needs ") + c + " with knife slots");
        }
    }
    if (const rt::Template* j = T("roleFeature_jiantou")) {
        const rt::TemplateNode* holder = Child(j->root, "jiantou");
        need(holder != nullptr, "roleFeature_jiantou has no child jiantou");
        need(Path(j->root, "yuan/F_point") != nullptr, "roleFeature_jiantou has no yuan/F_point");
        std::set<std::string> variants;
        for (const auto& row : Table("skillConfig")) variants.insert(row.value("skill_yuanName", std::string()));
        for (const auto& v : variants) {
            need(holder && Child(*holder, v), "roleFeature_jiantou/jiantou has no variant " + v);
        }
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(ContentCheck, HeroTemplatesCarryEveryStateAndTheirEventsInOrder) {
    std::vector<std::string> problems;
    for (const auto& [name, hero] : HeroTemplates()) {
        const rt::Template* t = T(name);
        if (!t) continue;
        const rt::Json* animJson = Component(t->root, "Animator");
        if (!animJson) {
            problems.push_back(name + " has no Animator on its root");
            continue;
        }
        std::string error;
        auto c = rt::ComponentRegistry::Create(*animJson, error);
        auto* anim = dynamic_cast<rt::Animator*>(c.get());
        if (!anim || !anim->controller()) {
            problems.push_back(name + ": Animator does not load: " + error);
            continue;
        }
        const rt::AnimController& ctrl = *anim->controller();
        for (const char* s : kStates) {
            if (ctrl.FindState(s) < 0) problems.push_back(name + " has no state " + s);
        }
        for (const auto& ch : ctrl.channels) {
            if (!ch.path.empty() && !Path(t->root, ch.path)) problems.push_back(name + ": animated child " + ch.path + " is missing");
        }
        auto events = [&](const char* state) {
            std::vector<std::string> out;
            int i = ctrl.FindState(state);
            if (i >= 0) {
                for (const auto& e : ctrl.states[static_cast<std::size_t>(i)].events) out.push_back(e.name);
            }
            return out;
        };
        auto inOrder = [&](const std::string& state, const std::vector<std::string>& want) {
            const std::vector<std::string> got = events(state.c_str());
            std::size_t at = 0;
            for (const auto& e : got) {
                if (at < want.size() && e == want[at]) ++at;
            }
            if (at < want.size()) {
                std::string wantText, gotText;
                for (const auto& w : want) wantText += w + " ";
                for (const auto& g : got) gotText += g + " ";
                problems.push_back(name + " " + state + ": wants " + wantText + "in order, has " + gotText);
            }
        };
        const auto move = events("move");
        for (const char* e : {"roleMove_RightEvent", "roleMove_LeftEvent"}) {
            if (std::find(move.begin(), move.end(), e) == move.end()) problems.push_back(name + " move has no " + e);
        }
        inOrder("behit_idle", {"behit_idleEndEvent"});
        for (const auto& [state, want] : HeroEvents().at(hero)) inOrder(state, want);

        // The fighter moves the root; the clip must leave it to the code.
        if (!Component(t->root, "Rigidbody")) problems.push_back(name + " has no Rigidbody on its root");
        if (!HasCollider(t->root)) problems.push_back(name + " has no collider on its root");
        if (hero == "Ombrel" && !Child(t->root, "ombrel")) problems.push_back(name + " has no child \"ombrel\"");
        if (hero == "Garrak") {
            for (const char* marker : {"Garrak_Weapon", "Garrak_WeaponFx"}) {
                bool found = false;
                Walk(t->root, t->root.name, [&](const rt::TemplateNode& n, const std::string&) {
                    if (Component(n, marker) && !Children(n).empty()) found = true;
                });
                if (!found) problems.push_back(name + " has no object with " + marker + " and a first child");
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(ContentCheck, EveryAnimatorFindsTheChildrenItAnimates) {
    std::vector<std::string> problems;
    for (const auto& [name, t] : res->AllPrefabsDic) {
        Walk(t->root, name, [&](const rt::TemplateNode& n, const std::string& path) {
            const rt::Json* animJson = Component(n, "Animator");
            if (!animJson) return;
            std::string error;
            auto c = rt::ComponentRegistry::Create(*animJson, error);
            auto* anim = dynamic_cast<rt::Animator*>(c.get());
            if (!anim || !anim->controller()) {
                problems.push_back(path + ": Animator does not load: " + error);
                return;
            }
            for (const auto& ch : anim->controller()->channels) {
                if (!ch.path.empty() && !Path(n, ch.path)) problems.push_back(path + ": no child " + ch.path + " to animate");
            }
            if (anim->controller()->states.empty()) problems.push_back(path + ": Animator has no states");
        });
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(ContentCheck, MisolasClipsLeaveTimeForHerSkills) {
    // Projectiles leave only between skill two's start and end events, one per
    // delay; skill three's timer runs from the centre event while the clip plays on.
    std::vector<std::string> problems;
    const rt::Json* two = nullptr;
    const rt::Json* three = nullptr;
    for (const auto& row : Table("skillConfig")) {
        if (row.value("role_type", -1) == 2 && row.value("skill_id", 0) == 2) two = &row;
        if (row.value("role_type", -1) == 2 && row.value("skill_id", 0) == 3) three = &row;
    }
    auto speeds = [](const rt::Json* row) {
        std::vector<float> v;
        std::stringstream ss(row ? rt::TextForm((*row)["skill_atkAniSp"]) : "");
        std::string part;
        while (std::getline(ss, part, ';')) v.push_back(std::strtof(part.c_str(), nullptr));
        return v;
    };
    const rt::Template* point = T("Misola_rolePoint");
    const rt::TemplateNode* slots = point ? Child(point->root, "skill_two") : nullptr;
    for (const auto& [name, hero] : HeroTemplates()) {
        if (hero != "Misola" || !T(name)) continue;
        const rt::Json* animJson = Component(T(name)->root, "Animator");
        std::string error;
        auto c = animJson ? rt::ComponentRegistry::Create(*animJson, error) : nullptr;
        auto* anim = dynamic_cast<rt::Animator*>(c.get());
        if (!anim || !anim->controller()) continue;
        const rt::AnimController& ctrl = *anim->controller();
        auto at = [&](const char* state, const char* event) {
            int i = ctrl.FindState(state);
            if (i < 0) return -1.0f;
            for (const auto& e : ctrl.states[static_cast<std::size_t>(i)].events) {
                if (e.name == event) return e.time;
            }
            return -1.0f;
        };
        const auto sp2 = speeds(two), sp3 = speeds(three);
        if (two && slots && sp2.size() >= 2 && sp2[0] > 0 && sp2[1] > 0) {
            const float s = at("atk_2", "Skill_two_StartEvent"), m = at("atk_2", "Skill_two_CenterEvent"),
                        e = at("atk_2", "Skill_two_EndEvent");
            const float span = (m - s) / sp2[0] + (e - m) / sp2[1];
            const float need = static_cast<float>(Children(*slots).size()) * (*two).value("ThrowSkill_delayTime", 0.0f);
            if (s >= 0 && m >= 0 && e >= 0 && span + 1e-3f < need) {
                problems.push_back(name + " atk_2: start to end lasts " + std::to_string(span) + " s, the projectiles need " +
                                   std::to_string(need) + " s");
            }
        }
        if (three && sp3.size() >= 2 && sp3[1] > 0) {
            const int i = ctrl.FindState("atk_3");
            const float m = at("atk_3", "Skill_three_CenterEvent");
            if (i >= 0 && m >= 0 && !ctrl.states[static_cast<std::size_t>(i)].loop) {
                const float after = (ctrl.states[static_cast<std::size_t>(i)].length - m) / sp3[1];
                const float need = (*three).value("skill_time", 0.0f);
                if (after + 1e-3f < need) {
                    problems.push_back(name + " atk_3 plays " + std::to_string(after) + " s after its centre event, skill_time is " +
                                       std::to_string(need));
                }
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(ContentCheck, ArmedEffectsCarryATriggerSphere) {
    std::vector<std::string> problems;
    for (const char* name : kArmedEffects) {
        const rt::Template* t = T(name);
        if (!t) continue;
        const rt::Json* sphere = Component(t->root, "SphereCollider");
        if (!sphere || !sphere->value("isTrigger", false)) problems.push_back(std::string(name) + " needs a trigger SphereCollider on its root");
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(ContentCheck, PropPickupsEndInTheirTypeAndCollideOnThePropsLayer) {
    std::vector<std::string> problems;
    const int props = rt::Layers::NameToLayer("props");
    for (const auto& row : Table("propsConfig")) {
        const int type = row.value("type", 0);
        if (type < 1) continue;
        const std::string name = row.value("prefab", std::string());
        if (row.value("id", -1) != type) problems.push_back("propsConfig row " + name + ": id must equal its type");
        const auto us = name.rfind('_');
        if (us == std::string::npos || name.substr(us + 1) != std::to_string(type)) {
            problems.push_back(name + " must end in _" + std::to_string(type));
        }
        const rt::Template* t = T(name);
        if (!t) continue;
        if (t->root.layer != props) problems.push_back(name + " root must be on layer props");
        if (!HasCollider(t->root)) problems.push_back(name + " needs a collider on its root");
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(ContentCheck, MapsHaveSpawnPointsForTheirLargestMissionAndBoundaryWalls) {
    std::vector<std::string> problems;
    std::map<std::string, int> enemies;
    for (const auto& row : Table("mission")) {
        int& n = enemies[row.value("map", std::string())];
        n = std::max(n, row.value("enemyNum", 0));
    }
    const int wallNot = rt::Layers::NameToLayer("wall_not");
    for (const auto& [map, count] : enemies) {
        const rt::Template* t = T(map);
        if (!t) continue;
        if (!Child(t->root, "mainRole")) problems.push_back(map + " has no mainRole");
        const rt::TemplateNode* ai = Child(t->root, "AiRole");
        if (!ai || static_cast<int>(Children(*ai).size()) < count) {
            problems.push_back(map + " needs " + std::to_string(count) + " AiRole spawn points");
        }
        bool walls = false;
        Walk(t->root, map, [&](const rt::TemplateNode& n, const std::string&) {
            if (n.layer == wallNot && HasCollider(n)) walls = true;
        });
        if (!walls) problems.push_back(map + " has no wall_not walls");
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(ContentCheck, NoTemplateSitsOnTheUILayer) {
    std::vector<std::string> problems;
    const int ui = rt::Layers::NameToLayer("UI");
    for (const auto& [name, t] : res->AllPrefabsDic) {
        Walk(t->root, name, [&](const rt::TemplateNode& n, const std::string& path) {
            if (n.layer == ui) problems.push_back(path);
        });
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(ContentCheck, TemplateRootsCarryNoGameBehaviour) {
    // The pool strips the first game component from a copy's root on every fetch.
    std::vector<std::string> problems;
    for (const auto& [name, t] : res->AllPrefabsDic) {
        for (const auto& cj : t->root.components) {
            std::string error;
            auto c = rt::ComponentRegistry::Create(cj, error);
            if (c && PoolManager::IsBehaviourScript(*c)) problems.push_back(name + ": " + cj.value("type", std::string()));
        }
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(ContentCheck, EveryClipTheGameNamesHasARecipeAndWasMade) {
    std::vector<std::string> clips = {
        SoundType::mMain_BGM,       SoundType::mGet_Grod,       SoundType::mGet_Blood,      SoundType::mWin,
        SoundType::mLoss,           SoundType::mRoleRun,        SoundType::skillMan,
    };
    // Every hero's own clips, from its definition.
    EXPECT_EQ(HeroDefinitions().size(), static_cast<std::size_t>(kRoleKingCount));
    for (const HeroDefinition* hero : HeroDefinitions()) {
        for (const std::string& c : hero->sounds.All()) clips.push_back(c);
    }
    for (int n = 1; n <= 6; ++n) clips.push_back(SoundType::rolekill + std::to_string(n));
    // Template players name clips too.
    for (const auto& [name, t] : res->AllPrefabsDic) {
        Walk(t->root, name, [&](const rt::TemplateNode& n, const std::string&) {
            if (const rt::Json* a = Component(n, "AudioSource")) clips.push_back(a->value("clip", std::string()));
        });
    }
    std::vector<std::string> problems;
    const std::string recipes = rt::Paths::Join(rt::Paths::Content(), "sound");
    for (const auto& c : clips) {
        if (!fs::exists(rt::Paths::Join(recipes, c + ".json"))) problems.push_back("no recipe content/sound/" + c + ".json");
        auto clip = res->AudioClipDic.find(c);
        if (clip == res->AudioClipDic.end()) {
            problems.push_back("clip " + c + " was not made (generated/sound)");
        } else if (clip->second->duration() <= 0.0f) {
            problems.push_back("clip " + c + " is empty");
        }
    }
    if (auto bgm = res->AudioClipDic.find(SoundType::mMain_BGM); bgm != res->AudioClipDic.end()) {
        if (bgm->second->duration() < 30.0f) problems.push_back("the lobby music is shorter than 30 s");
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(ContentCheck, EveryIconTheConfigurationNamesIsInTheSkinPackage) {
    std::string text, error;
    const std::string pkgDir = rt::Paths::Join(rt::Paths::Join(rt::Paths::Content(), "ui"), "skin");
    ASSERT_TRUE(rt::ReadTextFile(rt::Paths::Join(pkgDir, "skin.json"), text)) << "content/ui/skin/skin.json";
    auto pkg = rt::ParseJsonObject(text, &error);
    ASSERT_TRUE(pkg) << error;
    auto resolve = [&](const std::string& dir) {
        const std::string gen = "@generated/";
        if (dir.rfind(gen, 0) == 0) return rt::Paths::Join(rt::Paths::Generated(), dir.substr(gen.size()));
        return rt::Paths::Join(pkgDir, dir);
    };
    auto exists = [&](const std::string& icon) {
        if (pkg->contains("resources") && (*pkg)["resources"].contains(icon)) return true;
        if (pkg->contains("imageDirs")) {
            for (const auto& d : (*pkg)["imageDirs"]) {
                if (d.is_string() && fs::exists(rt::Paths::Join(resolve(d.get<std::string>()), icon + ".png"))) return true;
            }
        }
        return false;
    };
    std::set<std::string> icons = {"headIcon_0"};
    const std::pair<const char*, const char*> fields[] = {
        {"theme", "icon"},      {"skillConfig", "skinIocn"}, {"box", "icon"},        {"items", "icon"},
        {"rewards", "icon"},    {"achievement", "icon"},     {"achievement", "texticon"}, {"lottery", "icon"},
        {"useHead", "name"},    {"aiNameConfig", "icon_resName"}, {"playerlevel", "rank"}, {"mall_product", "icon"},
    };
    for (const auto& [table, field] : fields) {
        for (const auto& row : Table(table)) {
            if (!row.contains(field) || !row[field].is_string()) continue;
            if (std::string(table) == "mall_product" && row.value("mall_id", 0) == 3) continue;  // a page number there
            const std::string v = row[field].get<std::string>();
            if (!v.empty()) icons.insert(v);
        }
    }
    std::vector<std::string> missing;
    for (const auto& i : icons) {
        if (!exists(i)) missing.push_back(i);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " icons missing:" << Join(missing);
}

}  // namespace
