/*
 * Ties Kalto's animation events to his three skills. RegisterSkills makes the skill classes known
 * at start-up, InitRoleAllSkill sets them on a fighter, and the clip events then start and end
 * them by index, counted from 0. Each event handler first checks that the role is still in the
 * attack state its clip belongs to, so an event that arrives after the state has changed does
 * nothing.
 */
#include "heroes/Kalto/RoleBase_Kalto.h"

#include "heroes/Kalto/Kalto_skill_one.h"
#include "heroes/Kalto/Kalto_skill_three.h"
#include "heroes/Kalto/Kalto_skill_two.h"
#include "platform/physics/Rigidbody.h"

void RoleBase_Kalto::RegisterSkills() {
    RoleSkillBase::Register<Kalto_skill_one>(RoleSkillType::Kalto_skill_1);
    RoleSkillBase::Register<Kalto_skill_two>(RoleSkillType::Kalto_skill_2);
    RoleSkillBase::Register<Kalto_skill_three>(RoleSkillType::Kalto_skill_3);
}

void RoleBase_Kalto::RoleType_atk_1Fun() {
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(true);
}

void RoleBase_Kalto::RoleType_atk_2Fun() {
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(true);
}

void RoleBase_Kalto::InitRoleAllSkill() {
    SetRoleSkill(RoleSkillType::Kalto_skill_1);
    SetRoleSkill(RoleSkillType::Kalto_skill_2);
    SetRoleSkill(RoleSkillType::Kalto_skill_3);
    SetRoleSkillInit();
}

void RoleBase_Kalto::Skill_one_StartEvent() {
    if (MRoleType() != RoleStateType::atk_1) return;
    StartSkillForward(0);
}

void RoleBase_Kalto::Skill_two_StartEvent() {
    if (MRoleType() != RoleStateType::atk_2) return;
    StartSkillForward(1);
}

void RoleBase_Kalto::Skill_two_EndEvent() {
    if (MRoleType() != RoleStateType::atk_2) return;
    SkillAtkEndFun();
}

void RoleBase_Kalto::Skill_three_StartEvent() {
    if (MRoleType() != RoleStateType::atk_3) return;
    if (RoleSkillBase* s = MRoleSkill(2)) s->Skill_start();
    SetWalking(true);
}

void RoleBase_Kalto::Skill_three_EndEvent() {
    if (MRoleType() != RoleStateType::atk_3) return;
    // The way he faces as the spin stops becomes his move direction, and the AI's, before
    // Skill_end runs.
    MRoleMoveDir(transform().forward());
    MAiDefendMoveDir(MRoleMoveDir());
    if (RoleSkillBase* s = MRoleSkill(2)) s->Skill_end();
    SkillAtkEndFun();
}
