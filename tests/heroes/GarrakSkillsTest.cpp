#include "battle/SkillsFixture.h"

#include "battle/RoleSkillFx.h"
#include "heroes/Garrak/Garrak_skill_three.h"
#include "heroes/Garrak/RoleBase_Garrak.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using battle_test::SkillsTest;

class GarrakTest : public SkillsTest {
protected:
    RoleBase_Garrak* Garrak(glm::vec3 at = {0, 0, 0}) {
        auto* g = dynamic_cast<RoleBase_Garrak*>(Hero(RoleKingType::Garrak, at));
        EXPECT_NE(g, nullptr);
        return g;
    }
    // Effects armed and not yet back in the pool.
    std::size_t LiveEffects() {
        std::vector<RoleSkillFx*> live;
        engine->FindObjectsOfType(live);
        std::size_t n = 0;
        for (RoleSkillFx* fx : live) n += fx->MIsArmed() ? 1 : 0;
        return n;
    }
    float Speed(RoleBase* f) { return f->MCurAni()->speed(); }
};

// While alive, template `name` lacks its first node called `node` (a copy of
// a template that ships without one of its markers); the whole one is back after.
class PrunedTemplate {
public:
    PrunedTemplate(const std::string& name, const std::string& node) {
        const rt::Template* t = rt::Templates::Find(name);
        EXPECT_NE(t, nullptr) << name;
        if (!t) return;
        mWhole = *t;
        rt::Template copy = *t;
        mPruned = Remove(copy.root, node);
        EXPECT_TRUE(mPruned) << name << " has no " << node;
        rt::Templates::Add(std::move(copy));
    }
    ~PrunedTemplate() {
        if (!mWhole.name.empty()) rt::Templates::Add(std::move(mWhole));
    }
    PrunedTemplate(const PrunedTemplate&) = delete;
    PrunedTemplate& operator=(const PrunedTemplate&) = delete;

private:
    static bool Remove(rt::TemplateNode& n, const std::string& node) {
        for (auto it = n.children.begin(); it != n.children.end(); ++it) {
            if (it->name == node) {
                n.children.erase(it);
                return true;
            }
            if (Remove(*it, node)) return true;
        }
        return false;
    }
    rt::Template mWhole;
    bool mPruned = false;
};

TEST_F(GarrakTest, EverySkillStrikesADummyWithItsKindAndReactionAndLeavesNothingBehind) {
    struct Case {
        float charge;
        const char* kind;
        glm::vec3 dummyAt;
        RoleStateType reaction;
    };
    const Case cases[] = {
        {1.0f, "Garrak_skill_1", {0, 0, 4}, RoleStateType::behit_fly},  // the ram of the dash
        {2.0f, "Garrak_skill_2", {0, 0, 3.5f}, RoleStateType::beHit},   // the sweep of the advance
        {3.0f, "Garrak_skill_3", {0.5f, 0, 6}, RoleStateType::behit_fly},  // the strike at the point
    };
    for (const Case& c : cases) {
        RoleBase_Garrak* g = Garrak();
        RoleBase* dummy = Dummy(c.dummyAt);
        const float hp = battle_test::Vitals(dummy).hp;
        rt::LogCapture log;
        Release(g, c.charge);
        ASSERT_TRUE(RunUntil([&] { return battle_test::Vitals(dummy).hp < hp; }, 2)) << c.kind;
        EXPECT_TRUE(log.Contains(std::string("使用技能") + c.kind)) << c.kind;
        EXPECT_EQ(dummy->MRoleType(), c.reaction) << c.kind;
        ASSERT_TRUE(RunUntil([&] { return g->MRoleType() == RoleStateType::idle; }, 4)) << c.kind;
        EXPECT_FALSE(g->MIsEnterSkillAtk()) << c.kind;
        EXPECT_EQ(g->MRoleMoveSpAdd(), g->RoleMoveSpAddDefend()) << c.kind << ": the speed multiplier is back";
        EXPECT_EQ(LiveEffects(), 0u) << c.kind << ": every effect went back";
        EXPECT_FALSE(g->mSkillThreeFx || g->mSkillThree_2 || g->mSkillThree_3) << c.kind;
        ASSERT_NE(g->MGarrakWeaponFx(), nullptr);
        EXPECT_FALSE(g->MGarrakWeaponFx()->activeSelf()) << c.kind << ": the glow is out";
        rt::Destroy(&g->object());
        rt::Destroy(&dummy->object());
        Frames(2);
    }
}

