#pragma once
// One arrow of Tevrin's fan: armed to go at the first fighter struck, flying
// along its own heading (the anchor child it was placed on, tilt included).

#include "battle/RoleSkillFx.h"

class Tevrin_skill_two_Fx : public RoleSkillFx {
public:
    static constexpr const char* kTypeName = "Tevrin_skill_two_arrow";
    std::string TypeName() const override { return kTypeName; }
    using RoleSkillFx::SetSkillFx;
    void SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type) override {
        RoleSkillFx::SetSkillFx(role, config, type, true);
        mRoleMoveDir = transform().forward();
    }
};
