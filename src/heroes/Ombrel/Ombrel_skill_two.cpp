#include "heroes/Ombrel/Ombrel_skill_two.h"

#include "battle/CameraManager.h"
#include "battle/MapManager.h"
#include "battle/RoleBase.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "heroes/Ombrel/Ombrel_skill_two_Fx_1.h"

void Ombrel_skill_two::InitRoleSkilBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkilBase::InitRoleSkilBase(role, config);
    mSkillType = RoleSkillType::Ombrel_skill_2;
    MapManager* map = MapManager::Instance();
    mFullMask = MapManager::Mask({map->RayLayer_wall_obstacle(), map->RayLayer_wall_not()});
    mWallOnlyMask = MapManager::Mask({map->RayLayer_wall_not()});
    mMoveLayerMask = mFullMask;
    if (role) RequireAnchorChildren(role->MSkillTwoPoint(), {"zero", "one"});
}

void Ombrel_skill_two::Skill_start() {
    RoleBase* role = Role();
    if (mSkillIsStart || !role || MAnchorMissing()) return;
    mSkillIsStart = true;
    role->MIsEnterSkillAtk(true);
    DashStart();
    if (rt::SceneObject* fx = PoolManager::Instance()->GetPrefrabs("Ombrel_skill_twoFx_0", true)) {
        role->SetSkillFxPoint(fx, role->MSkillTwoPoint(), "zero", true);
        m_skillFx = fx;
        m_skillFx_CS = RoleSkillFx::Attach<Ombrel_skill_two_Fx_1>(*fx);
        m_skillFx_CS->SetSkillFx(role, mSkillConfig, RoleSkillType::Ombrel_skill_2);
    }
    mMoveLayerMask = MoveRoadJupde(mFullMask) ? mFullMask : mWallOnlyMask;
    SoundManager::Instance()->PlaySound(SoundType::mOmbrel_skill_2, role->MIsMainRole());
    if (role->MIsMainRole()) {
        if (CameraManager* cam = CameraManager::Instance()) cam->SetCameraDelay();
    }
}

void Ombrel_skill_two::Skill_Stay() {
    if (!mSkillIsStart) return;
    DashStay(mMoveLayerMask);
}

void Ombrel_skill_two::Skill_end() {
    if (!mSkillIsStart) return;
    mSkillIsStart = false;
    if (m_skillFx) PoolManager::Instance()->RemovePrefabs(m_skillFx.Get());
    m_skillFx.Reset();
    m_skillFx_CS = nullptr;
    // On to the slash only from the dash itself (not after a death or at teardown).
    RoleBase* role = Role();
    if (role && !role->mRoleIsDie && role->MRoleType() == RoleStateType::atk_2) {
        role->MRoleType(RoleStateType::atk_2_1);
    }
}