// Element 0 of a skill's clip speeds is set on entering its attack state;
// Garrak's own marked frames set elements 1 and 2.
TEST_F(GarrakTest, MarkedFramesSetTheClipSpeedElements) {
    RoleBase_Garrak* g = Garrak();
    battle_test::Rows(g).skill[1]._skill_atkAniSp[0] = 1.1f;
    battle_test::Rows(g).skill[1]._skill_atkAniSp[1] = 0.7f;
    battle_test::Rows(g).skill[2]._skill_atkAniSp[0] = 0.9f;
    battle_test::Rows(g).skill[2]._skill_atkAniSp[1] = 1.3f;
    battle_test::Rows(g).skill[2]._skill_atkAniSp[2] = 1.6f;
    struct Step {
        const char* what;
        RoleStateType enter;  // idle: send `event` instead
        const char* event;
        float speed;
    };
    const Step steps[] = {
        {"entering atk_2: skill two's element 0", RoleStateType::atk_2, nullptr, 1.1f},
        {"skill two's centre event: element 1", RoleStateType::idle, "Skill_two_CenterEvent", 0.7f},
        {"skill two's end event: idle again", RoleStateType::idle, "Skill_two_EndEvent", 1.0f},
        {"entering atk_3: skill three's element 0", RoleStateType::atk_3, nullptr, 0.9f},
        {"entering the strike: speed 1", RoleStateType::atk_3_1, nullptr, 1.0f},
        {"the strike's start event: element 1", RoleStateType::idle, "Skill_three_1_StartEvent", 1.3f},
        {"the glow event: element 2", RoleStateType::idle, "Skill_three_FxEvent", 1.6f},
        {"the strike's end event: idle again", RoleStateType::idle, "Skill_three_1_EndEvent", 1.0f},
    };
    for (const Step& s : steps) {
        if (s.event) {
            g->object().SendMessage(s.event, "");
        } else {
            g->MRoleType(s.enter);
        }
        EXPECT_FLOAT_EQ(Speed(g), s.speed) << s.what;
    }
    EXPECT_EQ(g->MRoleType(), RoleStateType::idle);
    // The same frames outside their states change nothing.
    for (const char* ev : {"Skill_two_CenterEvent", "Skill_three_1_StartEvent", "Skill_three_1_EndEvent",
                           "Skill_two_EndEvent", "Skill_three_EndEvent", "Skill_one_StartEvent"}) {
        g->object().SendMessage(ev, "");
        EXPECT_FLOAT_EQ(Speed(g), 1.0f) << ev;
        EXPECT_EQ(g->MRoleType(), RoleStateType::idle) << ev;
    }
    EXPECT_EQ(LiveEffects(), 0u);
}

