/*
 * Carries the hero straight ahead with a streak effect attached. Skill_start sets up the dash, the
 * effect and the road mask; Skill_Stay hands that mask to the base class's DashStay; Skill_end
 * returns the effect and asks for the follow-up state. mSkillIsStart ties them together.
 */
#include "heroes/Ombrel/Ombrel_skill_two.h"

#include "battle/CameraManager.h"
#include "battle/RoleBase.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "heroes/Ombrel/OmbrelHero.h"
#include "heroes/Ombrel/Ombrel_skill_two_Fx_1.h"

void Ombrel_skill_two::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkillBase::InitRoleSkillBase(role, config);
    mSkillType = RoleSkillType::Ombrel_skill_2;
    mMoveLayerMask = DashFullMask();
    if (role) RequireAnchorChildren(role->MSkillTwoPoint(), {"zero", "one"});
}

void Ombrel_skill_two::Skill_start() {
    RoleBase* role = Role();
    if (mSkillIsStart || !role || MAnchorMissing()) return;
    mSkillIsStart = true;
    role->MIsEnterSkillAtk(true);
    DashStart();
    // An empty pool result only costs the streak; the dash itself still runs.
    if (rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs(ombrel_fx::kSkillTwo0, true)) {
        role->SetSkillFxPoint(fx, role->MSkillTwoPoint(), "zero", true);
        m_skillFx = fx;
        m_skillFx_CS = RoleSkillFx::Attach<Ombrel_skill_two_Fx_1>(*fx);
        m_skillFx_CS->SetSkillFx(role, mSkillConfig, RoleSkillType::Ombrel_skill_2);
    }
    // The mask is chosen anew for each cast, replacing the full mask set at initialization.
    mMoveLayerMask = DashRoadMask();
    SoundManager::Instance()->PlaySound(OmbrelHero().sounds.skill2, role->MIsMainRole());
    if (role->MIsMainRole()) {
        if (CameraManager* cam = CameraManager::Instance()) cam->SetCameraDelay();
    }
}

void Ombrel_skill_two::Skill_Stay() {
    if (!mSkillIsStart) return;
    DashStay(mMoveLayerMask);
}

void Ombrel_skill_two::Skill_end() {
    // The guard lets one cast return its effect and request atk_2_1 once, even if the end is
    // called again.
    if (!mSkillIsStart) return;
    mSkillIsStart = false;
    ReturnFx(m_skillFx);
    m_skillFx_CS = nullptr;
    FollowUp({RoleStateType::atk_2}, RoleStateType::atk_2_1);
}
