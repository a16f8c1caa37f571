#pragma once
// One bolt of Misola's string: flies along her facing at the moment it left,
// facing where it flies, and passes through fighters, striking each once.

#include "battle/RoleSkillFacingFx.h"

class Misola_skill_two_Fx : public RoleSkillFacingFx {
public:
    static constexpr const char* kTypeName = "Misola_skill_two_fx";
    std::string TypeName() const override { return kTypeName; }
};
