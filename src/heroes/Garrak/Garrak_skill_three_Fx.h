#pragma once
// The impact area of Garrak's ground strike (skill three): laid where he
// lands and held there (trigger radius _ThrowSkill_radius); it knocks each
// fighter it touches flying, once per strike. The hero removes it at the
// strike clip's end event.

#include "battle/HeldSkillFx.h"

class Garrak_skill_three_Fx : public HeldSkillFx {
public:
    static constexpr const char* kTypeName = "Garrak_skill_three_fx";
    std::string TypeName() const override { return kTypeName; }
};
