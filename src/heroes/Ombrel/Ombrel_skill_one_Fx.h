#pragma once
// The shadow Ombrel carries through his waypoint dash (skill one): held on
// the skill-one anchor, it knocks flying every fighter it passes, once per
// dash. Its first child's trail particles run while a leg is walked and stop
// on a leg a wall cut short.

#include "battle/HeldSkillFx.h"

class Ombrel_skill_one_Fx : public HeldSkillFx {
public:
    static constexpr const char* kTypeName = "Ombrel_skill_one_fx";
    std::string TypeName() const override { return kTypeName; }
};
