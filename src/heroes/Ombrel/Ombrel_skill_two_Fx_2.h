#pragma once
// The slash that follows the dash of skill two (atk_2_1): held on the hero
// for the follow-up clip, it staggers every fighter within _ThrowSkill_radius
// once.

#include "battle/HeldSkillFx.h"

class Ombrel_skill_two_Fx_2 : public HeldSkillFx {
public:
    static constexpr const char* kTypeName = "Ombrel_skill_two_Fx_2";
    std::string TypeName() const override { return kTypeName; }
};
