#pragma once
// The ram Garrak carries ahead of him through his dash: armed like any
// effect, then held on the skill-one anchor (no flight, no expiry) with the
// skill's own radius; it knocks every fighter it touches flying, once per
// dash. Skill one returns it when the dash ends.

#include "battle/RoleSkillFx.h"

class Garrak_skill_one_Fx : public RoleSkillFx {
public:
    static constexpr const char* kTypeName = "Garrak_skill_one_Fx";
    std::string TypeName() const override { return kTypeName; }
    using RoleSkillFx::SetSkillFx;
    void SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type) override;
};
