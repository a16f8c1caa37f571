#pragma once
// The impact area of Garrak's ground strike (skill three): laid where he
// lands, armed like any effect (trigger radius _ThrowSkill_radius) and held
// still (no flight, no expiry); it knocks each fighter it touches flying,
// once per strike. The hero removes it at the strike clip's end event.

#include "battle/RoleSkillFx.h"

class Garrak_skill_three_fx : public RoleSkillFx {
public:
    static constexpr const char* kTypeName = "Garrak_skill_three_fx";
    std::string TypeName() const override { return kTypeName; }
    using RoleSkillFx::SetSkillFx;
    void SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type) override {
        RoleSkillFx::SetSkillFx(role, config, type);
        mRoleIsMove = false;
    }
};
