/*
 * Moves Garrak forward on every tick of a run and keeps one pooled sweep effect on him for the
 * later part of it. Skill_start opens the run and takes his heading, Skill_startIng adds the
 * effect, Skill_Stay turns and moves him, and Skill_end gives the effect back. They share
 * mSkillIsStart, so outside a run the last three do nothing.
 */
#include "heroes/Garrak/Garrak_skill_two.h"

#include "battle/RoleBase.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "heroes/Garrak/GarrakHero.h"
#include "heroes/Garrak/Garrak_skill_two_Fx.h"

void Garrak_skill_two::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkillBase::InitRoleSkillBase(role, config);
    mSkillType = RoleSkillType::Garrak_skill_2;
    mMoveLayerMask = DashFullMask();
    if (role) RequireAnchorChildren(role->MRolePoint_Parent(), {"skill_two"});
}

void Garrak_skill_two::Skill_start() {
    RoleBase* role = Role();
    // A second start during a run is ignored. With the anchor missing, mSkillIsStart stays false,
    // which turns the later calls of this cast into no-ops.
    if (mSkillIsStart || !role || MAnchorMissing()) return;
    mSkillIsStart = true;
    role->MIsEnterSkillAtk(true);
    role->SetTurnDir(role->MRoleMoveDir());
    role->RoleRotateFun();
    role->MAiDefendMoveDir(role->MRoleMoveDir());
    mRoleIsMove = false;
    if (role->MIsMainRole()) SteerStart();
    SetSkillMoveRayDist();
}

void Garrak_skill_two::Skill_startIng() {
    RoleBase* role = Role();
    // An effect still held blocks another, so a repeated call within one run neither replays the
    // sound nor takes a second object from the pool.
    if (!mSkillIsStart || !role || mSkillFx) return;
    SoundManager::Instance()->PlaySound(GarrakHero().sounds.skill2, role->MIsMainRole());
    rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs(garrak_fx::kSkillTwo, true);
    if (!fx) return;
    role->SetSkillFxPoint(fx, role->MSkillTwoPoint(), "", true);
    mSkillFx = fx;
    m_skillFx_CS = RoleSkillFx::Attach<Garrak_skill_two_Fx>(*fx);
    m_skillFx_CS->SetSkillFx(role, mSkillConfig, RoleSkillType::Garrak_skill_2);
}

void Garrak_skill_two::Skill_Stay() {
    RoleBase* role = Role();
    if (!mSkillIsStart || !role) return;
    AiMouse_MoveFun();
    // The drag turns him while the start event's rotation switch is on.
    role->RoleRotateFun();
}

void Garrak_skill_two::AiMouse_MoveFun() {
    RoleBase* role = Role();
    if (!role) return;
    role->Move_ForwardRay(role->MRoleMoveDir(), mMoveLayerMask, role->MRoleType(), mSkillMoveRayDist);
    role->RoleMoveVelocityFun();
    role->RoleMoveFun();
}

void Garrak_skill_two::Skill_end() {
    if (!mSkillIsStart) return;
    mSkillIsStart = false;
    // Only an effect that is still active goes back to the pool; both references are dropped
    // either way, so the next run can take its own.
    if (mSkillFx && mSkillFx->activeSelf()) PoolManager::Instance()->RemovePrefabs(mSkillFx.Get());
    mSkillFx.Reset();
    m_skillFx_CS = nullptr;
    SteerEnd();
}
