/*
 * Throws the bolts one by one. Skill_start resets the child index and the countdown, and
 * Skill_Stay runs the countdown and calls CreateFx, which throws from the current child and steps
 * the index. The string stops when the index reaches the child count or she leaves atk_2.
 */
#include "heroes/Misola/Misola_skill_two.h"
#include "heroes/Misola/MisolaHero.h"

#include "battle/RoleBase.h"
#include "frame/PoolManager.h"
#include "heroes/Misola/Misola_skill_two_Fx.h"

void Misola_skill_two::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkillBase::InitRoleSkillBase(role, config);
    mSkillType = RoleSkillType::Misola_skill_2;
    if (role) RequireAnchorChildren(role->MRolePoint_Parent(), {"skill_two"});
}

void Misola_skill_two::Skill_start() {
    RoleBase* role = Role();
    if (!role || MAnchorMissing()) return;
    mAnchor = role->MSkillTwoPoint();
    role->MIsEnterSkillAtk(true);
    mSkillIsStart = true;
    mSkillIndex = 0;
    mSkillDelayTime = mSkillDelayTimer = mSkillConfig._ThrowSkill_delayTime;
}

void Misola_skill_two::Skill_Stay() {
    RoleBase* role = Role();
    if (!mSkillIsStart || !role || !mAnchor || role->MRoleType() != RoleStateType::atk_2) return;
    // With three children the bolts leave from 0, 1 and 2; index 3 then ends the string until the
    // next Skill_start.
    if (mSkillIndex >= mAnchor->transform().childCount()) return;
    mSkillDelayTimer -= mDeltaTime;
    if (mSkillDelayTimer < 0) {
        mSkillDelayTimer = mSkillDelayTime;
        CreateFx();
    }
}

void Misola_skill_two::CreateFx() {
    RoleBase* role = Role();
    if (!role || !mAnchor) return;
    const int children = mAnchor->transform().childCount();
    if (children == 0) return;
    mSkillIndex %= children;
    // Placed and armed while inactive, so it is first seen at its child.
    if (rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs(misola_fx::kSkillTwo, false)) {
        role->SetSkillFxPoint(fx, &mAnchor->transform().GetChild(mSkillIndex)->object(), "", false);
        auto* cs = RoleSkillFx::Attach<Misola_skill_two_Fx>(*fx);
        cs->SetSkillFx(role, mSkillConfig, RoleSkillType::Misola_skill_2);
        cs->RoleRotateFun();
        fx->SetActive(true);
    }
    // Stepped even when the pool gave no effect: that child's turn is skipped, not tried again.
    mSkillIndex += 1;
}

// Stops the countdown only; bolts already thrown fly on.
void Misola_skill_two::Skill_end() { mSkillIsStart = false; }
