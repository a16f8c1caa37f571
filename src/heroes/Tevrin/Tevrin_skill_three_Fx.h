#pragma once
// One heavy arrow of Tevrin's volley: armed like any effect, then flying
// along its own heading (the anchor child it was placed on).

#include "battle/RoleSkillFx.h"

class Tevrin_skill_three_Fx : public RoleSkillFx {
public:
    static constexpr const char* kTypeName = "Tevrin_skill_three_arrow";
    std::string TypeName() const override { return kTypeName; }
    using RoleSkillFx::SetSkillFx;
    void SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type, bool isDestroyed) override {
        RoleSkillFx::SetSkillFx(role, config, type, isDestroyed);
        mRoleMoveDir = transform().forward();
    }
};
