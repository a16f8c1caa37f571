/*
 * Runs a hero's dash from start to end. Skill_start sets the state and hangs a pooled effect on
 * the hero, Skill_Stay drives the movement and Skill_end takes it all back. mSkillIsStart links
 * the three: the last two do nothing unless a start got past its checks.
 */
#include "battle/RoleSkillDash.h"

#include "battle/RoleBase.h"
#include "battle/RoleSkillFx.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "platform/core/Log.h"

void RoleSkillDash::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkillBase::InitRoleSkillBase(role, config);
    mSkillType = DashKind();
    mMoveLayerMask = DashFullMask();
    if (role) RequireAnchorChildren(role->MRolePoint_Parent(), {"skill_one"});
}

void RoleSkillDash::Skill_start() {
    RoleBase* role = Role();
    if (!role || MAnchorMissing()) return;
    mSkillIsStart = true;
    role->MIsEnterSkillAtk(true);
    DashStart();
    mSkill_Angle = 0;
    rt::LogInfo(mSkill_time, "  ", mSkill_spAdd, "  ", mSkill_spAddAcc, "  ", mSkill_spAddAcc_time);
    // Getting no object from the pool costs only the effect and its hits; the dash below still
    // starts.
    if (rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs(FxTemplate(), true)) {
        fx->transform().SetParent(&role->MSkillOnePoint()->transform(), false);
        fx->transform().setLocalPosition(glm::vec3(0.0f));
        fx->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
        m_skillFx = fx;
        m_skillFx_CS = AttachFx(*fx);
        m_skillFx_CS->SetSkillFx(role, mSkillConfig, mSkillType);
    }
    mMoveLayerMask = DashRoadMask();
    SoundManager::Instance()->PlaySound(DashSound(), role->MIsMainRole());
    DashStarted(*role);
    SetSkillMoveRayDist();
}

void RoleSkillDash::Skill_Stay() {
    RoleBase* role = Role();
    if (!mSkillIsStart || !role) return;
    mRoleVec3 = role->transform().position() + glm::vec3(0.0f, 1.5f, 0.0f);
    DashStay(mMoveLayerMask);
}

void RoleSkillDash::Skill_end() {
    if (!mSkillIsStart) return;
    mSkillIsStart = false;
    ReturnFx(m_skillFx);
    // The component stays with its pooled object, so this raw pointer must not be kept after the
    // return.
    m_skillFx_CS = nullptr;
    DashEnd();
}
