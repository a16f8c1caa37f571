/*
 * Connects Garrak's attack states and the marked frames of his clips to his three skill objects,
 * and looks after the extra effects of skill three. Most event handlers first check that he is
 * still in the state they belong to, then start, advance or end the skill in its slot. The marker,
 * impact and preview effects are held in references that also tell whether one is already out, so
 * a second create call reuses the object. CanOnDestroyFun returns whatever is left.
 */
#include "heroes/Garrak/RoleBase_Garrak.h"

#include "battle/MapManager.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "heroes/Garrak/GarrakHero.h"
#include "heroes/Garrak/GarrakMarkers.h"
#include "heroes/Garrak/Garrak_skill_one.h"
#include "heroes/Garrak/Garrak_skill_three.h"
#include "heroes/Garrak/Garrak_skill_three_Fx.h"
#include "heroes/Garrak/Garrak_skill_two.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"

// InitRoleAllSkill asks for the same three kinds, so a skill added here needs a line there too.
void RoleBase_Garrak::RegisterSkills() {
    RoleSkillBase::Register<Garrak_skill_one>(RoleSkillType::Garrak_skill_1);
    RoleSkillBase::Register<Garrak_skill_two>(RoleSkillType::Garrak_skill_2);
    RoleSkillBase::Register<Garrak_skill_three>(RoleSkillType::Garrak_skill_3);
}

// ---- states ----------------------------------------------------------------------

void RoleBase_Garrak::RoleType_atk_1Fun() {
    // A kinematic body is not pushed by forces or contacts, so he holds his place until something
    // moves him explicitly.
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(true);
}

void RoleBase_Garrak::RoleType_atk_2Fun() {
    // Skill two begins with the state: the advance runs from the first tick.
    MRoleMoveDir(transform().forward());
    MAiDefendMoveDir(MRoleMoveDir());
    // Walking stays off until Skill_two_StartEvent switches it on.
    SetWalking(false);
    // Slots count from zero, so skill two is slot 1. The null check lets the state run on without
    // the skill.
    if (RoleSkillBase* s = MRoleSkill(1)) s->Skill_start();
}

void RoleBase_Garrak::RoleType_atk_3Fun() {
    // A new cast: nothing of the last one (its point, its strike done) runs
    // before this one's start event.
    if (RoleSkillBase* s = MRoleSkill(2)) s->Skill_end();
    // The marker is not parented to him, so it stays at this spot while he runs;
    // Create_SkillThree_2_3 later reads its height.
    Create_SkillThreeFx();
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(true);
}

void RoleBase_Garrak::RoleType_atk_3_1Fun() {
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(true);
}

void RoleBase_Garrak::InitRoleAllSkill() {
    SetRoleSkill(RoleSkillType::Garrak_skill_1);
    SetRoleSkill(RoleSkillType::Garrak_skill_2);
    SetRoleSkill(RoleSkillType::Garrak_skill_3);
    SetRoleSkillInit();
    // Goes through MGarrakWeaponFx, so the glow is looked up now and a model without one is logged
    // at set-up rather than at the first strike.
    SetWeaponFxActive(false);
}

// ---- marked frames ---------------------------------------------------------------

void RoleBase_Garrak::AddAnimationEvents() {
    // The handlers added below are the ones this class introduces; those that override a base
    // handler, such as Skill_two_StartEvent, are not registered here.
    RoleBase::AddAnimationEvents();
    OnAnimationEvent("Skill_two_CenterEvent", &RoleBase_Garrak::Skill_two_CenterEvent);
    OnAnimationEvent("Skill_three_1_StartEvent", &RoleBase_Garrak::Skill_three_1_StartEvent);
    OnAnimationEvent("Skill_three_FxEvent", &RoleBase_Garrak::Skill_three_FxEvent);
    OnAnimationEvent("Skill_three_1_EndEvent", &RoleBase_Garrak::Skill_three_1_EndEvent);
}

void RoleBase_Garrak::Skill_one_StartEvent() {
    // Without this check, an event arriving after he has left atk_1 would start the dash in
    // another state.
    if (MRoleType() != RoleStateType::atk_1) return;
    StartSkillForward(0);
}

void RoleBase_Garrak::Skill_two_StartEvent() {
    if (MRoleType() != RoleStateType::atk_2) return;
    // The heading was already read when the state began; it is taken again here so that the
    // advance follows the way he faces at this frame.
    MRoleMoveDir(transform().forward());
    SetTurnDir(MRoleMoveDir());
    SetTurning(true);
    RoleRotateFun();
    MAiDefendMoveDir(MRoleMoveDir());
    SetWalking(true);
}

