/*
 * Moves the hero by body velocity until the skill's time is up, with two sources of direction. An
 * opponent gets one heading in Skill_start and moves at once, while the main role waits for a drag
 * handled by the mouse methods. mRoleIsMove is the switch between them and Skill_Stay, which moves
 * nobody while it is false.
 */
#include "heroes/Ombrel/Ombrel_skill_three.h"
#include "heroes/Ombrel/OmbrelHero.h"

#include "battle/MapManager.h"
#include "battle/RoleBase.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"

#include <utility>

void Ombrel_skill_three::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkillBase::InitRoleSkillBase(role, config);
    mSkillType = RoleSkillType::Ombrel_skill_3;
    if (role) RequireAnchorChildren(role->MSkillThreePoint(), {"zero", "one", "two", "three"});
}

void Ombrel_skill_three::MAiDefendMoveDir(const glm::vec3& d) {
    mAiDefendMoveDir = d;
    if (RoleBase* role = Role()) {
        role->MRoleMoveDir(d);
        role->MRoleRotateDir(d);
    }
}

void Ombrel_skill_three::Skill_start() {
    RoleBase* role = Role();
    if (mSkillIsStart || !role || MAnchorMissing()) return;
    mSkill_timer = 0;
    mSkillIsStart = true;
    role->MIsEnterSkillAtk(true);
    role->MRoleMoveSpAdd(mSkill_spAdd);
    const rt::Transform* mark = role->MSkillThreePoint()->transform().Find("zero");
    MapManager::Instance()->CreateFx(mark->position(), ombrel_fx::kSkillThree0, 0.5f);
    if (!role->MIsMainRole()) {
        mAiConfig = role->MAiConfig();
        float lo = mAiConfig.click_TimeMin, hi = mAiConfig.click_TimeMax;
        // Range needs its bounds in order, so limits given as 3 and 1 are drawn as 1 to 3.
        if (hi < lo) std::swap(lo, hi);
        mAiNormal_MoveTimer = rt::Rng().Range(lo, hi);
        mRoleIsMove = true;
        MAiDefendMoveDir(role->transform().forward());
        // He is moved by velocity, which a kinematic body would not follow as a simulated one
        // does. The return keeps opponents out of the drag steering below.
        if (rt::Rigidbody* rig = role->MCurRig()) rig->setKinematic(false);
        return;
    }
    // A fresh cast waits for a fresh drag: nothing moves him until then.
    mRoleIsMove = false;
    SteerStart();
}

void Ombrel_skill_three::Skill_Stay() {
    RoleBase* role = Role();
    if (!mSkillIsStart || !role) return;
    // Time is checked before the movement switch, so the skill also runs out for a player who
    // never drags.
    if (SkillTimeUp()) return;
    if (!mRoleIsMove) return;
    role->Move_ForwardRay(role->transform().forward(), role->MRoleMoveRayLayer(), RoleStateType::move, 2.5f);
    role->RoleMoveVelocityFun();
}

void Ombrel_skill_three::Skill_end() {
    if (!mSkillIsStart) return;
    mSkillIsStart = false;
    SteerEnd();
    FollowUp({RoleStateType::atk_3, RoleStateType::atk_3_1}, RoleStateType::atk_3_2);
}

void Ombrel_skill_three::Mouse_MoveFun() {
    RoleSkillBase::Mouse_MoveFun();
    // The base call comes first, so the turn uses the drag it has just handled.
    if (RoleBase* role = Role(); role && mMouseIsDown) role->RoleRotateFun();
}

void Ombrel_skill_three::Mouse_UpFun() {
    RoleBase* role = Role();
    // A release with no press before it is ignored and leaves the body as it was.
    if (!role || !mMouseIsDown) return;
    RoleSkillBase::Mouse_UpFun();
    if (rt::Rigidbody* rig = role->MCurRig()) rig->setKinematic(true);
}
