/*
 * Runs a dash with a pooled effect held at the skill-one anchor. Skill_start begins the dash and
 * sets up the effect, Skill_Stay advances the dash with the wall mask chosen at the start, and
 * Skill_end gives the effect back. mSkillIsStart ties the three together: it blocks a second start
 * and makes the other two do nothing outside a dash.
 */
#include "heroes/Garrak/Garrak_skill_one.h"

#include "battle/CameraManager.h"
#include "battle/RoleBase.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "heroes/Garrak/GarrakHero.h"
#include "heroes/Garrak/Garrak_skill_one_Fx.h"

void Garrak_skill_one::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkillBase::InitRoleSkillBase(role, config);
    mSkillType = RoleSkillType::Garrak_skill_1;
    mMoveLayerMask = DashFullMask();
    if (role) RequireAnchorChildren(role->MRolePoint_Parent(), {"skill_one"});
}

void Garrak_skill_one::Skill_start() {
    RoleBase* role = Role();
    if (mSkillIsStart || !role || MAnchorMissing()) return;
    rt::SceneObject* anchor = role->MSkillOnePoint();
    mSkillIsStart = true;
    role->MIsEnterSkillAtk(true);
    DashStart();
    // With no effect from the pool the dash still runs, only without the ram.
    if (rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs(garrak_fx::kSkillOne, true)) {
        fx->transform().SetParent(&anchor->transform(), false);
        fx->transform().setPosition(anchor->transform().position());
        fx->transform().setRotation(anchor->transform().rotation());
        m_skillFx = fx;
        m_skillFx_CS = RoleSkillFx::Attach<Garrak_skill_one_Fx>(*fx);
        m_skillFx_CS->SetSkillFx(role, mSkillConfig, RoleSkillType::Garrak_skill_1);
    }
    mMoveLayerMask = DashRoadMask();
    SoundManager::Instance()->PlaySound(GarrakHero().sounds.skill1, role->MIsMainRole());
    if (role->MIsMainRole()) {
        if (CameraManager* cam = CameraManager::Instance()) cam->SetCameraDelay();
    }
    SetSkillMoveRayDist();
}

void Garrak_skill_one::Skill_Stay() {
    if (!mSkillIsStart) return;
    DashStay(mMoveLayerMask);
}

void Garrak_skill_one::Skill_end() {
    if (!mSkillIsStart) return;
    mSkillIsStart = false;
    ReturnFx(m_skillFx);
    // The component sits on the object just returned to the pool, so the pointer must not be kept
    // past this point.
    m_skillFx_CS = nullptr;
    DashEnd();
}
