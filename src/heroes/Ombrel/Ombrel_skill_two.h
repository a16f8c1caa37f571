#pragma once
// Ombrel's skill two, first half: a straight dash for _skill_time carrying a
// streak (Ombrel_skill_two_Fx_1, at the skill-two anchor's child "zero") that
// staggers whom it passes; the dash-through rule picks the road mask. Then
// the hero goes on to atk_2_1, whose marked frames bring the slash (the
// hero's Skill_two_1_StartEvent, at the child "one") and the end.
// Needs the anchor children "zero" and "one"; without them the skill does
// nothing.

#include "battle/RoleSkillBase.h"
#include "platform/core/Object.h"

class Ombrel_skill_two_Fx_1;

class Ombrel_skill_two : public RoleSkillBase {
public:
    void InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) override;
    void Skill_start() override;
    void Skill_Stay() override;
    void Skill_end() override;
    // A straight dash: its own way, cut at the wall that would stop it (its dash tests with the ray length it has).
    Reach ReachNow() override { return DashReach(mSkillMoveRayDist); }

    rt::LayerMask mMoveLayerMask = 0;
    rt::Ref<rt::SceneObject> m_skillFx;
    Ombrel_skill_two_Fx_1* m_skillFx_CS = nullptr;
};
