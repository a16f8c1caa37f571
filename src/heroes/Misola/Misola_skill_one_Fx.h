#pragma once
// The veil of starlight Misola carries through her dash: held still on the
// skill-one anchor (no flight, no expiry) with the skill's own radius; every
// fighter it touches is struck once per dash. Skill one returns it.

#include "battle/RoleSkillDash.h"

class Misola_skill_one_Fx : public RoleSkillDashFx {
public:
    static constexpr const char* kTypeName = "Misola_skill_one_Fx";
    std::string TypeName() const override { return kTypeName; }
};
