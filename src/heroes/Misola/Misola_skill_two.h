#pragma once
// Misola's skill two: a string of bolts, one from each child of the
// skill-two anchor in turn, one every _ThrowSkill_delayTime after the clip's
// start frame (the first one interval after it, rounded up to whole ticks),
// each flying along her facing at the moment it leaves and staggering every
// fighter it passes through. Bolts are thrown only while she stays in atk_2:
// the clip's end frame (atk_2 → atk_2_2) or a hit that takes her out of it
// leaves the rest unthrown. Without the anchor the skill does nothing.

#include "battle/RoleSkillBase.h"
#include "platform/core/Object.h"

#include <glm/vec3.hpp>

class Misola_skill_two : public RoleSkillBase {
public:
    void InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) override;
    void Skill_start() override;
    void Skill_Stay() override;
    void Skill_end() override;
    // Throws the bolt of child mSkillIndex (modulo the child count) now.
    void CreateFx();

    int mSkillIndex = 0;              // the next child to throw from
    float mSkillDelayTime = 0;        // the interval
    float mSkillDelayTimer = 0;    // the countdown to the next bolt

private:
    rt::Ref<rt::SceneObject> mAnchor;
};
