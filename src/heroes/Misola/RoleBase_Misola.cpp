/*
 * Turns the marked frames of Misola's clips into calls on her skills. A start event calls the
 * skill's start, a centre event its Skill_startIng, and both set the clip speed from the skill's
 * config. Each event handler first checks the attack state, so a late event from a clip she has
 * left changes nothing. Skill two runs through two states, atk_2 and atk_2_2, and only the second
 * one's end event finishes the attack.
 */
#include "heroes/Misola/RoleBase_Misola.h"

#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "heroes/Misola/MisolaHero.h"
#include "heroes/Misola/Misola_skill_one.h"
#include "heroes/Misola/Misola_skill_three.h"
#include "heroes/Misola/Misola_skill_two.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"

void RoleBase_Misola::RegisterSkills() {
    RoleSkillBase::Register<Misola_skill_one>(RoleSkillType::Misola_skill_1);
    RoleSkillBase::Register<Misola_skill_two>(RoleSkillType::Misola_skill_2);
    RoleSkillBase::Register<Misola_skill_three>(RoleSkillType::Misola_skill_3);
}

void RoleBase_Misola::RoleType_atk_1Fun() {
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(true);
}

void RoleBase_Misola::RoleType_atk_2Fun() {
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(true);
}

void RoleBase_Misola::RoleType_atk_2_2Fun() {
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(true);
}

void RoleBase_Misola::InitRoleAllSkill() {
    SetRoleSkill(RoleSkillType::Misola_skill_1);
    SetRoleSkill(RoleSkillType::Misola_skill_2);
    SetRoleSkill(RoleSkillType::Misola_skill_3);
    SetRoleSkillInit();
}

void RoleBase_Misola::AddAnimationEvents() {
    RoleBase::AddAnimationEvents();
    // These handlers are bound by name, so the strings must match the event names marked in the
    // clips.
    OnAnimationEvent("Skill_one_CenterEvent", &RoleBase_Misola::Skill_one_CenterEvent);
    OnAnimationEvent("Skill_two_CenterEvent", &RoleBase_Misola::Skill_two_CenterEvent);
    OnAnimationEvent("Skill_two_2_EndEvent", &RoleBase_Misola::Skill_two_2_EndEvent);
    OnAnimationEvent("Skill_three_CenterEvent", &RoleBase_Misola::Skill_three_CenterEvent);
}

void RoleBase_Misola::SetAniSpeed(const RoleSkillConfigData& config, int i) {
    // The index is used unchecked; callers pass 0 from start frames and 1 from later ones.
    if (rt::Animator* ani = MCurAni()) ani->setSpeed(config._skill_atkAniSp[i]);
}

// ---- skill one: the dash ---------------------------------------------------------

void RoleBase_Misola::Skill_one_StartEvent() {
    if (MRoleType() != RoleStateType::atk_1) return;
    SetTurning(true);
    StartSkillForward(0);
    SetAniSpeed(MSkillConfig(0), 0);
}

void RoleBase_Misola::Skill_one_CenterEvent() {
    if (MRoleType() != RoleStateType::atk_1) return;
    SetAniSpeed(MSkillConfig(0), 1);
    if (RoleSkillBase* s = MRoleSkill(0)) s->Skill_startIng();
}

// ---- skill two: the string of bolts ----------------------------------------------

void RoleBase_Misola::Skill_two_StartEvent() {
    if (MRoleType() != RoleStateType::atk_2) return;
    if (RoleSkillBase* s = MRoleSkill(1)) s->Skill_start();
    SetAniSpeed(MSkillConfig(1), 0);
}

void RoleBase_Misola::Skill_two_CenterEvent() {
    if (MRoleType() != RoleStateType::atk_2) return;
    // Misola_skill_two does not override Skill_startIng; its bolts are timed by Skill_Stay from
    // the start frame on.
    if (RoleSkillBase* s = MRoleSkill(1)) s->Skill_startIng();
    SetAniSpeed(MSkillConfig(1), 1);
}

void RoleBase_Misola::Skill_two_EndEvent() {
    if (MRoleType() != RoleStateType::atk_2) return;
    // Leaving atk_2 also stops the bolts, since Misola_skill_two throws only in that state. The
    // attack itself goes on until Skill_two_2_EndEvent.
    MRoleType(RoleStateType::atk_2_2);
    SetAniSpeed(MSkillConfig(1), 1);
}

void RoleBase_Misola::Skill_two_2_EndEvent() {
    if (MRoleType() != RoleStateType::atk_2_2) return;
    SkillAtkEndFun();
}

// ---- skill three: the orbs -------------------------------------------------------

void RoleBase_Misola::Skill_three_StartEvent() {
    if (MRoleType() != RoleStateType::atk_3) return;
    RoleSkillBase* three = MRoleSkill(2);
    if (!three) return;
    three->Skill_start();
    SetTurning(false);
    // She stands still until the centre event turns walking on again.
    SetWalking(false);
    SetAniSpeed(MSkillConfig(2), 0);
    // Checked after the start call: with its anchor missing the skill does not start, and no sound
    // is set.
    if (MIsMainRole() && three->MSkillIsStart()) {
        SoundManager::Instance()->SetSound(MisolaHero().sounds.skill3, 1.0f, false);
    }
}

void RoleBase_Misola::Skill_three_CenterEvent() {
    if (MRoleType() != RoleStateType::atk_3) return;
    SetTurning(false);
    SetWalking(true);
    if (RoleSkillBase* s = MRoleSkill(2)) s->Skill_startIng();
    SetAniSpeed(MSkillConfig(2), 1);
    // Frees the body for player and opponent alike, so that her walking velocity can move it.
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(false);
}
