#pragma once
// Garrak's skill two: an advance behind a hammer sweep that staggers the
// fighters it touches. It runs from entering atk_2 to the clip's end event;
// the sweep effect appears at the centre event, on the skill-two anchor and
// carried by the hero. Each tick he advances along his move direction by
// body velocity and by a position step together, fighters and crates in
// the way bumped, walls stopping him. The player steers by drag (a touch
// without a drag stops him, a drag turns him and sets him going again);
// opponents keep their heading. Without the skill-two anchor it does nothing.

#include "battle/RoleSkillBase.h"
#include "platform/core/Object.h"

class Garrak_skill_two_Fx;

class Garrak_skill_two : public RoleSkillBase {
public:
    void InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) override;
    void Skill_start() override;
    void Skill_startIng() override;
    void Skill_Stay() override;
    void Skill_end() override;
    // The advance of one tick, for the player's Garrak as for the others.
    void AiMouse_MoveFun() override;

    rt::LayerMask mMoveLayerMask = 0;
    rt::Ref<rt::SceneObject> mSkillFx;
    Garrak_skill_two_Fx* m_skillFx_CS = nullptr;
};
