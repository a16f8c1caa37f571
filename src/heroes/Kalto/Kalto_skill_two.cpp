/*
 * Throws the axe: raises the role's attack flag, takes an effect from the pool, sets it on the
 * skill-two anchor, arms it with this skill's config and plays the sound.
 */
#include "heroes/Kalto/Kalto_skill_two.h"

#include "battle/RoleBase.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "heroes/Kalto/KaltoHero.h"
#include "heroes/Kalto/Kalto_skill_two_Fx.h"

void Kalto_skill_two::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkillBase::InitRoleSkillBase(role, config);
    mSkillType = RoleSkillType::Kalto_skill_2;
}

void Kalto_skill_two::Skill_start() {
    RoleBase* role = Role();
    if (!role) return;
    role->MIsEnterSkillAtk(true);
    if (rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs(kalto_fx::kSkillTwo, true)) {
        role->SetSkillFxPoint(fx, role->MSkillTwoPoint(), "", false);
        RoleSkillFx::Attach<Kalto_skill_two_Fx>(*fx)->SetSkillFx(role, mSkillConfig, RoleSkillType::Kalto_skill_2,
                                                                  true);
    }
    // Outside the pool check, so the throw is heard even when the pool gave no effect.
    SoundManager::Instance()->PlaySound(KaltoHero().sounds.skill2, role->MIsMainRole());
}
