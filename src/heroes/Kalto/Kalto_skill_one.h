#pragma once
// Kalto's skill one: a straight dash carrying a blade effect that knocks
// every fighter it touches flying (once per dash) and knocks crates away.
// The dash-through rule picks its wall mask at the start; its own timer
// (_skill_time) ends it. The player's camera holds back while he dashes.

#include "battle/RoleSkillDash.h"
#include "heroes/Kalto/KaltoHero.h"

class Kalto_skill_one : public RoleSkillDash {
protected:
    RoleSkillType DashKind() const override { return RoleSkillType::Kalto_skill_1; }
    const char* FxTemplate() const override { return kalto_fx::kSkillOne; }
    RoleSkillFx* AttachFx(rt::SceneObject& fx) override;
    const std::string& DashSound() const override;
    void DashStarted(RoleBase& role) override;
};
