#pragma once
// Garrak's skill one: a straight dash behind a ram effect on the skill-one
// anchor that knocks every fighter it touches flying (once per dash) and
// knocks crates away. The dash-through rule picks its wall mask at the
// start; its own timer (_skill_time) ends it, not the clip. A second start
// while dashing is ignored; without the skill-one anchor it does nothing.

#include "battle/RoleSkillBase.h"
#include "platform/core/Object.h"

class Garrak_skill_one_Fx;

class Garrak_skill_one : public RoleSkillBase {
public:
    void InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) override;
    void Skill_start() override;
    void Skill_Stay() override;
    void Skill_end() override;
    // A straight dash: its own way, cut at the wall that would stop it (its start sets the ray length for the dash).
    Reach ReachNow() override { return DashReach(DashRayDist(mSkill_spAdd)); }

    rt::LayerMask mMoveLayerMask = 0;
    rt::Ref<rt::SceneObject> m_skillFx;
    Garrak_skill_one_Fx* m_skillFx_CS = nullptr;
};
