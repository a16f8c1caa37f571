#pragma once
// The hammer's sweep that circles Garrak while he advances in skill two:
// held on him (trigger radius _ThrowSkill_radius); it staggers each fighter
// it touches once per advance. Skill two returns it at the clip's end event.

#include "battle/HeldSkillFx.h"

class Garrak_skill_two_Fx : public HeldSkillFx {
public:
    static constexpr const char* kTypeName = "Garrak_skill_two_fx";
    std::string TypeName() const override { return kTypeName; }
};
