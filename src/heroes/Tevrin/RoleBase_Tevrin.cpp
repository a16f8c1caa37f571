/*
 * Ties the attack states to the three skills and looks after one shared charge effect. Entering
 * atk_2 or atk_3 creates the charge, and the start event removes it just before the skill object
 * fires. The end events close the attack through SkillAtkEndFun. The event handlers ignore frames
 * that arrive in another state.
 */
#include "heroes/Tevrin/RoleBase_Tevrin.h"
#include "heroes/Tevrin/TevrinHero.h"

#include "frame/PoolManager.h"
#include "heroes/Tevrin/Tevrin_skill_one.h"
#include "heroes/Tevrin/Tevrin_skill_three.h"
#include "heroes/Tevrin/Tevrin_skill_two.h"
#include "platform/physics/Rigidbody.h"

void RoleBase_Tevrin::RegisterSkills() {
    RoleSkillBase::Register<Tevrin_skill_one>(RoleSkillType::Tevrin_skill_1);
    RoleSkillBase::Register<Tevrin_skill_two>(RoleSkillType::Tevrin_skill_2);
    RoleSkillBase::Register<Tevrin_skill_three>(RoleSkillType::Tevrin_skill_3);
}

void RoleBase_Tevrin::RoleType_atk_2Fun() {
    Create_ChargeFx();
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(true);
}

void RoleBase_Tevrin::RoleType_atk_3Fun() {
    // Shares m_ChargeFx with atk_2, so at most one charge is held at a time.
    Create_ChargeFx();
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(true);
}

void RoleBase_Tevrin::InitRoleAllSkill() {
    SetRoleSkill(RoleSkillType::Tevrin_skill_1);
    SetRoleSkill(RoleSkillType::Tevrin_skill_2);
    SetRoleSkill(RoleSkillType::Tevrin_skill_3);
    SetRoleSkillInit();
}

void RoleBase_Tevrin::Skill_one_StartEvent() {
    if (MRoleType() != RoleStateType::atk_1) return;
    StartSkillForward(0);
}

void RoleBase_Tevrin::Skill_one_EndEvent() {
    if (MRoleType() != RoleStateType::atk_1) return;
    SkillAtkEndFun();
}

void RoleBase_Tevrin::Skill_two_StartEvent() {
    if (MRoleType() != RoleStateType::atk_2) return;
    Remove_ChargeFx();
    if (RoleSkillBase* s = MRoleSkill(1)) s->Skill_start();
}

void RoleBase_Tevrin::Skill_two_EndEvent() {
    if (MRoleType() != RoleStateType::atk_2) return;
    SkillAtkEndFun();
}

void RoleBase_Tevrin::Skill_three_StartEvent() {
    if (MRoleType() != RoleStateType::atk_3) return;
    Remove_ChargeFx();
    if (RoleSkillBase* s = MRoleSkill(2)) s->Skill_start();
    SetWalking(true);
}

void RoleBase_Tevrin::Skill_three_EndEvent() {
    if (MRoleType() != RoleStateType::atk_3) return;
    // Usually the start event has removed the charge already; this call then finds nothing and
    // does no harm.
    Remove_ChargeFx();
    SkillAtkEndFun();
}

void RoleBase_Tevrin::CanOnDestroyFun() {
    RoleBase::CanOnDestroyFun();
    // Covers a hero removed while still charging, when no start event will come to clear the
    // effect.
    Remove_ChargeFx();
}

void RoleBase_Tevrin::Create_ChargeFx() {
    // An attack struck before its arrows left still shows its charge: the
    // new one takes its place rather than leaving it standing for good.
    Remove_ChargeFx();
    rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs(tevrin_fx::kSkillOneX, true);
    if (!fx) return;
    // Both charged skills use the skill-two anchor. The position is set once, so the effect does
    // not follow later movement.
    fx->transform().setPosition(MSkillTwoPoint()->transform().position());
    m_ChargeFx = fx;
}

void RoleBase_Tevrin::Remove_ChargeFx() {
    // The reference is cleared after the return, so a second call cannot give the same object back
    // to the pool twice.
    if (m_ChargeFx) PoolManager::Instance()->RemovePrefabs(m_ChargeFx.Get());
    m_ChargeFx.Reset();
}
