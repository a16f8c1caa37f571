#pragma once
// Kalto's thrown axe: a plain effect that flies straight ahead and goes back
// to the pool at the first fighter it strikes.

#include "battle/RoleSkillFx.h"

class Kalto_skill_two_Fx : public RoleSkillFx {
public:
    static constexpr const char* kTypeName = "Kalto_skill_two_FHL";
    std::string TypeName() const override { return kTypeName; }
};
