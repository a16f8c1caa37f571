#pragma once
// A dash carrying an effect on the hero, the skill one of several heroes:
// the hero's start hook has turned its move direction to its facing and set
// it moving; Skill_start takes the hero's effect from the pool, carries it on
// the skill-one anchor (RoleSkillDashFx: held, no flight, no expiry, trigger
// radius _skill_radius, so every fighter it touches is struck once per dash
// and crates are knocked), picks the wall mask by the dash-through rule and
// plays the hero's sound; every tick is the framework's dash (DashStay) and
// the skill's own timer (_skill_time) ends it: the effect goes back to the
// pool, the hero leaves the attack, its speed multiplier is reset. Without a
// "skill_one" anchor in the hero's attachment set the dash does nothing (one
// log line at set-up, RequireAnchorChildren); the clip's end hook of the
// base then returns the hero to idle.
//
// A hero's dash derives from it and names its hit kind, template, effect
// class and sound:
//     class Kalto_skill_one : public RoleSkillDash {
//         RoleSkillType DashKind() const override { return RoleSkillType::Kalto_skill_1; }
//         const char* FxTemplate() const override { return "Kalto_skill_oneFx"; }
//         RoleSkillFx* AttachFx(rt::SceneObject& fx) override { return RoleSkillFx::Attach<Kalto_skill_one_Fx>(fx); }
//         const std::string& DashSound() const override { return KaltoHero().sounds.skill1; }
//     };
// DashStarted runs at the end of the start, for what one hero adds (Kalto's
// camera delay).

#include "battle/HeldSkillFx.h"
#include "battle/RoleSkillBase.h"
#include "platform/core/Object.h"

#include <glm/vec3.hpp>

#include <string>

// The effect a dash carries: held on the hero with the skill's own radius
// (_skill_radius) as its reach. A hero's dash effect derives from it.
class RoleSkillDashFx : public HeldSkillFx {
public:
    using HeldSkillFx::SetSkillFx;
    void SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type) override {
        HeldSkillFx::SetSkillFx(role, config, type);
        SetReach(config._skill_radius);
    }
};

class RoleSkillDash : public RoleSkillBase {
public:
    void InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) override;
    void Skill_start() override;
    void Skill_Stay() override;
    void Skill_end() override;
    // A straight dash: its own way, cut at the wall that would stop it (its start sets the ray length for the dash).
    Reach ReachNow() override { return DashReach(DashRayDist(mSkill_spAdd)); }

    rt::LayerMask mMoveLayerMask = 0;  // the dash's wall mask, chosen at each start
    rt::Ref<rt::SceneObject> m_skillFx;
    RoleSkillFx* m_skillFx_CS = nullptr;
    glm::vec3 mRoleVec3{0.0f};  // the hero's position raised by 1.5, each tick

protected:
    virtual RoleSkillType DashKind() const = 0;
    virtual const char* FxTemplate() const = 0;
    virtual RoleSkillFx* AttachFx(rt::SceneObject& fx) = 0;
    virtual const std::string& DashSound() const = 0;
    virtual void DashStarted(RoleBase& role) { (void)role; }
};
