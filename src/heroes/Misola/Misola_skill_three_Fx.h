#pragma once
// One star fired by an orb of Misola's skill three: flies along her facing,
// facing where it flies, and passes through fighters, knocking each flying
// once.

#include "battle/RoleSkillFacingFx.h"

class Misola_skill_three_Fx : public RoleSkillFacingFx {
public:
    static constexpr const char* kTypeName = "Misola_skill_three_fx";
    std::string TypeName() const override { return kTypeName; }
};
