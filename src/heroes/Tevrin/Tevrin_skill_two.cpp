/*
 * Looses one arrow for each child of the hero's skill-two point, so three children give three
 * arrows, with a single sound for the cast.
 */
#include "heroes/Tevrin/Tevrin_skill_two.h"

#include "battle/RoleBase.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "heroes/Tevrin/TevrinHero.h"
#include "heroes/Tevrin/Tevrin_skill_two_Fx.h"

void Tevrin_skill_two::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkillBase::InitRoleSkillBase(role, config);
    mSkillType = RoleSkillType::Tevrin_skill_2;
}

void Tevrin_skill_two::Skill_start() {
    RoleBase* role = Role();
    if (!role) return;
    role->MIsEnterSkillAtk(true);
    rt::Transform& anchor = role->MSkillTwoPoint()->transform();
    PoolManager* pool = PoolManager::Instance();
    for (int i = 0; i < anchor.childCount(); ++i) {
        rt::SceneObject* fx = pool->GetPrefabs(tevrin_fx::kSkillTwo, true);
        // No object from the pool ends the loop, not the method: arrows already armed stay, and
        // the sound still plays.
        if (!fx) break;
        // Must precede SetSkillFx, which copies the arrow's forward vector as its heading and
        // would otherwise read the one from before placement.
        role->SetSkillFxPoint(fx, &anchor.GetChild(i)->object(), "", false);
        RoleSkillFx::Attach<Tevrin_skill_two_Fx>(*fx)->SetSkillFx(role, mSkillConfig, RoleSkillType::Tevrin_skill_2);
    }
    SoundManager::Instance()->PlaySound(TevrinHero().sounds.skill2, role->MIsMainRole());
}