TEST_F(GarrakTest, TheRushSnapsToANearPointStopsOnlyAtFixedWallsAndStrikesWhereItEnds) {
    struct Case {
        const char* name;
        float anchorZ;  // the skill-three anchor's place in the attachment set
        int wallLayer;  // -1: nothing on the way
        float before;   // the strike clip begins at most this far before the point
        float maxZ;     // and no farther than this
        bool onPoint;   // the blow itself lands on the point
    };
    MapManager* m = map();
    const Case cases[] = {
        {"a point within 0.5 is taken at once", 0.3f, -1, 0.0f, 100, true},
        {"a clear road: the strike begins within 2 and lands on the point", 6.087f, -1, 2.0f, 100, true},
        {"an ordinary obstacle on the way is passed", 6.087f, m->RayLayer_wall_obstacle(), 2.0f, 100, true},
        {"a fixed wall stops the rush and the strike is there", 6.087f, m->RayLayer_wall_not(), 100, 2.5f, false},
    };
    for (const Case& c : cases) {
        RoleBase_Garrak* g = Garrak();
        g->MSkillThreePoint()->transform().setLocalPosition({0, 0, c.anchorZ});
        const float pointZ = g->MSkillThreePoint()->transform().position().z;
        rt::SceneObject* wall = c.wallLayer >= 0 ? Box("wall", c.wallLayer, {0, 0, 3}, {6, 2, 0.5f}) : nullptr;
        Release(g, 3.0f);
        ASSERT_EQ(g->MRoleType(), RoleStateType::atk_3) << c.name;
        ASSERT_NE(g->mSkillThreeFx, nullptr) << c.name << ": the marker shows from the start of atk_3";
        EXPECT_NEAR(g->mSkillThreeFx->transform().position().z, pointZ, 1e-3f) << c.name;
        ASSERT_TRUE(RunUntil([&] { return g->MRoleType() == RoleStateType::atk_3_1; }, 2)) << c.name;
        const glm::vec3 at = g->transform().position();
        EXPECT_GE(at.z, pointZ - c.before - 1e-4f) << c.name;
        EXPECT_LE(at.z, std::min(pointZ, c.maxZ) + 1e-4f) << c.name;
        EXPECT_NEAR(at.x, 0.0f, 1e-3f) << c.name;
        auto* three = dynamic_cast<Garrak_skill_three*>(g->MRoleSkill(2));
        ASSERT_TRUE(RunUntil([&] { return three->atk_3_1_Bo; }, 1)) << c.name;
        if (c.onPoint) {
            EXPECT_NEAR(g->transform().position().z, pointZ, 1e-3f) << c.name << ": no longer up to 2 short";
        } else {
            EXPECT_NEAR(g->transform().position().z, at.z, 1e-3f) << c.name << ": where the wall stopped him";
        }
        // The strike lays the impact area where he stands and clears the marker.
        ASSERT_TRUE(RunUntil([&] { return g->mSkillThree_3 != nullptr; }, 1)) << c.name;
        EXPECT_FALSE(g->mSkillThreeFx) << c.name;
        EXPECT_NEAR(g->mSkillThree_3->transform().position().z, g->transform().position().z, 1e-3f) << c.name;
        ASSERT_TRUE(RunUntil([&] { return g->MRoleType() == RoleStateType::idle; }, 3)) << c.name;
        EXPECT_EQ(LiveEffects(), 0u) << c.name;
        if (wall) rt::Destroy(wall);
        rt::Destroy(&g->object());
        Frames(1);
    }
}

