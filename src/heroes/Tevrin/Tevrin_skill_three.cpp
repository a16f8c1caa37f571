/*
 * Fires one arrow for each child of the hero's skill-three point. Skill_start flags the hero as in
 * its skill attack, takes a pooled object per child, places it, arms it and shows it, then plays
 * one sound for the whole volley. Placing must come before arming, because the effect's SetSkillFx
 * takes its flight direction from the object's forward vector at that moment.
 */
#include "heroes/Tevrin/Tevrin_skill_three.h"

#include "battle/RoleBase.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "heroes/Tevrin/TevrinHero.h"
#include "heroes/Tevrin/Tevrin_skill_three_Fx.h"

void Tevrin_skill_three::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkillBase::InitRoleSkillBase(role, config);
    mSkillType = RoleSkillType::Tevrin_skill_3;
}

void Tevrin_skill_three::Skill_start() {
    RoleBase* role = Role();
    if (!role) return;
    role->MIsEnterSkillAtk(true);
    rt::Transform& anchor = role->MSkillThreePoint()->transform();
    PoolManager* pool = PoolManager::Instance();
    for (int i = 0; i < anchor.childCount(); ++i) {
        // Placed and armed while inactive, so it is first seen on its heading.
        rt::SceneObject* fx = pool->GetPrefabs(tevrin_fx::kSkillThree, false);
        if (!fx) break;
        role->SetSkillFxPoint(fx, &anchor.GetChild(i)->object(), "", false);
        RoleSkillFx::Attach<Tevrin_skill_three_Fx>(*fx)->SetSkillFx(role, mSkillConfig,
                                                                       RoleSkillType::Tevrin_skill_3, true);
        fx->SetActive(true);
    }
    SoundManager::Instance()->PlaySound(TevrinHero().sounds.skill3, role->MIsMainRole());
}
