#pragma once
// The ram Garrak carries ahead of him through his dash: held on the
// skill-one anchor (no flight, no expiry) with the skill's own radius
// (_skill_radius); it knocks every fighter it touches flying, once per dash.
// Skill one returns it when the dash ends.

#include "battle/HeldSkillFx.h"

class Garrak_skill_one_Fx : public HeldSkillFx {
public:
    static constexpr const char* kTypeName = "Garrak_skill_one_Fx";
    std::string TypeName() const override { return kTypeName; }
    using HeldSkillFx::SetSkillFx;
    void SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type) override {
        HeldSkillFx::SetSkillFx(role, config, type);
        SetReach(config._skill_radius);
    }
};
