#pragma once
// The hammer's sweep that circles Garrak while he advances in skill two:
// armed like any effect (trigger radius _ThrowSkill_radius), then held on
// him (no flight, no expiry); it staggers each fighter it touches once per
// advance. Skill two returns it at the clip's end event.

#include "battle/RoleSkillFx.h"

class Garrak_skill_two_fx : public RoleSkillFx {
public:
    static constexpr const char* kTypeName = "Garrak_skill_two_fx";
    std::string TypeName() const override { return kTypeName; }
    using RoleSkillFx::SetSkillFx;
    void SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type) override {
        RoleSkillFx::SetSkillFx(role, config, type);
        mRoleIsMove = false;
    }
};
