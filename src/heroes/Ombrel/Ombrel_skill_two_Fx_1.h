#pragma once
// The streak Ombrel carries through the straight dash of skill two: held on
// the hero, it staggers every fighter within the skill's own radius
// (_skill_radius), once per dash.

#include "battle/HeldSkillFx.h"

class Ombrel_skill_two_Fx_1 : public HeldSkillFx {
public:
    static constexpr const char* kTypeName = "Ombrel_skill_two_Fx_1";
    std::string TypeName() const override { return kTypeName; }
    using HeldSkillFx::SetSkillFx;
    void SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type) override {
        HeldSkillFx::SetSkillFx(role, config, type);
        SetReach(config._skill_radius);
    }
};