// The strike sweeps once per cast around the hammer's point, every
// direction, on every cast: a single blow is never skipped by the sweep
// countdown (which used to let it land on casts 1, 5, 9 only).
TEST_F(GarrakTest, TheStrikeSweepHitsAroundTheHammerOnceEveryCast) {
    RoleBase_Garrak* g = Garrak();
    auto* three = dynamic_cast<Garrak_skill_three*>(g->MRoleSkill(2));
    ASSERT_NE(three, nullptr);
    rt::SceneObject* hammer = three->MGarrakWeapon();
    ASSERT_NE(hammer, nullptr);
    const glm::vec3 p = hammer->transform().position();
    // Behind the hammer's heading and to its side: the sweep has no cone.
    const glm::vec3 back = p - hammer->transform().forward() * 1.2f;
    RoleBase* behind = Dummy({back.x, 0, back.z});
    RoleBase* far = Dummy({p.x + 4, 0, p.z});
    const float farHp = battle_test::Vitals(far).hp;
    std::vector<int> struckOn;
    for (int cast = 1; cast <= 9; ++cast) {
        const float hp = battle_test::Vitals(behind).hp;
        ++battle_test::Charge(g).releases[2];  // each cast a release of its own
        three->Skill_start();
        battle_test::Play(g).type = RoleStateType::atk_3_1;  // the strike, without its clip
        three->Skill_Stay();
        const float once = battle_test::Vitals(behind).hp;
        three->Skill_Stay();
        EXPECT_EQ(battle_test::Vitals(behind).hp, once) << "cast " << cast << ": one sweep per strike";
        if (once < hp) {
            struckOn.push_back(cast);
            EXPECT_TRUE(Record(behind) != nullptr);
        }
        battle_test::Play(behind).type = RoleStateType::idle;
        battle_test::Play(g).type = RoleStateType::idle;
    }
    EXPECT_EQ(struckOn, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << "interval " << three->mAtkRayNum;
    EXPECT_EQ(battle_test::Vitals(far).hp, farHp) << "4 from the hammer is out of reach";
    EXPECT_FLOAT_EQ(three->mSkill_radius, 1.5f);
}

TEST_F(GarrakTest, TheLevelThreePreviewShowsOnTheIndicatorAndGoesWithTheRelease) {
    RoleBase_Garrak* g = Garrak();
    battle_test::Touch(g).pos = {300, 600, 0};
    g->Mouse_DownFun();
    ASSERT_TRUE(RunUntil([&] { return battle_test::Charge(g).time >= RoleBase::kChargeLevelTwo; }, 4));
    EXPECT_FALSE(g->mSkillThree_0 && g->mSkillThree_0->activeSelf()) << "not before level 3";
    ASSERT_TRUE(RunUntil([&] { return g->mSkillThree_0 && g->mSkillThree_0->activeSelf(); }, 3));
    ASSERT_NE(g->mSkillThree_0->transform().parent(), nullptr);
    EXPECT_EQ(g->mSkillThree_0->transform().parent()->object().name(), "F_point");
    EXPECT_EQ(g->mSkillThree_0Pos.Get(), &g->mSkillThree_0->transform().parent()->object());
    g->Mouse_UpFun();
    EXPECT_EQ(g->MRoleType(), RoleStateType::atk_3);
    EXPECT_FALSE(g->mSkillThree_0->activeSelf()) << "hidden with the indicator on release";
    // Teardown sends it back to the pool rather than destroying it with the indicator.
    rt::SceneObject* preview = g->mSkillThree_0.Get();
    g->CanOnDestroyFun();
    EXPECT_FALSE(g->mSkillThree_0);
    Frames(1);
    EXPECT_EQ(PoolManager::Instance()->GetPrefabs("Garrak_skill_threeFx_0", true), preview);
}

// The player's Garrak advances on his own, stops for a touch lifted without
// a drag, and turns and goes where a drag points.
TEST_F(GarrakTest, TheAdvanceKeepsGoingUntilTouchedAndFollowsADrag) {
    RoleBase_Garrak* g = Garrak();
    Release(g, 2.0f);
    ASSERT_EQ(g->MRoleType(), RoleStateType::atk_2);
    RoleSkillBase* two = g->MRoleSkill(1);
    ASSERT_TRUE(two->MSkillIsStart()) << "running from the state's entry";
    ASSERT_TRUE(RunUntil([&] { return g->MRoleIsMove(); }, 1)) << "the start event sets him going";
    glm::vec3 from = g->transform().position();
    Frames(10);
    EXPECT_GT(g->transform().position().z - from.z, 0.3f) << "forward without a touch";

    two->mMouseMovePos = {300, 600, 0};
    two->Mouse_DownFun();
    two->Mouse_UpFun();
    Frames(2);
    from = g->transform().position();
    Frames(10);
    EXPECT_LT(glm::length(g->transform().position() - from), 0.05f) << "a touch without a drag stops him";

    two->Mouse_DownFun();
    two->mMouseMovePos = {500, 600, 0};  // a drag to the right: +x
    two->Mouse_MoveFun();
    from = g->transform().position();
    Frames(10);
    EXPECT_GT(g->transform().position().x - from.x, 0.3f) << "goes the drag's way";
    EXPECT_GT(g->transform().forward().x, 0.95f) << "and faces it";
    ASSERT_TRUE(g->MRoleType() == RoleStateType::atk_2);
    ASSERT_TRUE(RunUntil([&] { return g->MRoleType() == RoleStateType::idle; }, 3));
    EXPECT_FALSE(two->MSkillIsStart());
    EXPECT_EQ(LiveEffects(), 0u);
}

// A template without one of the anchors: one line naming it, that skill does
// nothing (no effect, no hit), the attack still ends and the match goes on.
TEST_F(GarrakTest, AMissingAnchorIsNamedOnceAndLeavesThatSkillOut) {
    struct Case {
        const char* child;
        float charge;
        RoleSkillType kind;
    };
    for (const Case c : {Case{"skill_one", 1.0f, RoleSkillType::Garrak_skill_1},
                         Case{"skill_two", 2.0f, RoleSkillType::Garrak_skill_2},
                         Case{"skill_three", 3.0f, RoleSkillType::Garrak_skill_3}}) {
        RoleBase_Garrak* g = Garrak();
        RoleBase* dummy = Dummy({0, 0, 3});
        const float hp = battle_test::Vitals(dummy).hp;
        rt::Transform* anchor = g->MRolePoint_Parent()->transform().Find(c.child);
        ASSERT_NE(anchor, nullptr) << c.child;
        anchor->object().setName("lost");
        rt::LogCapture log;
        // The skill made from a template without that anchor.
        g->SetRoleSkill(c.kind);
        g->SetRoleSkillInit();
        for (int round = 0; round < 2; ++round) {
            Release(g, c.charge);
            ASSERT_TRUE(RunUntil([&] { return g->MRoleType() == RoleStateType::idle; }, 3)) << c.child;
            EXPECT_EQ(LiveEffects(), 0u) << c.child;
            EXPECT_FALSE(g->mSkillThreeFx) << c.child;
        }
        EXPECT_EQ(log.Count("技能挂点缺失--》》》Garrak " + g->MRolePoint_Parent()->name() + "/" + c.child + " " +
                            EnumName(c.kind)),
                  1)
            << c.child;
        EXPECT_EQ(log.Count("技能挂点缺失"), 1) << c.child << ": the other anchors are whole";
        EXPECT_EQ(battle_test::Vitals(dummy).hp, hp) << c.child;
        EXPECT_NEAR(g->transform().position().z, 0.0f, 0.05f) << c.child << ": no move";
        // The other skills still work.
        anchor->object().setName(c.child);
        rt::Destroy(&g->object());
        rt::Destroy(&dummy->object());
        Frames(1);
    }
}

// A template without one of the markers skill three uses beyond its anchor
// (the hammer's point, the glow, the indicator's preview point): one line
// naming it however often he casts, only what needs that marker is left out,
// and the rush and the impact area still strike.
TEST_F(GarrakTest, AMissingMarkerIsNamedOnceAndTheStrikeStillLands) {
    struct Case {
        const char* templ;  // the template shipping without...
        const char* node;   // ...this node
        const char* where;  // named in the line
    };
    const Case cases[] = {
        {"Garrak_skin01", "weapon_point", "Garrak_Weapon/0"},
        {"Garrak_skin01", "weapon_glow", "Garrak_WeaponFx/0"},
        {"roleFeature_jiantou", "F_point", "roleFeature_jiantou/yuan/F_point"},
    };
    for (const Case& c : cases) {
        PrunedTemplate pruned(c.templ, c.node);
        rt::LogCapture log;
        RoleBase_Garrak* g = Garrak();
        auto* three = dynamic_cast<Garrak_skill_three*>(g->MRoleSkill(2));
        ASSERT_NE(three, nullptr) << c.where;
        for (int round = 0; round < 2; ++round) {
            RoleBase* dummy = Dummy(g->transform().position() + glm::vec3(0.5f, 0, 6), RoleKingType::Kalto);
            const float hp = battle_test::Vitals(dummy).hp;
            battle_test::Touch(g).pos = {270, 600, 0};
            g->Mouse_DownFun();
            ASSERT_TRUE(RunUntil([&] { return battle_test::Charge(g).time >= RoleBase::kChargeLevelThree; }, 5)) << c.where;
            Frames(2);
            g->Mouse_UpFun();
            ASSERT_EQ(g->MRoleType(), RoleStateType::atk_3) << c.where << " round " << round;
            ASSERT_TRUE(RunUntil([&] { return battle_test::Vitals(dummy).hp < hp; }, 3)) << c.where << " round " << round;
            EXPECT_EQ(dummy->MRoleType(), RoleStateType::behit_fly) << c.where;
            ASSERT_TRUE(RunUntil([&] { return g->MRoleType() == RoleStateType::idle; }, 4)) << c.where;
            EXPECT_EQ(LiveEffects(), 0u) << c.where << " round " << round;
            rt::Destroy(&dummy->object());
            Frames(1);
        }
        EXPECT_EQ(log.Count(rt::Cat("技能挂点缺失--》》》Garrak ", c.where, " Garrak_skill_3")), 1) << c.where;
        EXPECT_EQ(log.Count("技能挂点缺失"), 1) << c.where << ": the other markers are whole";
        // Only what needs the lost marker is left out.
        EXPECT_EQ(three->MGarrakWeapon() == nullptr, std::string(c.node) == "weapon_point") << c.where;
        EXPECT_EQ(g->MGarrakWeaponFx() == nullptr, std::string(c.node) == "weapon_glow") << c.where;
        EXPECT_EQ(g->mSkillThree_0.Get() == nullptr, std::string(c.node) == "F_point") << c.where;
        rt::Destroy(&g->object());
        Frames(2);
    }
}

}  // namespace
