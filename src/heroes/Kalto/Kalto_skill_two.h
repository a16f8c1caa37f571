#pragma once
// Kalto's skill two: throws one axe straight ahead from the skill-two anchor;
// it staggers the first fighter it strikes and is gone. The hero stands in
// atk_2 until the clip's end event.

#include "battle/RoleSkilBase.h"

class Kalto_skill_two : public RoleSkilBase {
public:
    void InitRoleSkilBase(RoleBase* role, const RoleSkillConfigData& config) override;
    void Skill_start() override;
};
