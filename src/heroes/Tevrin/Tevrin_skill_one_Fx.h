#pragma once
// Tevrin's quick arrow: a plain effect flying along the hero's facing, gone
// at the first fighter it strikes.

#include "battle/RoleSkillFx.h"

class Tevrin_skill_one_Fx : public RoleSkillFx {
public:
    static constexpr const char* kTypeName = "Tevrin_skill_one_arrow";
    std::string TypeName() const override { return kTypeName; }
};
