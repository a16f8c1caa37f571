#pragma once
// Kalto's skill two: throws one axe straight ahead from the skill-two anchor;
// it staggers the first fighter it strikes and is gone. The hero stands in
// atk_2 until the clip's end event.

#include "battle/RoleSkillBase.h"

class Kalto_skill_two : public RoleSkillBase {
public:
    void InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) override;
    void Skill_start() override;
};
