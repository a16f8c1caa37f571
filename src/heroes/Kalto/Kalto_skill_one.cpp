#include "heroes/Kalto/Kalto_skill_one.h"

#include "battle/CameraManager.h"
#include "battle/RoleBase.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "heroes/Kalto/Kalto_skill_one_FX.h"
#include "platform/core/Log.h"

void Kalto_skill_one::InitRoleSkilBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkilBase::InitRoleSkilBase(role, config);
    mSkillType = RoleSkillType::Kalto_skill_1;
    mMoveLayerMask = DashFullMask();
}

void Kalto_skill_one::Skill_start() {
    RoleBase* role = Role();
    if (!role) return;
    mSkillIsStart = true;
    role->MIsEnterSkillAtk(true);
    DashStart();
    mSkill_Angle = 0;
    rt::LogInfo(rt::Cat(mSkill_time, "  ", mSkill_spAdd, "  ", mSkill_spAddAcc, "  ", mSkill_spAddAcc_time));
    if (rt::SceneObject* fx = PoolManager::Instance()->GetPrefrabs("Kalto_skill_oneFx", true)) {
        fx->transform().SetParent(&role->MSkillOnePoint()->transform(), false);
        fx->transform().setLocalPosition(glm::vec3(0.0f));
        fx->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
        m_skillFx = fx;
        m_skillFx_CS = RoleSkillFx::Attach<Kalto_skill_one_FX>(*fx);
        m_skillFx_CS->SetSkillFx(role, mSkillConfig, RoleSkillType::Kalto_skill_1);
    }
    mMoveLayerMask = DashRoadMask();
    SoundManager::Instance()->PlaySound(SoundType::mKalto_skill_1, role->MIsMainRole());
    if (role->MIsMainRole()) {
        if (CameraManager* cam = CameraManager::Instance()) cam->SetCameraDelay();
    }
    SetSkillMoveRayDist();
}

void Kalto_skill_one::Skill_Stay() {
    RoleBase* role = Role();
    if (!mSkillIsStart || !role) return;
    mRoleVec3 = role->transform().position() + glm::vec3(0.0f, 1.5f, 0.0f);
    DashStay(mMoveLayerMask);
}

void Kalto_skill_one::Skill_end() {
    if (!mSkillIsStart) return;
    mSkillIsStart = false;
    if (m_skillFx) PoolManager::Instance()->RemovePrefabs(m_skillFx.Get());
    m_skillFx.Reset();
    m_skillFx_CS = nullptr;
    DashEnd();
}
