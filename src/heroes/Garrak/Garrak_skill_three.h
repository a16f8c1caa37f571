#pragma once
// Garrak's skill three: a rush to the skill-three anchor's point (fixed
// ahead of him at the start), then a ground strike there. In atk_3 he runs
// straight at the point at move speed × _skill_spAdd; within 0.5 he is put
// on it, within 2 (or at a fixed wall) the strike begins: the hero enters
// atk_3_1, whose marked frames lay the impact area (RoleBase_Garrak). From
// within 2 he keeps running the last stretch while the strike clip starts,
// and once on the point (or stopped by a wall) this skill sweeps once
// around the hammer's point (radius 1.5, every direction), knocking the
// fighters there flying. The sweep is one blow, so it strikes on every cast
// (the framework's sweep countdown, meant for sweeps repeated every tick,
// starts afresh); the impact area strikes on every one too.
// Ordinary obstacles do not stop the rush (RoleBase_Garrak::Ray_atk_3).
// Without the skill-three anchor or the hammer's point it does nothing.

#include "battle/RoleSkillBase.h"
#include "platform/core/Object.h"

#include <glm/vec3.hpp>

class Garrak_skill_three : public RoleSkillBase {
public:
    void InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) override;
    void Skill_start() override;
    void Skill_Stay() override;
    void Skill_end() override;

    // The hammer's strike point: the first child of the Garrak_Weapon object
    // in the model, found on first use; nullptr (logged once) without one.
    rt::SceneObject* MGarrakWeapon();

    glm::vec3 StartPos{0.0f}, EndPos{0.0f};
    rt::LayerMask mMoveLayerMask = 0;
    rt::Ref<rt::SceneObject> mGarrakWeapon;
    glm::vec3 _curPos{0.0f}, _curDir{0.0f};
    bool IsPlayAni = false;
    bool atk_3_1_Bo = false;

private:
    void Rush(RoleBase& role);
    // One step of the last stretch after the strike began within 2 of the
    // point; true while he is still on his way.
    bool Close(RoleBase& role);
    void Strike(RoleBase& role);
    bool mClosing = false;  // the strike began short of the point, the way open
    bool mWeaponLooked = false;
};
