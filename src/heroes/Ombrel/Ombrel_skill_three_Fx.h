#pragma once
// The blast that ends skill three (atk_3_2): held at the hero's feet for
// half a second, it knocks flying every fighter within _ThrowSkill_radius
// once, then goes back to the pool by the map's timed return.

#include "battle/HeldSkillFx.h"

class Ombrel_skill_three_Fx : public HeldSkillFx {
public:
    static constexpr const char* kTypeName = "Ombrel_skill_three_Fx";
    std::string TypeName() const override { return kTypeName; }
};
