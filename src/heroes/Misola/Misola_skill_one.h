#pragma once
// Misola's skill one: a straight dash in a veil of starlight that strikes
// every fighter it touches once (no movement reaction) and knocks crates
// away. The dash-through rule picks its wall mask at the start; its own
// timer (_skill_time) ends it. The clip's centre frame has no work for it.

#include "battle/RoleSkillDash.h"
#include "heroes/Misola/MisolaHero.h"

class Misola_skill_one : public RoleSkillDash {
protected:
    RoleSkillType DashKind() const override { return RoleSkillType::Misola_skill_1; }
    const char* FxTemplate() const override { return misola_fx::kSkillOne; }
    RoleSkillFx* AttachFx(rt::SceneObject& fx) override;
    const std::string& DashSound() const override;
};
