/*
 * Fires one arrow effect per call: it marks the attack as entered, takes the arrow from the pool,
 * places it at the skill-one anchor and gives it the skill's configuration.
 */
#include "heroes/Tevrin/Tevrin_skill_one.h"

#include "battle/RoleBase.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "heroes/Tevrin/TevrinHero.h"
#include "heroes/Tevrin/Tevrin_skill_one_Fx.h"

void Tevrin_skill_one::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkillBase::InitRoleSkillBase(role, config);
    mSkillType = RoleSkillType::Tevrin_skill_1;
}

void Tevrin_skill_one::Skill_start() {
    RoleBase* role = Role();
    if (!role) return;
    role->MIsEnterSkillAtk(true);
    // If the pool supplies nothing, no arrow appears, but the attack flag is already set and the
    // sound still plays.
    if (rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs(tevrin_fx::kSkillOne, true)) {
        role->SetSkillFxPoint(fx, role->MSkillOnePoint(), "", false);
        RoleSkillFx::Attach<Tevrin_skill_one_Fx>(*fx)->SetSkillFx(role, mSkillConfig, RoleSkillType::Tevrin_skill_1,
                                                                     true);
    }
    SoundManager::Instance()->PlaySound(TevrinHero().sounds.skill1, role->MIsMainRole());
}
