#pragma once
// Tevrin's skill one: looses its arrows (Tevrin_skill_one_Fx) when the
// clip's start event fires; they live on their own. The hero's attack ends at
// the clip's end event.

#include "battle/RoleSkillBase.h"

class Tevrin_skill_one : public RoleSkillBase {
public:
    void InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) override;
    void Skill_start() override;
};