void RoleBase_Garrak::Skill_two_CenterEvent() {
    if (MRoleType() != RoleStateType::atk_2) return;
    if (RoleSkillBase* s = MRoleSkill(1)) s->Skill_startIng();
    // Entry 1 of the speed list applies from this event on. Skill three uses the same scheme, with
    // entry 1 from its strike's start event and entry 2 from the glow event.
    SetAnimatorSpeed(MSkillConfig(1)._skill_atkAniSp[1]);
}

void RoleBase_Garrak::Skill_two_EndEvent() {
    if (MRoleType() != RoleStateType::atk_2) return;
    SkillAtkEndFun();
    if (RoleSkillBase* s = MRoleSkill(1)) s->Skill_end();
}

void RoleBase_Garrak::Skill_three_StartEvent() {
    if (MRoleType() != RoleStateType::atk_3) return;
    if (RoleSkillBase* s = MRoleSkill(2)) s->Skill_start();
    SetWalking(true);
}

void RoleBase_Garrak::Skill_three_1_StartEvent() {
    if (MRoleType() != RoleStateType::atk_3_1) return;
    if (MIsMainRole()) SoundManager::Instance()->SetSound(GarrakHero().sounds.skill3, 1.0f, false);
    // The order matters: Create_SkillThree_2_3 takes its height from the marker, so the marker is
    // returned only afterwards.
    Create_SkillThree_2_3();
    Remove_SkillThreeFx();
    SetAnimatorSpeed(MSkillConfig(2)._skill_atkAniSp[1]);
}

void RoleBase_Garrak::Skill_three_FxEvent() {
    // The glow object is switched on before its emitter is played, and Skill_three_1_EndEvent
    // switches it off again.
    SetWeaponFxActive(true);
    SetAnimatorSpeed(MSkillConfig(2)._skill_atkAniSp[2]);
    if (rt::SceneObject* glow = MGarrakWeaponFx()) {
        if (auto* ps = glow->GetComponent<rt::ParticleEmitter>()) ps->Play(true);
    }
}

void RoleBase_Garrak::Skill_three_1_EndEvent() {
    if (MRoleType() != RoleStateType::atk_3_1) return;
    SkillAtkEndFun();
    Remove_SkillThree_2_3();
    SetWeaponFxActive(false);
}

void RoleBase_Garrak::Skill_three_EndEvent() {
    // The rush ends by reaching its point, not by this frame; an atk_3 that
    // runs no skill (its anchor or record missing) goes back to idle here.
    RoleBase::Skill_three_EndEvent();
    // Idle after the base call means that no strike start event will follow to take the marker
    // away, so it is removed here. In any other state the marker stays for the rush.
    if (MRoleType() == RoleStateType::idle) Remove_SkillThreeFx();
}

// ---- the rush meeting things -------------------------------------------------------

bool RoleBase_Garrak::Ray_atk_3(const rt::RaycastHit& hit, const glm::vec3& forward) {
    (void)forward;
    // True lets the rush go on and false stops it. Hits that RoleColliderOther or PushObstacle
    // deals with return at once, so the layer test below sees only what is left.
    if (RoleColliderOther(hit.collider)) return true;
    if (PushObstacle(hit)) return true;
    // Only a fixed wall stops the rush; ordinary obstacles are passed.
    return hit.object().layer() != MapManager::Instance()->RayLayer_wall_not();
}

// ---- effects -------------------------------------------------------------------------

rt::SceneObject* RoleBase_Garrak::MGarrakWeaponFx() {
    // The flag records the search itself, not its success, so a model without the glow is searched
    // and logged once and later calls simply return null.
    if (!mWeaponFxLooked) {
        mWeaponFxLooked = true;
        auto* marker = object().GetComponentInChildren<Garrak_WeaponFx>(true);
        rt::Transform* glow = marker && marker->object().transform().childCount() > 0
                                  ? marker->object().transform().GetChild(0)
                                  : nullptr;
        if (glow) {
            mGarrakWeaponFx = &glow->object();
            glow->object().SetActive(false);
        } else {
            LogMissingPoint(rt::Cat(Garrak_WeaponFx::kTypeName, "/0"));
        }
    }
    return mGarrakWeaponFx.Get();
}

void RoleBase_Garrak::LogMissingPoint(const std::string& where) {
    // The same line as the framework's anchor check (RequireAnchorChildren).
    rt::LogError(rt::Cat("技能挂点缺失--》》》", EnumName(RoleKing()), " ", where, " ",
                         EnumName(RoleSkillType::Garrak_skill_3)));
}

