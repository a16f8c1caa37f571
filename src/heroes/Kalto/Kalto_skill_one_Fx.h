#pragma once
// The blade effect Kalto carries through his dash: held still on the hero
// (no flight, no expiry) with the skill's own radius; skill one returns it
// when the dash ends.

#include "battle/RoleSkillDash.h"

class Kalto_skill_one_Fx : public RoleSkillDashFx {
public:
    static constexpr const char* kTypeName = "Kalto_skill_one_FX";
    std::string TypeName() const override { return kTypeName; }
};
