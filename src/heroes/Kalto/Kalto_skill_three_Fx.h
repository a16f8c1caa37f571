#pragma once
// One of the two blades circling Kalto in his spin: armed like any effect,
// then held on its anchor (no flight, no expiry); the skill clears its hit
// list every full turn and returns it when the spin ends.

#include "battle/RoleSkillFx.h"

class Kalto_skill_three_Fx : public RoleSkillFx {
public:
    static constexpr const char* kTypeName = "Kalto_skill_three_FX";
    std::string TypeName() const override { return kTypeName; }
    using RoleSkillFx::SetSkillFx;
    void SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type) override {
        RoleSkillFx::SetSkillFx(role, config, type);
        mRoleIsMove = false;
    }
};
