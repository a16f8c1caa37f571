/*
 * Connects the hero's animation frames and state changes to his three skill objects. A start event
 * launches the skill object, which later moves the hero into a follow-up state, and that state's
 * own events set clip speed, place effects and finish the attack. Most handlers first compare
 * MRoleType with the state they belong to, so a late frame from an interrupted clip does nothing.
 * Effects made here are kept in members so that the next phase, or CanOnDestroyFun, can give them
 * back.
 */
#include "heroes/Ombrel/RoleBase_Ombrel.h"

#include "battle/MapManager.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "heroes/Ombrel/OmbrelHero.h"
#include "heroes/Ombrel/Ombrel_skill_one.h"
#include "heroes/Ombrel/Ombrel_skill_three.h"
#include "heroes/Ombrel/Ombrel_skill_three_Fx.h"
#include "heroes/Ombrel/Ombrel_skill_two.h"
#include "heroes/Ombrel/Ombrel_skill_two_Fx_2.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"

void RoleBase_Ombrel::RegisterSkills() {
    RoleSkillBase::Register<Ombrel_skill_one>(RoleSkillType::Ombrel_skill_1);
    RoleSkillBase::Register<Ombrel_skill_two>(RoleSkillType::Ombrel_skill_2);
    RoleSkillBase::Register<Ombrel_skill_three>(RoleSkillType::Ombrel_skill_3);
}

// Elsewhere in this class slots 0, 1 and 2 stand for skills 1, 2 and 3, both in MRoleSkill and in
// MSkillConfig.
void RoleBase_Ombrel::InitRoleAllSkill() {
    SetRoleSkill(RoleSkillType::Ombrel_skill_1);
    SetRoleSkill(RoleSkillType::Ombrel_skill_2);
    SetRoleSkill(RoleSkillType::Ombrel_skill_3);
    SetRoleSkillInit();
}

void RoleBase_Ombrel::AddAnimationEvents() {
    // Only the follow-up phases' frames are added here; the handlers of the first phases override
    // methods of RoleBase. A new follow-up event needs its own line, with the name matching the
    // marked frame.
    RoleBase::AddAnimationEvents();
    OnAnimationEvent("Skill_one_1_StartEvent", &RoleBase_Ombrel::Skill_one_1_StartEvent);
    OnAnimationEvent("Skill_one_1_EndEvent", &RoleBase_Ombrel::Skill_one_1_EndEvent);
    OnAnimationEvent("Skill_two_1_StartEvent", &RoleBase_Ombrel::Skill_two_1_StartEvent);
    OnAnimationEvent("Skill_two_1_EndEvent", &RoleBase_Ombrel::Skill_two_1_EndEvent);
    OnAnimationEvent("Skill_three_1_StartEvent", &RoleBase_Ombrel::Skill_three_1_StartEvent);
    OnAnimationEvent("Skill_three_2_StartEvent", &RoleBase_Ombrel::Skill_three_2_StartEvent);
    OnAnimationEvent("Skill_three_2_EndEvent", &RoleBase_Ombrel::Skill_three_2_EndEvent);
}

// ---- states and hero rules -----------------------------------------------------------

void RoleBase_Ombrel::RoleType_atk_1Fun() {
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(true);
}

// Undoes the hidden phase on entering the blast state, before its first marked frame: the model
// returns, and a body that skill three made non-kinematic for an opponent is kinematic again.
void RoleBase_Ombrel::RoleType_atk_3_2Fun() {
    SetOmbrelMesh(true);
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(true);
}

bool RoleBase_Ombrel::IgnoresHits() const {
    // atk_3_2 is left out, so hits count again as soon as the blast state begins.
    return MRoleType() == RoleStateType::atk_3 || MRoleType() == RoleStateType::atk_3_1;
}