void RoleBase_Garrak::SetWeaponFxActive(bool on) {
    if (rt::SceneObject* glow = MGarrakWeaponFx()) glow->SetActive(on);
}

void RoleBase_Garrak::SetAnimatorSpeed(float sp) {
    if (rt::Animator* ani = MCurAni()) ani->setSpeed(sp);
}

void RoleBase_Garrak::Create_SkillThreeFx() {
    if (MRoleSkill(2) && MRoleSkill(2)->MAnchorMissing()) return;
    rt::SceneObject* anchor = MSkillThreePoint();
    // A marker still held is moved instead of fetched again, so a cast that was cut short does not
    // leave a second one behind.
    if (!mSkillThreeFx) mSkillThreeFx = PoolManager::Instance()->GetPrefabs(garrak_fx::kSkillThree1, true);
    if (mSkillThreeFx) mSkillThreeFx->transform().setPosition(anchor->transform().position());
}

void RoleBase_Garrak::Remove_SkillThreeFx() {
    RoleSkillBase::ReturnFx(mSkillThreeFx);
}

void RoleBase_Garrak::Create_SkillThree_2_3() {
    PoolManager* pool = PoolManager::Instance();
    if (!mSkillThree_2) mSkillThree_2 = pool->GetPrefabs(garrak_fx::kSkillThree2, true);
    if (!mSkillThree_3) mSkillThree_3 = pool->GetPrefabs(garrak_fx::kSkillThree3, true);
    const glm::vec3 me = transform().position();
    // With him at (3, 0.2, 5) and the marker at height 0.05, both effects go to (3, 0.05, 5);
    // without a marker they go to (3, 0.2, 5).
    const float y = mSkillThreeFx ? mSkillThreeFx->transform().position().y : me.y;
    const glm::vec3 at(me.x, y, me.z);
    if (mSkillThree_2) mSkillThree_2->transform().setPosition(at);
    if (mSkillThree_3) {
        mSkillThree_3->transform().setPosition(at);
        // SetSkillFx runs on every call, also for an object that was still held, so each strike
        // arms the area again. mSkillThree_2 gets no effect component here and is only placed.
        RoleSkillFx::Attach<Garrak_skill_three_Fx>(*mSkillThree_3)
            ->SetSkillFx(this, MSkillConfig(2), RoleSkillType::Garrak_skill_3);
    }
}

void RoleBase_Garrak::Remove_SkillThree_2_3() {
    RoleSkillBase::ReturnFx(mSkillThree_2);
    RoleSkillBase::ReturnFx(mSkillThree_3);
}

void RoleBase_Garrak::ShowRoleDownJianTou_CallFun(bool isShow, int skillIndex) {
    // The index counts from one here, so 3 means the skill in slot 2. Another index, isShow false
    // or a missing indicator leads to the else branch, which hides a preview that exists.
    if (skillIndex == 3 && isShow && MRoleDownJianTou()) {
        if (!mSkillThree_0) {
            rt::Transform* point = MRoleDownJianTou()->transform().Find("yuan/F_point");
            if (!point) {
                // The point is looked up again on each show while it is missing; the flag only
                // keeps the log to one line.
                if (!mPreviewPointMissing) LogMissingPoint("roleFeature_jiantou/yuan/F_point");
                mPreviewPointMissing = true;
                return;
            }
            mSkillThree_0Pos = &point->object();
            mSkillThree_0 = PoolManager::Instance()->GetPrefabs(garrak_fx::kSkillThree0, true);
            if (!mSkillThree_0) return;
            // The preview takes over the point's frame and is then set to its origin, so it
            // follows the indicator as that moves.
            mSkillThree_0->transform().SetParent(point, false);
            mSkillThree_0->transform().setLocalPosition(glm::vec3(0.0f));
        }
        mSkillThree_0->SetActive(true);
    } else if (mSkillThree_0) {
        mSkillThree_0->SetActive(false);
    }
}

// The F_point object belongs to the indicator, so it is only forgotten here and not given to the
// pool.
void RoleBase_Garrak::RemoveSkillThree_0() {
    RoleSkillBase::ReturnFx(mSkillThree_0);
    mSkillThree_0Pos.Reset();
}

void RoleBase_Garrak::CanOnDestroyFun() {
    // The preview hangs on the indicator, which the base teardown destroys:
    // it goes back to the pool first so that it is not destroyed with it.
    RemoveSkillThree_0();
    RoleBase::CanOnDestroyFun();
    // The marker and the impact effects were placed in the world and not parented to him, so they
    // can wait until after the base teardown.
    Remove_SkillThreeFx();
    Remove_SkillThree_2_3();
}