void RoleBase_Ombrel::ChargeTimeFun() {
    // Keep these states in step with IgnoresHits; both describe the hidden phase.
    if (MRoleType() == RoleStateType::atk_3 || MRoleType() == RoleStateType::atk_3_1) return;
    RoleBase::ChargeTimeFun();
}

void RoleBase_Ombrel::CanOnDestroyFun() {
    RoleBase::CanOnDestroyFun();
    RemoveSkillTwoFx();
    // The hero may leave play between the hide in atk_3_1 and the show in atk_3_2, so the model is
    // restored here as well.
    SetOmbrelMesh(true);
    RemoveSkillThreeFx();
}

// Tells a skill that never began from one in progress or finished. Skill_start sets the attack
// flag only after its own checks pass, so with an incomplete anchor both the running flag and the
// attack flag are false here: the hero goes idle and the caller gets true. In the other cases the
// state is untouched and the result is false.
bool RoleBase_Ombrel::EndSkipped(RoleStateType state, int slot) {
    if (MRoleType() != state) return false;
    const RoleSkillBase* skill = MRoleSkill(slot);
    if ((skill && skill->MSkillIsStart()) || MIsEnterSkillAtk()) return false;
    MRoleType(RoleStateType::idle);
    return true;
}

void RoleBase_Ombrel::SetAniSpeed(float speed) {
    if (rt::Animator* ani = MCurAni()) ani->setSpeed(speed);
}

// ---- skill one: waypoint dash, then atk_1_1 ------------------------------------------

void RoleBase_Ombrel::Skill_one_StartEvent() {
    if (MRoleType() != RoleStateType::atk_1) return;
    SetTurning(true);
    StartSkillForward(0);
}

void RoleBase_Ombrel::Skill_one_EndEvent() {
    // EndSkipped may already have set idle, and then the walking and turning changes below must
    // not follow.
    if (MRoleType() != RoleStateType::atk_1 || EndSkipped(RoleStateType::atk_1, 0)) return;
    SetTurning(false);
    SetWalking(true);
}

void RoleBase_Ombrel::Skill_one_1_StartEvent() { SetAniSpeed(MSkillConfig(0)._skill_atkAniSp[1]); }

void RoleBase_Ombrel::Skill_one_1_EndEvent() { SkillAtkEndFun(); }

// ---- skill two: straight dash, then the slash of atk_2_1 --------------------------------

void RoleBase_Ombrel::Skill_two_StartEvent() {
    if (MRoleType() != RoleStateType::atk_2) return;
    SetTurning(true);
    StartSkillForward(1);
}

// In a normal cast this does nothing, because Ombrel_skill_two::Skill_end moves the hero on to
// atk_2_1 itself.
void RoleBase_Ombrel::Skill_two_EndEvent() { EndSkipped(RoleStateType::atk_2, 1); }

void RoleBase_Ombrel::Skill_two_1_StartEvent() {
    if (MRoleType() != RoleStateType::atk_2_1) return;
    // A slash still held from an earlier cast goes back first; overwriting mSkillTwoFx would lose
    // the only handle this class has on it.
    RemoveSkillTwoFx();
    if (rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs(ombrel_fx::kSkillTwo1, true)) {
        mSkillTwoFx = fx;
        SetSkillFxPoint(fx, MSkillTwoPoint(), "one", true);
        RoleSkillFx::Attach<Ombrel_skill_two_Fx_2>(*fx)->SetSkillFx(this, MSkillConfig(1),
                                                                   RoleSkillType::Ombrel_skill_2);
    }
    SetAniSpeed(MSkillConfig(1)._skill_atkAniSp[1]);
}

void RoleBase_Ombrel::Skill_two_1_EndEvent() {
    if (MRoleType() != RoleStateType::atk_2_1) return;
    RemoveSkillTwoFx();
    SkillAtkEndFun();
}

void RoleBase_Ombrel::RemoveSkillTwoFx() { RoleSkillBase::ReturnFx(mSkillTwoFx); }

// ---- skill three: hidden, then the blast of atk_3_2 --------------------------------------

void RoleBase_Ombrel::Skill_three_StartEvent() {
    if (MRoleType() != RoleStateType::atk_3) return;
    if (RoleSkillBase* s = MRoleSkill(2)) s->Skill_start();
    SetTurning(true);
    SetWalking(true);
}

void RoleBase_Ombrel::Skill_three_EndEvent() {
    if (MRoleType() != RoleStateType::atk_3 || EndSkipped(RoleStateType::atk_3, 2)) return;
    // The clip ends but the skill object keeps running and timing across both states, which is why
    // its Skill_end names atk_3 as well as atk_3_1.
    MRoleType(RoleStateType::atk_3_1);
}

void RoleBase_Ombrel::Skill_three_1_StartEvent() {
    if (MRoleType() != RoleStateType::atk_3_1) return;
    SetAniSpeed(MSkillConfig(2)._skill_atkAniSp[1]);
    SetOmbrelMesh(false);
    CreateSkillThreeFx();
    SoundManager::Instance()->PlaySound(OmbrelHero().sounds.skill3, MIsMainRole());
}

void RoleBase_Ombrel::Skill_three_2_StartEvent() {
    if (MRoleType() != RoleStateType::atk_3_2) return;
    // The speed list is indexed by phase: entry 1 served atk_3_1, and entry 2 serves this blast.
    SetAniSpeed(MSkillConfig(2)._skill_atkAniSp[2]);
    RemoveSkillThreeFx();
    if (rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs(ombrel_fx::kSkillThree3, true)) {
        mSkillThreeFx_3 = fx;
        SetSkillFxPoint(fx, MSkillThreePoint(), "three", true);
        RoleSkillFx::Attach<Ombrel_skill_three_Fx>(*fx)->SetSkillFx(this, MSkillConfig(2),
                                                                   RoleSkillType::Ombrel_skill_3);
        // The map's timer returns the blast after 0.5 s, so RemoveSkillThreeFx leaves
        // mSkillThreeFx_3 alone and handles just the two hiding effects.
        MapManager::Instance()->DelayDestroyObj(fx, 0.5f);
    }
    SoundManager::Instance()->PlaySound(OmbrelHero().sounds.skill3Second, MIsMainRole());
}

void RoleBase_Ombrel::Skill_three_2_EndEvent() {
    if (MRoleType() != RoleStateType::atk_3_2) return;
    SkillAtkEndFun();
}

void RoleBase_Ombrel::SetOmbrelMesh(bool show) {
    // The child is looked up on a hide and then remembered, so the later show reaches the same
    // object without another search.
    if (!show && !mOmbrelMesh) {
        if (rt::Transform* t = transform().Find("ombrel")) mOmbrelMesh = &t->object();
    }
    if (mOmbrelMesh) mOmbrelMesh->SetActive(show);
}

void RoleBase_Ombrel::CreateSkillThreeFx() {
    PoolManager* pool = PoolManager::Instance();
    // Each effect has its own test, so a repeated event adds no second copy, and if the pool
    // supplied one of the two, the next call asks just for the other.
    if (!mSkillThreeFx_1) {
        if (rt::SceneObject* fx = pool->GetPrefabs(ombrel_fx::kSkillThree1, true)) {
            SetSkillFxPoint(fx, MSkillThreePoint(), "one", true);
            mSkillThreeFx_1 = fx;
        }
    }
    if (!mSkillThreeFx_2) {
        if (rt::SceneObject* fx = pool->GetPrefabs(ombrel_fx::kSkillThree2, true)) {
            SetSkillFxPoint(fx, MSkillThreePoint(), "two", true);
            mSkillThreeFx_2 = fx;
        }
    }
}

void RoleBase_Ombrel::RemoveSkillThreeFx() {
    RoleSkillBase::ReturnFx(mSkillThreeFx_1);
    RoleSkillBase::ReturnFx(mSkillThreeFx_2);
}
